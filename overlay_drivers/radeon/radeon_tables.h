/*
 * The scaler's table-driven choices: horizontal increments with the
 * pre-decimation (step-by) codes of each plane, and the four-tap filter
 * coefficients.  Pure functions of their arguments; results go into the
 * shadow record passed in.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_TABLES_H
#define OVERLAY_DRIVERS_RADEON_RADEON_TABLES_H

#include <stdint.h>

#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

/* Scaler surface format codes (OV0_SCALE_CNTL bits 8-11). */
enum {
    SURF_RGB15 = 3,
    SURF_RGB16 = 4,
    SURF_RGB32 = 6,
    SURF_YUV410 = 9,  /* YVU9, IF09 */
    SURF_YUV420 = 10, /* YV12, I420, IYUV, Y800 */
    SURF_YUY2 = 11,
    SURF_UYVY = 12    /* UYVY, YVYU */
};

/* Filter taps for one band of down-scaling ratios: five sets of four
 * signed taps, each set summing to 32. */
typedef struct RangeAndCoefSet {
    double Range; /* the ratio the row serves; not read by the driver */
    int8_t CoefSet[5][4];
} RangeAndCoefSet;

#define RADEON_FILTER_ROWS 76
extern const RangeAndCoefSet ArrayOfSets[RADEON_FILTER_ROWS];

/*
 * Chooses, for surface code fieldvalue_OV0_SURFACE_FORMAT at horizontal
 * ratio H_scale_ratio, the 4.12 increment and step-by code of plane 1 and
 * of planes 2/3, the plane-1 group size and both step sizes; writes
 * besr->h_inc and besr->step_by from them.
 */
void Calc_H_INC_STEP_BY(bes_registers_s *besr, int fieldvalue_OV0_SURFACE_FORMAT,
                        double H_scale_ratio, int DisallowFourTapVertFiltering,
                        int DisallowFourTapUVVertFiltering, uint32_t *val_OV0_P1_H_INC,
                        uint32_t *val_OV0_P1_H_STEP_BY, uint32_t *val_OV0_P23_H_INC,
                        uint32_t *val_OV0_P23_H_STEP_BY, int *P1GroupSize,
                        int *P1StepSize, int *P23StepSize);

/* besr->four_tap_coeff[0..4] for the plane-1 increment val_OV0_P1_H_INC. */
void FilterSetup(bes_registers_s *besr, uint32_t val_OV0_P1_H_INC);

/* value rounded (plus 0.5, truncated) and kept to its low 16 bits, for
 * any value: one that is not finite, or not above -0.5, gives 0. */
uint32_t radeon_round_low16(double value);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_TABLES_H */
