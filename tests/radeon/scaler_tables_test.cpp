// SPDX-License-Identifier: LGPL-2.1-or-later
// The pre-decimation choice (increments, step-by codes, group and step
// sizes) for every surface class, and the four-tap filter coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "overlay_drivers/radeon/radeon_state.h"
#include "overlay_drivers/radeon/radeon_scaler_tables.h"

using namespace radeon_vid;

namespace {

// One call of Calc_H_INC_STEP_BY and its results. The p1 values belong to luma, the p23 values to
// chroma. The two register words repeat them packed: h_inc has the chroma increment in its upper
// half, so 2550 (0x9F6) and 10200 (0x27D8) make 0x09F627D8, and step_by has the chroma code in
// bits 8 and up, so codes 2 and 1 make 0x201.
struct IncCase {
    const char *what;
    int surf_id;
    double ratio;
    // Nonzero turns the luma filter off, and dis_uv does the same for chroma. At ratio 1.0 this
    // raises the plane's step code from 0 to 1 and leaves its increment alone.
    int dis_y;
    int dis_uv;
    uint32_t p1_inc, p1_step, p23_inc, p23_step;
    // A step size follows from its step code: codes 0 and 1 give 1, and each further code doubles
    // it, so code 3 is 4 and code 5 is 16. For chroma the k of the increment also counts the
    // subsampling: in the first row 2 x 2 = 4, and 4096 / (4 x 0.4015625) rounds to 2550.
    uint32_t p1_group, p1_step_size, p23_step_size;
    uint32_t h_inc, step_by;
};

// Increments are rounded(4096 / (k x ratio)) for every k-th pixel taken.
const IncCase inc_cases[] = {
    {"YUY2 640 into 256", 11, 257.0 / 640, 0, 0, 10200, 1, 2550, 2, 4, 1, 2, 0x09F627D8, 0x201},
    {"YUY2 at 0.75 exactly", 11, 0.75, 0, 0, 0x1555, 0, 0xAAB, 1, 2, 1, 1, 0x0AAB1555, 0x100},
    {"4:2:0 at 1.0, both filters", 10, 1.0, 0, 0, 4096, 0, 2048, 0, 2, 1, 1, 0x08001000, 0x000},
    {"4:2:0 at 1.0, no chroma filter", 10, 1.0, 0, 1, 4096, 0, 2048, 1, 2, 1, 1, 0x08001000, 0x100},
    {"4:2:0 at 1.0, only the chroma filter", 10, 1.0, 1, 0, 4096, 1, 2048, 0, 4, 1, 1, 0x08001000, 0x001},
    {"4:2:0 at 1.0, neither filter", 10, 1.0, 1, 1, 4096, 1, 2048, 1, 4, 1, 1, 0x08001000, 0x101},
    {"4:2:0 at 0.09375", 10, 0.09375, 0, 0, 10923, 3, 2731, 4, 4, 4, 8, 0x0AAB2AAB, 0x403},
    {"YUY2 at 0.09375 skips the 4:2:0 row", 11, 0.09375, 0, 0, 5461, 4, 2731, 4, 4, 8, 8, 0x0AAB1555, 0x404},
    {"4:2:0 below every threshold", 10, 0.03, 0, 0, 0x2000, 5, 0x1000, 5, 4, 16, 16, 0x10002000, 0x505},
    {"YUY2 below every threshold", 11, 0.03, 0, 0, 0x2000, 4, 0x1000, 4, 4, 8, 8, 0x10002000, 0x404},
    {"UYVY at 0.05 skips the 4:2:0 rows", 12, 0.05, 0, 0, 0x2000, 4, 0x1000, 4, 4, 8, 8, 0x10002000, 0x404},
    {"RGB 16 at 0.3", 4, 0.3, 1, 1, 6827, 2, 6827, 2, 2, 2, 2, 0x1AAB1AAB, 0x202},
    {"RGB 15 below every threshold", 3, 0.02, 0, 0, 0x2000, 5, 0x2000, 5, 2, 16, 16, 0x20002000, 0x505},
    {"RGB 32 at 1.5", 6, 1.5, 0, 0, 2731, 0, 2731, 0, 2, 1, 1, 0x0AAB0AAB, 0x000},
    {"RGB 32 at 1.5 without the luma filter", 6, 1.5, 1, 0, 2731, 1, 2731, 1, 4, 1, 1, 0x0AAB0AAB, 0x101},
    {"RGB 32 at 0.3", 6, 0.3, 0, 0, 6827, 2, 3413, 3, 4, 2, 4, 0x0D551AAB, 0x302},
    {"RGB 32 below every threshold", 6, 0.01, 0, 0, 0x1000, 5, 0x1000, 5, 4, 16, 16, 0x10001000, 0x505},
    {"YVU9 at 0.7 without the chroma filter", 9, 0.7, 0, 1, 5851, 0, 1463, 1, 2, 1, 1, 0x05B716DB, 0x100},
    {"YVU9 at 0.6 with only the chroma filter", 9, 0.6, 1, 0, 6827, 1, 1707, 0, 4, 1, 1, 0x06AB1AAB, 0x001},
    {"YVU9 at 0.32: luma increment too large", 9, 0.32, 0, 0, 6400, 2, 1600, 2, 4, 2, 2, 0x06401900, 0x202},
    {"YVU9 at 0.334 fits", 9, 0.334, 0, 0, 12263, 1, 1533, 2, 4, 1, 2, 0x05FD2FE7, 0x201},
    {"YVU9 at 0.04: luma increment too large", 9, 0.04, 0, 0, 6400, 5, 1600, 5, 4, 16, 16, 0x06401900, 0x505},
    {"YVU9 at 0.042 fits", 9, 0.042, 0, 0, 12190, 4, 1524, 5, 4, 8, 16, 0x05F42F9E, 0x504},
    {"YVU9 below every threshold", 9, 0.02, 0, 0, 0x2AAB, 5, 0x0AAB, 5, 4, 16, 16, 0x0AAB2AAB, 0x505},
    {"a surface code without a table", 5, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

}  // namespace

TEST(RadeonIncrements, ChosenRowForEachSurfaceClass)
{
    for (const IncCase &c : inc_cases) {
        SCOPED_TRACE(c.what);
        bes_registers_s besr{};
        // Stale values, so that the row for a surface code without a table proves that both words
        // are written as 0 and not just skipped.
        besr.h_inc = 0xDEADBEEF;
        besr.step_by = 0xDEADBEEF;
        const h_inc_choice_s got = Calc_H_INC_STEP_BY(&besr, c.surf_id, c.ratio, c.dis_y, c.dis_uv);
        EXPECT_EQ(got.p1_h_inc, c.p1_inc);
        EXPECT_EQ(got.p1_h_step_by, c.p1_step);
        EXPECT_EQ(got.p23_h_inc, c.p23_inc);
        EXPECT_EQ(got.p23_h_step_by, c.p23_step);
        EXPECT_EQ(got.p1_group_size, c.p1_group);
        EXPECT_EQ(got.p1_step_size, c.p1_step_size);
        EXPECT_EQ(got.p23_step_size, c.p23_step_size);
        EXPECT_EQ(besr.h_inc, c.h_inc);
        EXPECT_EQ(besr.step_by, c.step_by);
    }
}

TEST(RadeonIncrements, YVU9SizeTestBoundaries)
{
    // The 0.3125 row needs its luma increment at most 0x3000, which holds
    // above 4096 / 12288.5; the 0.0390625 row likewise above 512 / 12288.5.
    struct Edge {
        // Each pair of edges lies one representable double either side of a limit. Only the luma
        // code should change between them, while the chroma code stays the same.
        double ratio;
        uint32_t p1_step;
        uint32_t p23_step;
    };
    // 12288.5 is the smallest quotient that rounds up to 12289, one more than 0x3000. Just below
    // this ratio the luma increment is therefore too large and the next row is taken; just above
    // it rounds to 12288 and fits.
    const double upper = 4096 / 12288.5;
    const double lower = 512 / 12288.5;
    const Edge edges[] = {
        {std::nextafter(upper, 0.0), 2, 2},
        {std::nextafter(upper, 1.0), 1, 2},
        {std::nextafter(lower, 0.0), 5, 5},
        {std::nextafter(lower, 1.0), 4, 5},
    };
    for (const Edge &e : edges) {
        SCOPED_TRACE(e.ratio);
        bes_registers_s besr{};
        const h_inc_choice_s got = Calc_H_INC_STEP_BY(&besr, 9, e.ratio, 0, 0);
        EXPECT_EQ(got.p1_h_step_by, e.p1_step);
        EXPECT_EQ(got.p23_h_step_by, e.p23_step);
        // Holds on both sides of each limit, because where the increment would be too large
        // another row has been chosen.
        EXPECT_LE(got.p1_h_inc, 0x3000u);
    }
}

// The value is rounded first and cut to 16 bits afterwards: 65535.5 becomes 65536, whose low half
// is 0, and 70000 leaves 70000 - 65536 = 4464. Negative, infinite and NaN inputs must give 0.
// Converting such values straight to an unsigned integer is undefined in C++, so a plain cast
// cannot replace the function.
TEST(RadeonIncrements, RoundingKeepsTheLow16BitsOfAnyValue)
{
    struct Case {
        double value;
        uint32_t rounded;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2.4999, 2},
        {2.5, 3},
        {65535.4, 65535},
        {65535.5, 0},
        {70000.0, 4464},
        {4294967296.0 + 5.0, 5},
        {-0.4, 0},
        {-3.0, 0},
        {inf, 0},
        {-inf, 0},
        {std::nan(""), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(radeon_round_low16(c.value), c.rounded);
    }
}

TEST(RadeonFilter, CoefficientWordsFromTheLumaIncrement)
{
    struct Case {
        const char *what;
        uint32_t p1_inc;
        uint32_t words[5];
    };
    // Each word packs four taps, one to a byte: 0x00091007 is 0 + 9 + 16 + 7 = 32. Row 15 has the
    // same five words as row 0.
    const uint32_t row0[5] = {0x00091007, 0x00091007, 0x010B0F05, 0x010C0F04, 0x030D0D03};
    // The outer taps are four-bit two's complement, so in 0x0F091B0D the F is -1 and the D is -3:
    // -1 + 9 + 27 - 3 = 32. The first word has a single tap of 32, which passes a pixel through
    // unchanged.
    const uint32_t row75[5] = {0x00002000, 0x00051D0E, 0x0F091B0D, 0x0E0E180C, 0x0D13130D};
    const Case cases[] = {
        {"ratio 0.4016, row 15", 10200, {0x00091007, 0x00091007, 0x010B0F05, 0x010C0F04, 0x030D0D03}},
        {"ratio 0.805, row 55, negative taps", 5088,
         {0x0F051705, 0x0E081703, 0x0D0C1700, 0x0D0F150F, 0x0E12120E}},
        {"ratio 1.0, row 75", 4096, {row75[0], row75[1], row75[2], row75[3], row75[4]}},
        {"up-scaling, held at row 75", 100, {row75[0], row75[1], row75[2], row75[3], row75[4]}},
        {"increment 0, held at row 75", 0, {row75[0], row75[1], row75[2], row75[3], row75[4]}},
        {"ratio 0.25, row 0", 16384, {row0[0], row0[1], row0[2], row0[3], row0[4]}},
        {"below 0.25, held at row 0", 60000, {row0[0], row0[1], row0[2], row0[3], row0[4]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bes_registers_s besr{};
        FilterSetup(&besr, c.p1_inc);
        for (int j = 0; j < 5; j++)
            EXPECT_EQ(besr.four_tap_coeff[j], c.words[j]) << "word " << j;
    }
}

// A sum of 32 is a gain of one, so a flat area keeps its level whichever row and set are used.
TEST(RadeonFilter, EveryTapSetSumsTo32)
{
    for (int r = 0; r < RADEON_FILTER_ROWS; r++) {
        SCOPED_TRACE(r);
        // The row number must match its ratio, since the row is found from the ratio. The
        // comparison allows for rounding because 0.01 has no exact binary form.
        EXPECT_DOUBLE_EQ(ArrayOfSets[r].Range, 0.25 + 0.01 * r);
        for (const auto &set : ArrayOfSets[r].CoefSet)
            EXPECT_EQ(set[0] + set[1] + set[2] + set[3], 32);
    }
}
