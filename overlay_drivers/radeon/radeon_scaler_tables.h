/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The scaler's tables and the choices made from them: horizontal
 * increments with the pre-decimation (step-by) codes of each plane, and
 * the four-tap filter coefficients.  Pure functions of their arguments; results go into the
 * shadow record passed in.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_SCALER_TABLES_H
#define OVERLAY_DRIVERS_RADEON_RADEON_SCALER_TABLES_H

#include <stdint.h>

#include "overlay_drivers/radeon/radeon_formats.h"
#include "overlay_drivers/radeon/radeon_shadow.h"

namespace radeon_vid {

/* Filter taps for one band of down-scaling ratios: five sets of four
 * signed taps, each set summing to 32. */
typedef struct RangeAndCoefSet {
    double Range; /* the ratio the row serves, for the reader: the row
                   * index is computed from the ratio instead */
    int8_t CoefSet[5][4];
} RangeAndCoefSet;

#define RADEON_FILTER_ROWS 76
extern const RangeAndCoefSet ArrayOfSets[RADEON_FILTER_ROWS];

/* The horizontal choice for one setup: the 4.12 increment and step-by
 * (pre-decimation) code of plane 1 and of planes 2/3, the plane-1 group
 * size and the step size of each. */
typedef struct h_inc_choice_s {
    uint32_t p1_h_inc;
    uint32_t p1_h_step_by;
    uint32_t p23_h_inc;
    uint32_t p23_h_step_by;
    uint32_t p1_group_size;
    uint32_t p1_step_size;
    uint32_t p23_step_size;
} h_inc_choice_s;

/*
 * The choice for surface code fieldvalue_OV0_SURFACE_FORMAT at horizontal
 * ratio H_scale_ratio under the two line-buffer flags; writes besr->h_inc
 * and besr->step_by from it.  All zero when no row fits (an unknown
 * surface code, a ratio below 0 or not a number).
 */
h_inc_choice_s Calc_H_INC_STEP_BY(bes_registers_s *besr, int fieldvalue_OV0_SURFACE_FORMAT,
                                  double H_scale_ratio, int DisallowFourTapVertFiltering,
                                  int DisallowFourTapUVVertFiltering);

/* besr->four_tap_coeff[0..4] for the plane-1 increment val_OV0_P1_H_INC. */
void FilterSetup(bes_registers_s *besr, uint32_t val_OV0_P1_H_INC);

/* value rounded (plus 0.5, truncated) and kept to its low 16 bits, for
 * any value: one that is not finite, or not above -0.5, gives 0. */
uint32_t radeon_round_low16(double value);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_SCALER_TABLES_H */
