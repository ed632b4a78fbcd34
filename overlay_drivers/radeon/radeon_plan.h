/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The scaler plan of one playback configuration, computed before anything
 * is programmed: the frame layout (radeon_layout.h) with the desktop mode
 * and the chip's traits give every scaler value in the shadow record
 * (radeon_scaler_plan).  Pure arithmetic: the scaler setup reads the card
 * (radeon_inputs.h) and the playback start programs the result.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_PLAN_H
#define OVERLAY_DRIVERS_RADEON_RADEON_PLAN_H

#include <stdint.h>

#include <sorva/types.h>

#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_formats.h"
#include "overlay_drivers/radeon/radeon_layout.h"
#include "overlay_drivers/radeon/radeon_scaler_tables.h"
#include "overlay_drivers/radeon/radeon_shadow.h"

namespace radeon_vid {

/* Horizontal ratios above this take the direct increments, without
 * pre-decimation or the four-tap filter table. */
constexpr double MinHScaleHard = 0.75;
/* Rows of the scaler's line buffer. */
constexpr uint32_t OV0LB_Rows = 96;


/* What the scaler setup reads from the card, in the order it reads it. */
typedef struct scaler_screen_s {
    int32_t double_scan;        /* radeon_is_dbl_scan(dev) */
    uint32_t dest_bpp;          /* radeon_vid_get_dbpp(dev) */
    int32_t interlace;          /* radeon_is_interlace(dev) */
    uint32_t vclk_ecp_cntl;     /* PLL VCLK_ECP_CNTL, after the IGP update */
    uint32_t display_base_addr; /* DISPLAY_BASE_ADDR */
} scaler_screen_s;

/* Everything the scaler values follow from besides the request itself. */
typedef struct radeon_setup_inputs_s {
    scaler_screen_s screen;      /* the desktop mode and clock, read from the card */
    radeon_chip_traits_s traits; /* of the probed chip */
    radeon_layout_s layout;      /* of the request */
    int32_t overlay_off;         /* frame buffer 0 in video memory */
} radeon_setup_inputs_s;

/*
 * The scaler values of a request the configuration has checked
 * (radeon_scaler_sizes_valid) and placed (besr->vid_nbufs 1 to 64): fills
 * besr and the answer fields of config (dest.pitch, offsets, offset);
 * stores the horizontal ratio in *h_scale_ratio.  Prints the line-buffer
 * messages.  In named steps, in radeon_plan.cpp.
 */
void radeon_scaler_plan(const radeon_setup_inputs_s *in, sorva_playback_s *config,
                       bes_registers_s *besr, double *h_scale_ratio);

/* The source's horizontal extent as the scaler fetches it. */
typedef struct x_span_s {
    int is_400;                  /* luma only: planes 2 and 3 unused */
    uint32_t left_pixel;         /* first shown pixel of plane 1 */
    uint32_t left_uv_pixel;      /* and of planes 2/3 */
    uint32_t bytes_per_pixel;
    uint32_t bytes_per_uv_pixel;
    uint32_t width_in_pixels;    /* of plane 1, one more than the source */
    uint32_t uv_width_in_pixels;
    uint32_t p1_step_size;       /* from the increment choice */
    uint32_t p23_step_size;
} x_span_s;

/* Where the shown pixels start inside their memory words. */
typedef struct x_starts_s {
    uint32_t p1_x_start;
    uint32_t p2_x_start;
} x_starts_s;

/* First and last source pixel of each plane into besr->p1/p2/p3_x_start_end.
 * Reads besr->surf_id; an unknown surface code leaves planes 2 and 3 at 0. */
x_starts_s ComputeXStartEnd(bes_registers_s *besr, const x_span_s *span);

/* Most source lines the vertical filter takes per output line. */
typedef struct lines_in_per_line_out_s {
    uint32_t p1;
    uint32_t p23;
} lines_in_per_line_out_s;

/* Where the first shown pixel and line fall inside the chroma sample that
 * holds them, in parts of a chroma pixel and line (0 for a format whose
 * chroma is not subsampled that way). */
typedef struct chroma_offset_s {
    double left;
    double top;
} chroma_offset_s;

/* The four accumulator start values of the pre-decimating path. Reads
 * besr->horz_pick_nearest, vert_pick_nearest and surf_id. */
void ComputeAccumInit(bes_registers_s *besr, const x_starts_s *starts, const h_inc_choice_s *inc,
                      uint32_t CRT_V_INC, const lines_in_per_line_out_s *lines,
                      const chroma_offset_s *chroma_offset);

/* Active lines of the luma and chroma planes, no blank lines at the top. */
void ComputeBorders(bes_registers_s *besr, const sorva_playback_s *config,
                    uint32_t VertUVSubSample);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_PLAN_H */
