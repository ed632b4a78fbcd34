// The scaler's row kernels: the AVX2 ones give the SSE2 ones' integers, so
// that a screenshot does not depend on the CPU that took it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "sim/scanout/scaler_rows.h"

namespace sorva::sim::scaler_rows {
namespace {

// Each test runs one kernel from both tables on the same input and asks for equal vectors, with no
// tolerance. gtest builds a new fixture for each test, so every test starts again from the fixed
// seed and its input does not depend on which tests ran before it.
class Avx2Kernels : public testing::Test {
protected:
    void SetUp() override
    {
        // Both kernel tables are members and have been fetched by now. Skipping here keeps the
        // test body, where the kernels are run, from starting.
        if (!__builtin_cpu_supports("avx2"))
            GTEST_SKIP() << "this CPU has no AVX2";
    }

    std::vector<int16_t> random_row(size_t n, int low, int high)
    {
        std::uniform_int_distribution<int> pick(low, high);
        std::vector<int16_t> row(n);
        for (int16_t &v : row)
            v = int16_t(pick(random_));
        return row;
    }

    std::mt19937 random_{20};
    const Kernels &sse2 = sse2_kernels();
    const Kernels &avx2 = avx2_kernels();
    static constexpr size_t columns = 20 * row_block;
};

TEST_F(Avx2Kernels, FilterAsSse2)
{
    // 700 samples and first positions up to 696 leave room for four taps: 696 + 3 = 699 is the
    // last index. If one bound changes, the other must follow.
    const std::vector<int16_t> line = random_row(700, 0, 255 << sample_shift);
    std::uniform_int_distribution<int32_t> position(0, 696);
    std::vector<int32_t> first(columns);
    for (int32_t &f : first)
        f = position(random_);
    for (unsigned taps : {2u, 4u}) {
        SCOPED_TRACE(taps);
        // The weights are independent draws, so a column's taps have no fixed sum; the kernels
        // must agree on such sums too.
        const std::vector<int16_t> weights = random_row(columns * taps, -16000, 32767);
        std::vector<int16_t> a(columns), b(columns);
        sse2.filter(line.data(), first.data(), weights.data(), taps, 14, a.data(), columns);
        avx2.filter(line.data(), first.data(), weights.data(), taps, 14, b.data(), columns);
        EXPECT_EQ(a, b);
    }
}

TEST_F(Avx2Kernels, BlendAsSse2)
{
    // Negative samples belong in the input because a four-tap filter with negative outer weights
    // can undershoot zero.
    const std::vector<int16_t> upper = random_row(columns, -8000, 32767), lower = random_row(columns, -8000, 32767);
    for (int weight : {1, 77, 128, 255}) {
        SCOPED_TRACE(weight);
        std::vector<int16_t> a(columns), b(columns);
        sse2.blend(upper.data(), lower.data(), weight, a.data(), columns);
        avx2.blend(upper.data(), lower.data(), weight, b.data(), columns);
        EXPECT_EQ(a, b);
    }
}

TEST_F(Avx2Kernels, ConvertAsSse2)
{
    const std::vector<int16_t> c0 = random_row(columns, -4000, 32767), c1 = random_row(columns, -4000, 32767),
                               c2 = random_row(columns, -4000, 32767);
    const Conversion conversion = {{{9535, 0, 13074}, {9535, -3211, -6660}, {9535, 16523, 0}},
                                   {-118947840, 71303168, -144310272},
                                   20};
    std::vector<uint8_t> a(columns * 3), b(columns * 3);
    sse2.convert(c0.data(), c1.data(), c2.data(), conversion, a.data(), columns);
    avx2.convert(c0.data(), c1.data(), c2.data(), conversion, b.data(), columns);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace sorva::sim::scaler_rows
