// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * Pre-decimation and filter tables of the Radeon scaler.
 *
 * The scaler's horizontal filter reads at most a few source pixels per
 * output pixel; below that ratio the source is pre-decimated (every k-th
 * pixel taken, the step-by code), and the remaining increment is the 4.12
 * fixed-point ratio of the decimated plane.  Each surface class has its
 * own table, tried from the top: the first row whose ratio threshold and
 * condition hold gives the increments, the step codes and the group and
 * step sizes the setup needs later.
 */
#include "overlay_drivers/radeon/radeon_scaler_tables.h"

#include <math.h>

#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_registers.h"

namespace radeon_vid {

namespace {

/* What a row asks of the line-buffer flags or the surface code. */
enum row_condition {
    ANY_FLAGS,
    BOTH_FOUR_TAP,    /* DisY = 0 and DisUV = 0 */
    ONLY_UV_FOUR_TAP, /* DisY = 1 and DisUV = 0 */
    Y_FOUR_TAP,       /* DisY = 0 */
    SURFACE_420,      /* surf_id 10 */
    SURFACE_422       /* surf_id 11 or 12 */
};

/* A plane's increment: rounded(4096 / (every × H)), or fixed when every
 * is 0 (the held increment below the last threshold). */
struct plane_increment {
    // Source pixels per step of the decimated plane. In the tables P1's value equals its step
    // size, while P23's also carries the chroma subsampling: twice its step size in the yuv rows,
    // four times in the 4:1:0 rows.
    uint32_t every;
    // Read only when every is 0. The tables set it to the increment the last ratio row reaches at
    // its threshold, so there is no jump: 4096 / (16 × 0.03125) = 0x2000 in the 16 bpp table.
    uint32_t fixed;
};

// One line of a class table. The tables fill it by position, so a member added or moved here
// shifts the meaning of every row. The first fitting row wins, which is why a row with a flag
// condition has to stand above the unconditional row that would also accept its ratios.
struct h_inc_row {
    // A threshold of 0.0 catches what is left, including H = 0. Those rows hold fixed increments,
    // so a zero ratio does not get as far as a division.
    double min_ratio; /* the row serves H at least this */
    row_condition condition;
    uint32_t p1_group_size;
    plane_increment p1_inc;
    // Code for the 3-bit step field, not a pixel count. Codes 0 and 1 both go with a step size of
    // 1; from there the size doubles per code: 2 is 2, 3 is 4, 4 is 8 and 5 is 16. Keep the code
    // and the step size of a row in agreement.
    uint32_t p1_step_by;
    plane_increment p23_inc;
    uint32_t p23_step_by;
    uint32_t p1_step_size;
    uint32_t p23_step_size;
};

// Shorthand for the two plane_increment members: R computes the increment from the ratio, HELD
// gives it as it stands, with every = 0 as the mark that increment_of tests.
#define R(k) {k, 0}
#define HELD(v) {0, v}

// Each halving of the ratio doubles the decimation, so the increment stays at or below 0x2000: H =
// 0.5 gives 4096 / 0.5 = 0x2000, and at H = 0.25 the next row gives 4096 / (2 × 0.25) = 0x2000
// again.
const h_inc_row rgb16_rows[] = {
    {0.5, ANY_FLAGS, 2, R(1), 1, R(1), 1, 1, 1},
    {0.25, ANY_FLAGS, 2, R(2), 2, R(2), 2, 2, 2},
    {0.125, ANY_FLAGS, 2, R(4), 3, R(4), 3, 4, 4},
    {0.0625, ANY_FLAGS, 2, R(8), 4, R(8), 4, 8, 8},
    {0.03125, ANY_FLAGS, 2, R(16), 5, R(16), 5, 16, 16},
    {0.0, ANY_FLAGS, 2, HELD(0x2000), 5, HELD(0x2000), 5, 16, 16},
};

// The first row needs the luma four-tap flag clear; with it set, a ratio of 1.5 or more drops to
// the 0.75 row, which has the same increments but step code 1 and group size 4.
const h_inc_row rgb32_rows[] = {
    {1.5, Y_FOUR_TAP, 2, R(1), 0, R(1), 0, 1, 1},
    {0.75, ANY_FLAGS, 4, R(1), 1, R(1), 1, 1, 1},
    {0.375, ANY_FLAGS, 4, R(2), 2, R(2), 2, 2, 2},
    {0.25, ANY_FLAGS, 4, R(2), 2, R(4), 3, 2, 4},
    {0.1875, ANY_FLAGS, 4, R(4), 3, R(4), 3, 4, 4},
    {0.125, ANY_FLAGS, 4, R(4), 3, R(8), 4, 4, 8},
    {0.09375, ANY_FLAGS, 4, R(8), 4, R(8), 4, 8, 8},
    {0.0625, ANY_FLAGS, 4, R(16), 5, R(16), 5, 16, 16},
    {0.0, ANY_FLAGS, 4, HELD(0x1000), 5, HELD(0x1000), 5, 16, 16},
};

/* 4:1:0 rows also need their increments to fit the scaler's limits for
 * this class (P1 at most 0x3000, P23 at most 0x2000). */
const h_inc_row yuv410_rows[] = {
    {0.75, BOTH_FOUR_TAP, 2, R(1), 0, R(4), 0, 1, 1},
    {0.5, ONLY_UV_FOUR_TAP, 4, R(1), 1, R(4), 0, 1, 1},
    {0.625, Y_FOUR_TAP, 2, R(1), 0, R(4), 1, 1, 1},
    {0.375, ANY_FLAGS, 4, R(1), 1, R(4), 1, 1, 1},
    {0.3125, ANY_FLAGS, 4, R(1), 1, R(8), 2, 1, 2},
    {0.1875, ANY_FLAGS, 4, R(2), 2, R(8), 2, 2, 2},
    {0.09375, ANY_FLAGS, 4, R(4), 3, R(16), 3, 4, 4},
    {0.046875, ANY_FLAGS, 4, R(8), 4, R(32), 4, 8, 8},
    {0.0390625, ANY_FLAGS, 4, R(8), 4, R(64), 5, 8, 16},
    {0.0234375, ANY_FLAGS, 4, R(16), 5, R(64), 5, 16, 16},
    {0.0, ANY_FLAGS, 4, HELD(0x2AAB), 5, HELD(0x0AAB), 5, 16, 16},
};
// This limit shapes the choice near a row's threshold. At H = 0.32 the 0.3125 row would give P1
// 4096 / 0.32 = 0x3200, too large, so the search goes on to the 0.1875 row: P1 4096 / (2 × 0.32) =
// 0x1900 with step code 2.
const uint32_t yuv410_max_p1_inc = 0x3000;
// With the present rows P23 peaks at 0x0AAB, so it is the P1 limit that turns rows away; a new row
// with a lower threshold could make this one count.
const uint32_t yuv410_max_p23_inc = 0x2000;

/* YV12, I420, IYUV, Y800 and the packed 4:2:2 formats. */
const h_inc_row yuv_rows[] = {
    {1.0, BOTH_FOUR_TAP, 2, R(1), 0, R(2), 0, 1, 1},
    {0.75, ONLY_UV_FOUR_TAP, 4, R(1), 1, R(2), 0, 1, 1},
    {0.75, Y_FOUR_TAP, 2, R(1), 0, R(2), 1, 1, 1},
    {0.5, ANY_FLAGS, 4, R(1), 1, R(2), 1, 1, 1},
    {0.375, ANY_FLAGS, 4, R(1), 1, R(4), 2, 1, 2},
    {0.25, ANY_FLAGS, 4, R(2), 2, R(4), 2, 2, 2},
    {0.1875, ANY_FLAGS, 4, R(2), 2, R(8), 3, 2, 4},
    {0.125, ANY_FLAGS, 4, R(4), 3, R(8), 3, 4, 4},
    {0.09375, SURFACE_420, 4, R(4), 3, R(16), 4, 4, 8},
    {0.0625, ANY_FLAGS, 4, R(8), 4, R(16), 4, 8, 8},
    {0.046875, SURFACE_420, 4, R(8), 4, R(32), 5, 8, 16},
    {0.03125, SURFACE_420, 4, R(16), 5, R(32), 5, 16, 16},
    {0.0, SURFACE_420, 4, HELD(0x2000), 5, HELD(0x1000), 5, 16, 16},
    {0.0, SURFACE_422, 4, HELD(0x2000), 4, HELD(0x1000), 4, 8, 8},
};

#undef R
#undef HELD

struct h_inc_table {
    const h_inc_row *rows;
    unsigned count;
    int size_limited; /* the 4:1:0 increment limits apply */
};

// Takes the array itself, since sizeof on a pointer would give a wrong count. Rows added to a
// table are counted without further change.
#define TABLE(rows, limited) {rows, sizeof(rows) / sizeof(rows[0]), limited}

// Chooses the table by surface code. Planar 4:2:0 and packed 4:2:2 share one and part only at
// small ratios, through the SURFACE_420 and SURFACE_422 rows.
h_inc_table table_for(int surf_id)
{
    switch (surf_id) {
    case SURF_RGB15:
    case SURF_RGB16:
        return TABLE(rgb16_rows, 0);
    case SURF_RGB32:
        return TABLE(rgb32_rows, 0);
    case SURF_YUV410:
        return TABLE(yuv410_rows, 1);
    case SURF_YUV420:
    case SURF_YUY2:
    case SURF_UYVY:
        return TABLE(yuv_rows, 0);
    default:
        // An unlisted surface gets no rows: the search loop does not run, and the caller ends with
        // zero increments and step codes.
        return {nullptr, 0, 0};
    }
}

#undef TABLE

// The flags are compared with exactly 0 and 1. A flag of 2 would satisfy none of the four-tap
// conditions, so callers must pass normalised values.
bool condition_holds(row_condition condition, int surf_id, int dis_y, int dis_uv)
{
    switch (condition) {
    case BOTH_FOUR_TAP:
        return dis_y == 0 && dis_uv == 0;
    case ONLY_UV_FOUR_TAP:
        return dis_y == 1 && dis_uv == 0;
    case Y_FOUR_TAP:
        return dis_y == 0;
    case SURFACE_420:
        // At H = 0.05 a 4:2:0 surface takes the 0.046875 row with step codes 4 and 5, while a
        // 4:2:2 surface fails this test on each remaining 4:2:0 row and ends on its own held row
        // with codes 4 and 4.
        return surf_id == SURF_YUV420;
    case SURFACE_422:
        return surf_id == SURF_YUY2 || surf_id == SURF_UYVY;
    case ANY_FLAGS:
        break;
    }
    return true;
}

uint32_t increment_of(plane_increment inc, double h_scale_ratio)
{
    if (inc.every == 0)
        return inc.fixed;
    // The result is 4.12 fixed point: every = 2 at H = 0.75 gives 4096 / 1.5 = 2730.67, rounded to
    // 0x0AAB, about 0.67 decimated pixels per output pixel.
    return radeon_round_low16(4096.0 / (inc.every * h_scale_ratio));
}

/* One tap into its field of a coefficient word: the two's-complement low
 * bits of the signed tap. */
uint32_t tap(reg_field field, int8_t value)
{
    // Going through int32_t extends the sign first: -2 becomes 0xFFFFFFFE, whose low four bits are
    // 0xE and low seven 0x7E. The table's outer taps must stay within -8 to 7 and the inner ones
    // within -64 to 63 to survive the cut.
    return field_put(field, (uint32_t)(int32_t)value);
}

} // namespace

// Rounds to the nearest integer, halves upwards, and keeps the low 16 bits. Values too large wrap
// instead of saturating: 65535.5 rounds to 65536 and returns 0.
uint32_t radeon_round_low16(double value)
{
    // Written as a negated comparison; infinity, NaN and values of -0.5 or less all return 0
    // before the conversion below, which is undefined for negative or non-finite results.
    if (!isfinite(value) || !(value > -0.5))
        return 0;
    double rounded = trunc(value + 0.5);
    // The remainder is taken while the value is still a double, because converting one beyond the
    // uint32_t range is undefined.
    return (uint32_t)fmod(rounded, 65536.0);
}

// Walks the surface's table for the first row that passes the ratio, the condition and, for 4:1:0,
// the size limits. It packs the increments and step codes into besr and returns them with the
// group and step sizes. For 4:2:0 at H = 0.75 with both flags 0, the third row fits: P1 0x1555
// with code 0, P23 0x0AAB with code 1, group size 2.
h_inc_choice_s Calc_H_INC_STEP_BY(bes_registers_s *besr, int fieldvalue_OV0_SURFACE_FORMAT,
                                  double H_scale_ratio, int DisallowFourTapVertFiltering,
                                  int DisallowFourTapUVVertFiltering)
{
    h_inc_table table = table_for(fieldvalue_OV0_SURFACE_FORMAT);
    h_inc_choice_s choice = {0, 0, 0, 0, 0, 0, 0};

    for (unsigned i = 0; i < table.count; i++) {
        const h_inc_row *row = &table.rows[i];
        // The negated form also skips every row for a NaN ratio, as it does for a negative one,
        // leaving choice all zero.
        if (!(H_scale_ratio >= row->min_ratio))
            continue;
        if (!condition_holds(row->condition, fieldvalue_OV0_SURFACE_FORMAT,
                             DisallowFourTapVertFiltering, DisallowFourTapUVVertFiltering))
            continue;
        uint32_t p1_inc = increment_of(row->p1_inc, H_scale_ratio);
        uint32_t p23_inc = increment_of(row->p23_inc, H_scale_ratio);
        // A row over the limit is passed over, not clamped, since a clamped increment would no
        // longer match the ratio; a later row decimates more and brings the increment down.
        if (table.size_limited && (p1_inc > yuv410_max_p1_inc || p23_inc > yuv410_max_p23_inc))
            continue;
        // Filled only after all tests have passed, so a rejected row leaves nothing behind in
        // choice.
        choice.p1_h_inc = p1_inc;
        choice.p23_h_inc = p23_inc;
        choice.p1_h_step_by = row->p1_step_by;
        choice.p23_h_step_by = row->p23_step_by;
        choice.p1_group_size = row->p1_group_size;
        choice.p1_step_size = row->p1_step_size;
        choice.p23_step_size = row->p23_step_size;
        break;
    }

    // Written even when no row matched, so values from an earlier configuration do not linger in
    // besr. The increments the rows yield stay below 0x3001 and fit the 14-bit fields.
    besr->h_inc = field_put(OV0_H_INC_P1, choice.p1_h_inc) | field_put(OV0_H_INC_P23, choice.p23_h_inc);
    besr->step_by = field_put(OV0_STEP_BY_P1, choice.p1_h_step_by) |
                    field_put(OV0_STEP_BY_P23, choice.p23_h_step_by);
    return choice;
}

// Turns the P1 increment, unpacked and in 4.12 form, back into a ratio and stores the five
// coefficient words of the matching table row in besr. An increment of 0x2000 means 0.5 and picks
// row 25.
void FilterSetup(bes_registers_s *besr, uint32_t val_OV0_P1_H_INC)
{
    /* The down-scaling ratio the filter serves, within the table's range;
     * an increment of 0 stands for no down-scaling at all. */
    double DSR = val_OV0_P1_H_INC ? 4096.0 / val_OV0_P1_H_INC : 1.0;
    // Without this bound an increment above 0x4000 would give a negative row index.
    if (DSR < 0.25)
        DSR = 0.25;
    // Enlarging gives increments below 0x1000 and so ratios above 1 (0x0800 gives 2.0); they share
    // the last row, index 75.
    if (DSR > 1.0)
        DSR = 1.0;
    // The cast drops the fraction, so a ratio between two rows uses the lower one: increment
    // 0x1800 gives 0.6667, then 41.67, then row 41, the one for 0.66.
    int ArrayElement = (int)((DSR - 0.25) * 100);

    for (int j = 0; j < 5; j++) {
        const int8_t *c = ArrayOfSets[ArrayElement].CoefSet[j];
        // The first set of the 0.74 row, {6, 22, 6, -2}, packs to 0x0E061606.
        besr->four_tap_coeff[j] = tap(OV0_FOUR_TAP_COEF_TAP0, c[0]) |
                                  tap(OV0_FOUR_TAP_COEF_TAP1, c[1]) |
                                  tap(OV0_FOUR_TAP_COEF_TAP2, c[2]) |
                                  tap(OV0_FOUR_TAP_COEF_TAP3, c[3]);
    }
}

/* Row r serves the down-scaling ratio 0.25 + 0.01 r; neighbouring rows
 * often share their taps. */
const RangeAndCoefSet ArrayOfSets[RADEON_FILTER_ROWS] = {
    {0.25, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.26, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.27, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.28, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.29, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.30, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.31, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.32, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.33, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.34, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.35, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.36, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.37, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.38, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.39, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.40, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.41, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.42, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.43, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.44, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.45, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.46, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.47, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.48, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.49, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.50, {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}},
    {0.51, {{7, 17, 8, 0}, {6, 17, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {2, 14, 14, 2}}},
    {0.52, {{7, 17, 8, 0}, {6, 17, 9, 0}, {5, 16, 11, 0}, {3, 15, 13, 1}, {2, 14, 14, 2}}},
    {0.53, {{7, 17, 8, 0}, {6, 17, 9, 0}, {5, 16, 11, 0}, {3, 15, 13, 1}, {2, 14, 14, 2}}},
    {0.54, {{7, 17, 8, 0}, {6, 17, 9, 0}, {4, 17, 11, 0}, {3, 15, 13, 1}, {2, 14, 14, 2}}},
    {0.55, {{7, 18, 7, 0}, {6, 17, 9, 0}, {4, 17, 11, 0}, {3, 15, 13, 1}, {1, 15, 15, 1}}},
    {0.56, {{7, 18, 7, 0}, {5, 18, 9, 0}, {4, 17, 11, 0}, {2, 17, 13, 0}, {1, 15, 15, 1}}},
    {0.57, {{7, 18, 7, 0}, {5, 18, 9, 0}, {4, 17, 11, 0}, {2, 17, 13, 0}, {1, 15, 15, 1}}},
    {0.58, {{7, 18, 7, 0}, {5, 18, 9, 0}, {4, 17, 11, 0}, {2, 17, 13, 0}, {1, 15, 15, 1}}},
    {0.59, {{7, 18, 7, 0}, {5, 18, 9, 0}, {4, 17, 11, 0}, {2, 17, 13, 0}, {1, 15, 15, 1}}},
    {0.60, {{7, 18, 8, -1}, {6, 17, 10, -1}, {4, 17, 11, 0}, {2, 17, 13, 0}, {1, 15, 15, 1}}},
    {0.61, {{7, 18, 8, -1}, {6, 17, 10, -1}, {4, 17, 11, 0}, {2, 17, 13, 0}, {1, 15, 15, 1}}},
    {0.62, {{7, 18, 8, -1}, {6, 17, 10, -1}, {4, 17, 11, 0}, {2, 17, 13, 0}, {1, 15, 15, 1}}},
    {0.63, {{7, 18, 8, -1}, {6, 17, 10, -1}, {4, 17, 11, 0}, {2, 17, 13, 0}, {1, 15, 15, 1}}},
    {0.64, {{7, 18, 8, -1}, {6, 17, 10, -1}, {4, 17, 12, -1}, {2, 17, 13, 0}, {1, 15, 15, 1}}},
    {0.65, {{7, 18, 8, -1}, {6, 17, 10, -1}, {4, 17, 12, -1}, {2, 17, 13, 0}, {0, 16, 16, 0}}},
    {0.66, {{7, 18, 8, -1}, {6, 18, 10, -2}, {4, 17, 12, -1}, {2, 17, 13, 0}, {0, 16, 16, 0}}},
    {0.67, {{7, 20, 7, -2}, {5, 19, 10, -2}, {3, 18, 12, -1}, {2, 17, 13, 0}, {0, 16, 16, 0}}},
    {0.68, {{7, 20, 7, -2}, {5, 19, 10, -2}, {3, 19, 12, -2}, {1, 18, 14, -1}, {0, 16, 16, 0}}},
    {0.69, {{7, 20, 7, -2}, {5, 19, 10, -2}, {3, 19, 12, -2}, {1, 18, 14, -1}, {0, 16, 16, 0}}},
    {0.70, {{7, 20, 7, -2}, {5, 20, 9, -2}, {3, 19, 12, -2}, {1, 18, 14, -1}, {0, 16, 16, 0}}},
    {0.71, {{7, 20, 7, -2}, {5, 20, 9, -2}, {3, 19, 12, -2}, {1, 18, 14, -1}, {0, 16, 16, 0}}},
    {0.72, {{7, 20, 7, -2}, {5, 20, 9, -2}, {2, 20, 12, -2}, {0, 19, 15, -2}, {-1, 17, 17, -1}}},
    {0.73, {{7, 20, 7, -2}, {4, 21, 9, -2}, {2, 20, 12, -2}, {0, 19, 15, -2}, {-1, 17, 17, -1}}},
    {0.74, {{6, 22, 6, -2}, {4, 21, 9, -2}, {2, 20, 12, -2}, {0, 19, 15, -2}, {-1, 17, 17, -1}}},
    {0.75, {{6, 22, 6, -2}, {4, 21, 9, -2}, {1, 21, 12, -2}, {0, 19, 15, -2}, {-1, 17, 17, -1}}},
    {0.76, {{6, 22, 6, -2}, {4, 21, 9, -2}, {1, 21, 12, -2}, {0, 19, 15, -2}, {-1, 17, 17, -1}}},
    {0.77, {{6, 22, 6, -2}, {3, 22, 9, -2}, {1, 22, 12, -3}, {0, 19, 15, -2}, {-2, 18, 18, -2}}},
    {0.78, {{6, 21, 6, -1}, {3, 22, 9, -2}, {1, 22, 12, -3}, {0, 19, 15, -2}, {-2, 18, 18, -2}}},
    {0.79, {{5, 23, 5, -1}, {3, 22, 9, -2}, {0, 23, 12, -3}, {-1, 21, 15, -3}, {-2, 18, 18, -2}}},
    {0.80, {{5, 23, 5, -1}, {3, 23, 8, -2}, {0, 23, 12, -3}, {-1, 21, 15, -3}, {-2, 18, 18, -2}}},
    {0.81, {{5, 23, 5, -1}, {2, 24, 8, -2}, {0, 23, 12, -3}, {-1, 21, 15, -3}, {-2, 18, 18, -2}}},
    {0.82, {{5, 23, 5, -1}, {2, 24, 8, -2}, {0, 23, 12, -3}, {-1, 21, 15, -3}, {-3, 19, 19, -3}}},
    {0.83, {{5, 23, 5, -1}, {2, 24, 8, -2}, {0, 23, 11, -2}, {-2, 22, 15, -3}, {-3, 19, 19, -3}}},
    {0.84, {{4, 25, 4, -1}, {1, 25, 8, -2}, {0, 23, 11, -2}, {-2, 22, 15, -3}, {-3, 19, 19, -3}}},
    {0.85, {{4, 25, 4, -1}, {1, 25, 8, -2}, {0, 23, 11, -2}, {-2, 22, 15, -3}, {-3, 19, 19, -3}}},
    {0.86, {{4, 24, 4, 0}, {1, 25, 7, -1}, {-1, 24, 11, -2}, {-2, 22, 15, -3}, {-3, 19, 19, -3}}},
    {0.87, {{4, 24, 4, 0}, {1, 25, 7, -1}, {-1, 24, 11, -2}, {-2, 22, 15, -3}, {-3, 19, 19, -3}}},
    {0.88, {{3, 26, 3, 0}, {0, 26, 7, -1}, {-1, 24, 11, -2}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}},
    {0.89, {{3, 26, 3, 0}, {0, 26, 7, -1}, {-1, 24, 11, -2}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}},
    {0.90, {{3, 26, 3, 0}, {0, 26, 7, -1}, {-2, 25, 11, -2}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}},
    {0.91, {{3, 26, 3, 0}, {0, 27, 6, -1}, {-2, 25, 11, -2}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}},
    {0.92, {{2, 28, 2, 0}, {0, 27, 6, -1}, {-2, 25, 11, -2}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}},
    {0.93, {{2, 28, 2, 0}, {0, 26, 6, 0}, {-2, 25, 10, -1}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}},
    {0.94, {{2, 28, 2, 0}, {0, 26, 6, 0}, {-2, 25, 10, -1}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}},
    {0.95, {{1, 30, 1, 0}, {-1, 28, 5, 0}, {-3, 26, 10, -1}, {-3, 23, 14, -2}, {-3, 19, 19, -3}}},
    {0.96, {{1, 30, 1, 0}, {-1, 28, 5, 0}, {-3, 26, 10, -1}, {-3, 23, 14, -2}, {-3, 19, 19, -3}}},
    {0.97, {{1, 30, 1, 0}, {-1, 28, 5, 0}, {-3, 26, 10, -1}, {-3, 23, 14, -2}, {-3, 19, 19, -3}}},
    {0.98, {{1, 30, 1, 0}, {-2, 29, 5, 0}, {-3, 27, 9, -1}, {-3, 23, 14, -2}, {-3, 19, 19, -3}}},
    {0.99, {{0, 32, 0, 0}, {-2, 29, 5, 0}, {-3, 27, 9, -1}, {-4, 24, 14, -2}, {-3, 19, 19, -3}}},
    {1.00, {{0, 32, 0, 0}, {-2, 29, 5, 0}, {-3, 27, 9, -1}, {-4, 24, 14, -2}, {-3, 19, 19, -3}}},
};

} // namespace radeon_vid
