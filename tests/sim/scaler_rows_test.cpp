// SPDX-License-Identifier: LGPL-2.1-or-later
// The scaler's row kernels: the plain ones give the integers worked out by
// hand, and the SSE2 and AVX2 ones give the plain ones' integers, so that a
// screenshot does not depend on the CPU that took it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "sim/scanout/scaler_rows.h"

namespace sorva::sim::scaler_rows {
namespace {

// The plain kernels on a few columns worked out by hand, rounding and
// saturation included.
TEST(ScalarKernels, WidenTakesEveryStrideThSample)
{
    // Every expected value is the byte times 64: 1 gives 64, 9 gives 576, 255 gives 16320. The
    // nines sit between the bytes at 0, 4 and 8, so a wrong stride shows up at once.
    const uint8_t bytes[] = {1, 9, 9, 9, 255, 9, 9, 9, 0, 9, 9, 9, 128};
    for (unsigned stride : {1u, 2u, 4u}) {
        SCOPED_TRACE(stride);
        std::vector<int16_t> out(3);
        scalar_kernels().widen(bytes, stride, out.data(), out.size());
        // One row per stride for three samples: stride 1 reads bytes 0, 1, 2, stride 2 reads 0, 2,
        // 4 and stride 4 reads 0, 4, 8. The 128 at index 12 is past the last sample of each.
        const std::vector<std::vector<int16_t>> expected = {{64, 576, 576}, {64, 576, 16320}, {64, 16320, 0}};
        EXPECT_EQ(out, expected[stride == 1 ? 0 : stride == 2 ? 1 : 2]);
    }
}

TEST(ScalarKernels, FilterRoundsShiftsAndSaturates)
{
    // The four 32767s at the end are what column 2 reads from position 4. Its sum, 32767 * 65536 =
    // 2147418112, just fits an int32, so what saturates is the 16-bit result and not the sum.
    const int16_t line[] = {100, 200, 300, 400, 32767, 32767, 32767, 32767};
    // Column n reads the samples from first[n] on, as many as there are taps, and takes its
    // weights from weights[n * taps]. Positions may repeat or go back, as column 3 does here.
    const int32_t first[] = {0, 1, 4, 0};
    // Column 0: 100*1 + 200*2 + 300*3 + 400*4 = 3000, (3000 + 4) >> 3 = 375.
    // Column 1: 200*-1 + 300*0 + 400*0 + 32767*0 = -200, (-200 + 4) >> 3 = -25 (-24.5 down).
    // Column 2: 32767 * 16384 * 4 >> 3 saturates to 32767.
    // Column 3: -(100 + 200 + 300 + 400) * 32767 >> 3 = -4095875, saturates to -32768.
    const int16_t weights[] = {1, 2, 3, 4, -1, 0, 0, 0, 16384, 16384, 16384, 16384, -32767, -32767, -32767, -32767};
    std::vector<int16_t> out(4);
    scalar_kernels().filter(line, first, weights, 4, 3, out.data(), out.size());
    EXPECT_EQ(out, (std::vector<int16_t>{375, -25, 32767, -32768}));
    // Two taps: 100*3 + 200*5 = 1300, (1300 + 2) >> 2 = 325; 200*-3 + 300*1 = -300, (-300 + 2) >> 2 = -75 (-74.5 down).
    const int16_t two_weights[] = {3, 5, -3, 1};
    std::vector<int16_t> two(2);
    // With two outputs only first[0] and first[1] are read, so the same position array serves both
    // tap counts.
    scalar_kernels().filter(line, first, two_weights, 2, 2, two.data(), two.size());
    EXPECT_EQ(two, (std::vector<int16_t>{325, -75}));
}

// The weight is the lower row's share out of 256, and the upper row gets the rest: 64 means 192
// parts of upper and 64 of lower.
TEST(ScalarKernels, BlendRoundsHalfUp)
{
    const int16_t upper[] = {1000, 0, 32767, -100};
    const int16_t lower[] = {2000, 1, 32767, 100};
    std::vector<int16_t> out(4);
    // (1000*192 + 2000*64 + 128) >> 8 = 1250; (0 + 64 + 128) >> 8 = 0;
    // 32767 stays; (-100*192 + 100*64 + 128) >> 8 = -50.
    scalar_kernels().blend(upper, lower, 64, out.data(), out.size());
    EXPECT_EQ(out, (std::vector<int16_t>{1250, 0, 32767, -50}));
    // At 128 the second column is an exact half, (0 + 1) / 2, which has to go up to 1. At 64 the
    // same column is a quarter and goes down to 0.
    scalar_kernels().blend(upper, lower, 128, out.data(), out.size());
    // (1000 + 2000) * 128 = 384000, + 128 >> 8 = 1500; (128 + 128) >> 8 = 1; 32767; 0.
    EXPECT_EQ(out, (std::vector<int16_t>{1500, 1, 32767, 0}));
}

TEST(ScalarKernels, MixRoundsAndSaturates)
{
    const int16_t r0[] = {1000, 32767, 100}, r1[] = {2000, 32767, 0}, r2[] = {3000, 32767, -100}, r3[] = {0, 0, 0};
    const int16_t *const rows[4] = {r0, r1, r2, r3};
    // The weights add up to 256, so three rows that agree give back their own value, as the 32767
    // column shows. The fourth row has weight 0 and adds nothing.
    const int16_t weights[4] = {-32, 192, 96, 0};
    std::vector<int16_t> out(3);
    scalar_kernels().mix(rows, weights, out.data(), out.size());
    // (-32000 + 384000 + 288000 + 128) >> 8 = 2500; (32767 * 256 + 128)
    // >> 8 = 32767; (-3200 - 9600 + 128) >> 8 = -49.5 down to -50.
    EXPECT_EQ(out, (std::vector<int16_t>{2500, 32767, -50}));
}

TEST(ScalarKernels, ConvertClampsToBytes)
{
    // Output n = (c0 * k0 + c1 * k1 + c2 * k2 + offset) >> 4.
    const Conversion conversion = {{{16, 0, 0}, {0, 16, 0}, {4, 4, 8}}, {0, -160, 8}, 4};
    // The offset is in the units of the sum before the shift: -160 takes 10 off the second output,
    // and 8, half of 16, rounds the third to nearest. The first has no offset and gets no
    // rounding.
    const int16_t c0[] = {10, 300, -5}, c1[] = {20, 5, 400}, c2[] = {30, -100, 0};
    std::vector<uint8_t> rgb(9);
    // The count is in pixels and the output is interleaved, so 3 pixels fill 9 bytes.
    scalar_kernels().convert(c0, c1, c2, conversion, rgb.data(), 3);
    // Pixel 0: 10; 20 - 10 = 10; (40 + 80 + 240 + 8) >> 4 = 23.
    // Pixel 1: 300 clamps to 255; 5 - 10 = -5 clamps to 0; (1200 + 20 - 800 + 8) >> 4 = 26.
    // Pixel 2: -5 clamps to 0; 390 clamps to 255; (-20 + 1600 + 8) >> 4 = 99.
    EXPECT_EQ(rgb, (std::vector<uint8_t>{10, 10, 23, 255, 0, 26, 0, 255, 99}));
}

#if SORVA_SCANOUT_SIMD

// Rows of random samples in [low, high], the same on every run of a seed.
class RandomRows {
protected:
    // googletest builds a new fixture for each test, so the generator starts again from the seed
    // and a test's rows do not depend on which tests ran before it.
    explicit RandomRows(unsigned seed) : random_(seed) {}

