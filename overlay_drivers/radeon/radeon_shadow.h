/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The overlay shadow record besr: every overlay register value the scaler
 * setup computes, kept until the playback start loads it into the card
 * under the register-load lock.  A plain record at the bottom of the
 * driver: it includes nothing of the driver's own.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_SHADOW_H
#define OVERLAY_DRIVERS_RADEON_RADEON_SHADOW_H

#include <stdint.h>

namespace radeon_vid {

/* Frame buffers the shadow record has addresses for. */
#define RADEON_MAX_BUFFERS 64

typedef struct bes_registers_s {
    uint32_t yuv_base;               /* stays 0: planes are addressed by the arrays below */
    uint32_t fourcc;                 /* pixel format of the configuration */
    uint32_t surf_id;                /* scaler surface format code, 3 to 12 */
    int32_t load_prg_start;          /* 1 for the RGB formats */
    int32_t horz_pick_nearest;
    int32_t vert_pick_nearest;
    int32_t swap_uv;                 /* 1 for the RGB-ordered formats */
    uint32_t dest_bpp;               /* desktop depth at the last setup */
    uint32_t reg_load_cntl;          /* stays 0: the lock is written as it is taken */
    uint32_t h_inc;                  /* OV0_H_INC */
    uint32_t step_by;                /* OV0_STEP_BY */
    uint32_t y_x_start;              /* OV0_Y_X_START */
    uint32_t y_x_end;                /* OV0_Y_X_END */
    uint32_t v_inc;                  /* OV0_V_INC */
    uint32_t p1_blank_lines_at_top;  /* OV0_P1_BLANK_LINES_AT_TOP */
    uint32_t p23_blank_lines_at_top; /* OV0_P23_BLANK_LINES_AT_TOP */
    uint32_t vid_buf_pitch0_value;   /* OV0_VID_BUF_PITCH0_VALUE */
    uint32_t vid_buf_pitch1_value;   /* OV0_VID_BUF_PITCH1_VALUE */
    uint32_t p1_x_start_end;         /* OV0_P1_X_START_END */
    uint32_t p2_x_start_end;         /* OV0_P2_X_START_END */
    uint32_t p3_x_start_end;         /* OV0_P3_X_START_END, equal to p2 */
    uint32_t base_addr;              /* OV0_BASE_ADDR, from DISPLAY_BASE_ADDR */
    uint32_t vid_buf_base_adrs_y[RADEON_MAX_BUFFERS];
    uint32_t vid_buf_base_adrs_u[RADEON_MAX_BUFFERS];
    uint32_t vid_buf_base_adrs_v[RADEON_MAX_BUFFERS];
    uint32_t vid_nbufs;              /* frame buffers in use, 1 to 64 */
    uint32_t p1_v_accum_init;        /* OV0_P1_V_ACCUM_INIT */
    uint32_t p1_h_accum_init;        /* OV0_P1_H_ACCUM_INIT */
    uint32_t p23_v_accum_init;       /* OV0_P23_V_ACCUM_INIT */
    uint32_t p23_h_accum_init;       /* OV0_P23_H_ACCUM_INIT */
    uint32_t scale_cntl;             /* stays 0: composed at each playback start */
    uint32_t exclusive_horz;         /* stays 0: the stop writes its constant */
    uint32_t auto_flip_cntl;         /* stays 0: start and stop write constants */
    uint32_t filter_cntl;            /* OV0_FILTER_CNTL */
    uint32_t four_tap_coeff[5];      /* OV0_FOUR_TAP_COEF_0 to _4 */
    uint32_t key_cntl;               /* stays 0: the key control is ckey_cntl */
    uint32_t test;                   /* stays 0: OV0_TEST is changed in place */
    int32_t double_buff;             /* 0 for exactly one frame buffer */
    int32_t brightness;              /* stays 0: the levels live in dev->equal */
    int32_t saturation;              /* stays 0: the levels live in dev->equal */
    int32_t ckey_on;                 /* colour key active */
    uint32_t graphics_key_clr;       /* OV0_GRAPHICS_KEY_CLR */
    uint32_t graphics_key_msk;       /* OV0_GRAPHICS_KEY_MSK */
    uint32_t ckey_cntl;              /* OV0_KEY_CNTL */
    uint32_t merge_cntl;             /* DISP_MERGE_CNTL */
    int32_t deinterlace_on;
    uint32_t deinterlace_pattern;    /* OV0_DEINTERLACE_PATTERN */
    uint32_t chip_flags;             /* chip class code and attribute bits */
} bes_registers_s;

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_SHADOW_H */
