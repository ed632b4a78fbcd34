/*
 * Module-wide state of the Radeon overlay driver: one card, one open
 * driver at a time, nothing on the heap.  Private to this folder.
 *
 * The overlay shadow record besr holds every overlay register value the
 * scaler setup computes; the playback start loads it into the card under
 * the register-load lock.  The probe clears it; nothing else resets it, so
 * each field keeps its value from one configuration to the next until it
 * is written again.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_STATE_H
#define OVERLAY_DRIVERS_RADEON_RADEON_STATE_H

#include <stdint.h>

#include <sorva/types.h>

#include "hwaccess/pci.h"
#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_init.h"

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
    int32_t brightness;              /* stays 0: the levels live in radeon.equal */
    int32_t saturation;              /* stays 0: the levels live in radeon.equal */
    int32_t ckey_on;                 /* colour key active */
    uint32_t graphics_key_clr;       /* OV0_GRAPHICS_KEY_CLR */
    uint32_t graphics_key_msk;       /* OV0_GRAPHICS_KEY_MSK */
    uint32_t ckey_cntl;              /* OV0_KEY_CNTL */
    uint32_t merge_cntl;             /* DISP_MERGE_CNTL */
    int32_t deinterlace_on;
    uint32_t deinterlace_pattern;    /* OV0_DEINTERLACE_PATTERN */
    uint32_t chip_flags;             /* chip class code and attribute bits */
} bes_registers_s;

/* The driver's module state, the whole of it: a refused call that changes
 * nothing leaves every byte of this record as it was.  Zero at program
 * start except def_cap and equal. */
typedef struct radeon_state_s {
    /* The capability record the driver reports; the probe sets device_id. */
    sorva_capability_s def_cap;
    /* The equalizer as the client set it (levels clamped), for the whole
     * process: init neither resets it nor applies it to the card. */
    sorva_video_eq_s equal;
    /* The key as the client set it, for the whole process; only ckey
     * reaches the card, vkey and key_op are kept and returned. */
    sorva_grkey_s radeon_grkey;

    /* The probe's verbose argument; greater than 0 enables extra output.
     * (Spelled without the leading underscores, which C++ reserves.) */
    int32_t verbose;
    int32_t probed;               /* 1 once a probe has taken a card */
    pciinfo_s pci_info;           /* the chosen card's PCI record */
    radeon_chip_traits_s traits;  /* what besr.chip_flags means, set with it */
    volatile uint8_t *radeon_mmio_base; /* mapped register window */
    uint8_t *radeon_mem_base;     /* mapped video memory */
    uint32_t radeon_ram_size;     /* video memory in bytes */
    int32_t radeon_overlay_off;   /* offset of frame buffer 0 in video memory */
    bes_registers_s besr;         /* overlay shadow record */
    double H_scale_ratio;         /* horizontal ratio of the last setup */

    /* Monitors and saved registers, filled by the initialisation */
    radeon_info_s rinfo;          /* second CRTC and the monitor on each port */
    saved_regs_s savreg;          /* key and merge registers as init found them */

    /* Engine recovery, and what the card did not do when last waited for:
     * each is 1 after a poll for it ran out, until the card does it again
     * (polls for it then read once), and 0 again at every init */
    int32_t engine_recovering;    /* 1 while a reset and re-initialisation runs */
    int32_t engine_unresponsive;  /* the engine gave no FIFO room or stayed busy */
    int32_t flush_stuck;          /* a 2D cache flush did not finish */
    int32_t vsync_missing;        /* no vertical sync came */
    int32_t lock_refused;         /* the register-load lock was not granted */
} radeon_state_s;

extern radeon_state_s radeon;

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_STATE_H */