    // Both bounds are included and must fit an int16_t. Each call moves random_ on, so adding or
    // reordering calls in a test changes the rows that follow.
    std::vector<int16_t> random_row(size_t n, int low, int high)
    {
        std::uniform_int_distribution<int> pick(low, high);
        std::vector<int16_t> row(n);
        for (int16_t &v : row)
            v = int16_t(pick(random_));
        return row;
    }

    std::mt19937 random_;
};

class Avx2Kernels : public testing::Test, protected RandomRows {
protected:
    Avx2Kernels() : RandomRows(20) {}

    // A skip in SetUp keeps the test body from running. The kernel tables below are fetched
    // earlier, while the fixture is built, so avx2_kernels() is called on a CPU without AVX2 too,
    // and only the kernels themselves are held back.
    void SetUp() override
    {
        if (!__builtin_cpu_supports("avx2"))
            GTEST_SKIP() << "this CPU has no AVX2";
    }

    const Kernels &sse2 = sse2_kernels();
    const Kernels &avx2 = avx2_kernels();
    static constexpr size_t columns = 20 * row_block;
};

TEST_F(Avx2Kernels, FilterAsSse2)
{
    const std::vector<int16_t> line = random_row(700, 0, 255 << sample_shift);
    // Four taps read from first to first + 3, so 696 is the last start that stays inside the 700
    // samples.
    std::uniform_int_distribution<int32_t> position(0, 696);
    std::vector<int32_t> first(columns);
    for (int32_t &f : first)
        f = position(random_);
    for (unsigned taps : {2u, 4u}) {
        SCOPED_TRACE(taps);
        // With a shift of 14 a weight of 16384 is 1.0, so these run from about -0.98 to just under
        // 2.0. Each column has its own set of taps, hence columns * taps.
        const std::vector<int16_t> weights = random_row(columns * taps, -16000, 32767);
        std::vector<int16_t> a(columns), b(columns);
        sse2.filter(line.data(), first.data(), weights.data(), taps, 14, a.data(), columns);
        avx2.filter(line.data(), first.data(), weights.data(), taps, 14, b.data(), columns);
        EXPECT_EQ(a, b);
    }
}

TEST_F(Avx2Kernels, BlendAsSse2)
{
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
    // Samples of zero give 0, 68 and 0: 71303168 is 68 << 20, and the other two offsets are
    // negative and clamp. The largest sum before an offset, (9535 + 16523) * 32767 = 853842486,
    // stays well inside an int32.
    const Conversion conversion = {{{9535, 0, 13074}, {9535, -3211, -6660}, {9535, 16523, 0}},
                                   {-118947840, 71303168, -144310272},
                                   20};
    std::vector<uint8_t> a(columns * 3), b(columns * 3);
    sse2.convert(c0.data(), c1.data(), c2.data(), conversion, a.data(), columns);
    avx2.convert(c0.data(), c1.data(), c2.data(), conversion, b.data(), columns);
    EXPECT_EQ(a, b);
}

// Each SIMD version against the plain kernels, over random rows wide
// enough to saturate and with every stride, tap count and a range of shifts.
struct SimdVersion {
    const char *name;
    // Held as a function, so that building the static table calls nothing and each fixture fetches
    // the kernels itself.
    const Kernels &(*kernels)();
    bool (*runs)();
};

// The lambdas have to return exactly bool to convert to the runs pointer. __builtin_cpu_supports
// returns an int, hence the cast.
const SimdVersion simd_versions[] = {
    {"SSE2", sse2_kernels, [] { return true; }},
    {"AVX2", avx2_kernels, [] { return bool(__builtin_cpu_supports("avx2")); }},
};

// googletest finds this by argument lookup when it prints a parameter. Without it the struct would
// be shown as raw bytes, pointers included.
void PrintTo(const SimdVersion &version, std::ostream *os)
{
    *os << version.name;
}

class SimdKernels : public testing::TestWithParam<SimdVersion>, protected RandomRows {
protected:
    SimdKernels() : RandomRows(28) {}

