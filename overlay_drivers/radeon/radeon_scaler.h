/*
 * Scaler setup of the Radeon overlay: from one playback request to every
 * overlay register value in the shadow record besr, and the overlay stop.
 *
 * The arithmetic is a pure function of the request and of a few values the
 * card gives (radeon_scaler_plan); radeon_vid_init_video stops the overlay,
 * reads those values and runs it on the driver's besr.  Nothing here shows
 * the overlay: the playback start loads besr into the card.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_SCALER_H
#define OVERLAY_DRIVERS_RADEON_RADEON_SCALER_H

#include <stdint.h>

#include <sorva/types.h>

#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

/* What the setup reads from the card, in the order it reads it. */
typedef struct scaler_screen_s {
    int32_t double_scan;        /* radeon_is_dbl_scan() */
    uint32_t dest_bpp;          /* radeon_vid_get_dbpp() */
    int32_t interlace;          /* radeon_is_interlace() */
    uint32_t vclk_ecp_cntl;     /* PLL VCLK_ECP_CNTL, after the IGP update */
    uint32_t display_base_addr; /* DISPLAY_BASE_ADDR */
} scaler_screen_s;

/* Horizontal ratios above this take the direct increments, without
 * pre-decimation or the four-tap filter table. */
constexpr double MinHScaleHard = 0.75;
/* Rows of the scaler's line buffer. */
constexpr uint32_t OV0LB_Rows = 96;

/*
 * Stops the overlay, reads the desktop mode, the overlay clock divider and
 * DISPLAY_BASE_ADDR, and computes radeon.besr and the answer fields of
 * config (dest.pitch, offsets, offset); sets radeon.H_scale_ratio.
 * Needs radeon.besr.vid_nbufs (1 to 64) and radeon.radeon_overlay_off set
 * by the playback configuration.  Returns 0, or EINVAL without touching
 * the card or the state when a source or window size is 0 or vid_nbufs is
 * out of range.
 */
int radeon_vid_init_video(sorva_playback_s *config);

/*
 * The setup's arithmetic: fills besr (which supplies vid_nbufs) and the
 * answer fields of config for frame buffer 0 at byte overlay_off of video
 * memory on a chip with traits; stores the horizontal ratio in
 * *h_scale_ratio.  Prints the line-buffer messages.  Returns 0, or EINVAL
 * with nothing changed for a zero size or vid_nbufs outside 1 to 64.
 */
int radeon_scaler_plan(const scaler_screen_s *screen, const radeon_chip_traits_s *traits,
                       int32_t overlay_off,
                       sorva_playback_s *config, bes_registers_s *besr,
                       double *h_scale_ratio);

/* The largest source side the scaler takes, as the capabilities say. */
#define RADEON_MAX_SOURCE 2048u

/* Whether the request's source and window sizes are all nonzero and within
 * what the overlay's registers can hold. */
int radeon_scaler_sizes_valid(const sorva_playback_s *config);

/* The line-pitch alignment in bytes (16 to 256) for fourcc, honouring the
 * client's per-plane request spitch where it is consistent. */
uint32_t radeon_query_pitch(uint32_t fourcc, const sorva_yuv_s *spitch);

/* Turns the overlay off: waits for the engine, then writes the scaler
 * control, filter and key registers without the register-load lock. */
void radeon_vid_stop_video(void);

/* First and last source pixel of each plane into besr->p1/p2/p3_x_start_end;
 * the plane-1 and plane-2 start through the two pointers.  Reads
 * besr->surf_id; an unknown surface code leaves planes 2 and 3 at 0. */
void ComputeXStartEnd(bes_registers_s *besr, int is_400, uint32_t LeftPixel,
                      uint32_t LeftUVPixel, uint32_t MemWordsInBytes,
                      uint32_t BytesPerPixel, uint32_t SourceWidthInPixels,
                      uint32_t P1StepSize, uint32_t BytesPerUVPixel,
                      uint32_t SourceUVWidthInPixels, uint32_t P23StepSize,
                      uint32_t *p1_x_start, uint32_t *p2_x_start);

/* The four accumulator start values of the pre-decimating path. Reads
 * besr->horz_pick_nearest, vert_pick_nearest and surf_id. */
void ComputeAccumInit(bes_registers_s *besr, uint32_t val_OV0_P1_X_START,
                      uint32_t val_OV0_P2_X_START, uint32_t val_OV0_P1_H_INC,
                      uint32_t val_OV0_P23_H_INC, uint32_t val_OV0_P1_H_STEP_BY,
                      uint32_t val_OV0_P23_H_STEP_BY, uint32_t CRT_V_INC,
                      uint32_t P1GroupSize, uint32_t P23GroupSize,
                      uint32_t val_OV0_P1_MAX_LN_IN_PER_LN_OUT,
                      uint32_t val_OV0_P23_MAX_LN_IN_PER_LN_OUT);

/* Active lines of the luma and chroma planes, no blank lines at the top. */
void ComputeBorders(bes_registers_s *besr, const sorva_playback_s *config,
                    uint32_t VertUVSubSample);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_SCALER_H */