    void SetUp() override
    {
        if (!GetParam().runs())
            GTEST_SKIP() << "this CPU has no " << GetParam().name;
    }

    const Kernels &scalar = scalar_kernels();
    // googletest sets the parameter before it builds the fixture, so GetParam() can be used in a
    // member initialiser.
    const Kernels &simd = GetParam().kernels();
    static constexpr size_t columns = 24 * row_block;
};

TEST_P(SimdKernels, WidenAsScalar)
{
    std::uniform_int_distribution<int> byte(0, 255);
    // The longest run, 300 samples at stride 4, spans 299 * 4 + 1 = 1197 of these 1204 bytes.
    std::vector<uint8_t> bytes(4 * 301);
    for (uint8_t &b : bytes)
        b = uint8_t(byte(random_));
    for (unsigned stride : {1u, 2u, 4u})
        for (size_t n : {size_t(1), size_t(16), size_t(17), size_t(33), size_t(300)}) {
            SCOPED_TRACE(testing::Message() << "stride " << stride << ", " << n << " samples");
            // The last sample sits at the end of the bytes: a read past it shows under ASan.
            const uint8_t *src = bytes.data() + bytes.size() - ((n - 1) * stride + 1);
            std::vector<int16_t> a(n), b(n);
            scalar.widen(src, stride, a.data(), n);
            simd.widen(src, stride, b.data(), n);
            EXPECT_EQ(a, b);
        }
}

TEST_P(SimdKernels, FilterAsScalar)
{
    const std::vector<int16_t> line = random_row(900, -32768, 32767);
    // The last start, 896, reads samples 896 to 899 with four taps, the end of the line.
    std::uniform_int_distribution<int32_t> position(0, 896);
    std::vector<int32_t> first(columns);
    for (int32_t &f : first)
        f = position(random_);
    // Shift 0 is the case with no half to add before shifting. Low shifts saturate nearly every
    // column, while at 20 an int32 sum comes down to 2048 at most in size, so the exact rounding
    // is what gets compared.
    for (unsigned taps : {2u, 4u})
        for (int shift : {0, 1, 7, 14, 15, 20}) {
            SCOPED_TRACE(testing::Message() << taps << " taps, shift " << shift);
            const std::vector<int16_t> weights = random_row(columns * taps, -32768, 32767);
            std::vector<int16_t> a(columns), b(columns);
            scalar.filter(line.data(), first.data(), weights.data(), taps, shift, a.data(), columns);
            simd.filter(line.data(), first.data(), weights.data(), taps, shift, b.data(), columns);
            EXPECT_EQ(a, b);
        }
}

// One product is 2^30. Two taps make 2^31, which wraps to -2^31 and ends as -32768; four make
// 2^32, which wraps to 0 and ends as 0. A plain kernel summing in 64 bits would give 32767 for
// both and fail here, so it has to wrap as the lanes do.
TEST_P(SimdKernels, FilterAtTheLanesExtremes)
{
    // Every product at -32768 * -32768: the int32 sums wrap in the lanes.
    const std::vector<int16_t> line(columns + 4, -32768), weights(columns * 4, -32768);
    const std::vector<int32_t> first(columns, 0);
    for (unsigned taps : {2u, 4u}) {
        SCOPED_TRACE(taps);
        std::vector<int16_t> a(columns), b(columns);
        scalar.filter(line.data(), first.data(), weights.data(), taps, 14, a.data(), columns);
        simd.filter(line.data(), first.data(), weights.data(), taps, 14, b.data(), columns);
        EXPECT_EQ(a, b);
    }
}

TEST_P(SimdKernels, BlendAsScalar)
{
    const std::vector<int16_t> upper = random_row(columns, -32768, 32767), lower = random_row(columns, -32768, 32767);
    // The ends count as valid weights: 0 must return the upper row unchanged and 256 the lower
    // one.
    for (int weight : {0, 1, 77, 128, 255, 256}) {
        SCOPED_TRACE(weight);
        std::vector<int16_t> a(columns), b(columns);
        scalar.blend(upper.data(), lower.data(), weight, a.data(), columns);
        simd.blend(upper.data(), lower.data(), weight, b.data(), columns);
        EXPECT_EQ(a, b);
    }
}

TEST_P(SimdKernels, MixAsScalar)
{
    const std::vector<int16_t> r0 = random_row(columns, -32768, 32767), r1 = random_row(columns, -32768, 32767),
                               r2 = random_row(columns, -32768, 32767), r3 = random_row(columns, -32768, 32767);
    const int16_t *const rows[4] = {r0.data(), r1.data(), r2.data(), r3.data()};
    // The first set passes row 1 through and the second adds up to 256 with negative outer
    // weights. The third can reach about 3.2e9, past an int32, so the versions must agree on
    // overflow as well.
    const int16_t weight_sets[][4] = {{0, 256, 0, 0}, {-24, 152, 136, -8}, {32767, 32767, -32768, 1}};
    for (const auto &weights : weight_sets) {
        // The second weight differs in each set, which is enough to tell them apart in a failure.
        SCOPED_TRACE(weights[1]);
        std::vector<int16_t> a(columns), b(columns);
        scalar.mix(rows, weights, a.data(), columns);
        simd.mix(rows, weights, b.data(), columns);
        EXPECT_EQ(a, b);
    }
}

TEST_P(SimdKernels, ConvertAsScalar)
{
    const std::vector<int16_t> c0 = random_row(columns, -32768, 32767), c1 = random_row(columns, -32768, 32767),
                               c2 = random_row(columns, -32768, 32767);
    // The second conversion can push its sums past an int32. The third is a plain division by 64
    // without rounding, 64 * c >> 12, so 16320 gives 255 and anything negative clamps to 0.
    const Conversion conversions[] = {
        {{{9535, 0, 13074}, {9535, -3211, -6660}, {9535, 16523, 0}}, {-118947840, 71303168, -144310272}, 20},
        {{{-32768, 32767, -32768}, {32767, 32767, 32767}, {1, -1, 0}}, {0, INT32_MIN / 2, 1000}, 8},
        {{{64, 0, 0}, {0, 64, 0}, {0, 0, 64}}, {0, 0, 0}, 12},
    };
    for (const Conversion &conversion : conversions) {
        SCOPED_TRACE(conversion.shift);
        std::vector<uint8_t> a(columns * 3), b(columns * 3);
        scalar.convert(c0.data(), c1.data(), c2.data(), conversion, a.data(), columns);
        simd.convert(c0.data(), c1.data(), c2.data(), conversion, b.data(), columns);
        EXPECT_EQ(a, b);
    }
}

// The names become part of the test names, where googletest takes only letters, digits and
// underscores, each name once.
INSTANTIATE_TEST_SUITE_P(Versions, SimdKernels, testing::ValuesIn(simd_versions),
                         [](const testing::TestParamInfo<SimdVersion> &version) { return std::string(version.param.name); });

#endif  // SORVA_SCANOUT_SIMD

}  // namespace
}  // namespace sorva::sim::scaler_rows
