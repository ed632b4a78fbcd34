/*
 * The plan of one playback configuration, computed before anything is
 * programmed: the format description (radeon_formats.h) gives the frame
 * layout (line pitch and frame size, radeon_plan_layout), the layout and
 * the video memory give the placement (radeon_place_frames), and those
 * with the desktop mode and the chip's traits give every scaler value in
 * the shadow record (radeon_scaler_plan).  Pure arithmetic: the playback
 * configuration and the scaler setup read the card and program the result.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_PLAN_H
#define OVERLAY_DRIVERS_RADEON_RADEON_PLAN_H

#include <stdint.h>

#include <sorva/types.h>

#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_formats.h"
#include "overlay_drivers/radeon/radeon_scaler_tables.h"
#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

/* Frame buffers start on 64 KiB boundaries of video memory. */
#define RADEON_OVERLAY_ALIGN 0x10000u
/* One frame buffer is a whole number of 4 KiB pages. */
#define RADEON_FRAME_ALIGN 4096u
/* Up to this many frames above the desktop, the frames may overlap it. */
#define RADEON_FEW_FRAMES 3u
/* The largest source side the scaler takes, as the capabilities say. */
#define RADEON_MAX_SOURCE 2048u

/* Horizontal ratios above this take the direct increments, without
 * pre-decimation or the four-tap filter table. */
constexpr double MinHScaleHard = 0.75;
/* Rows of the scaler's line buffer. */
constexpr uint32_t OV0LB_Rows = 96;

/* Whether the request's source and window sizes are all nonzero and within
 * what the overlay's registers can hold, and the source offset inside the
 * source. */
int radeon_scaler_sizes_valid(const sorva_playback_s *config);

/* The lines of a plane subsampled vertically by subsample (1 for plane 1)
 * the overlay reads: from the source's first shown line to its last, at
 * least one (a picture shorter than one chroma line has one).  The
 * scaler's active-line counts and the frame size both come from here. */
uint32_t radeon_source_lines_used(uint32_t src_y, uint32_t src_h, uint32_t subsample);

/* How one request's frames lie in video memory. */
typedef struct radeon_layout_s {
    const fourcc_desc_s *format; /* the format's description */
    uint32_t pitch_align;        /* line alignment, the answer's dest.pitch */
    uint64_t pitch;              /* bytes from a plane-1 line to the next */
    uint32_t frame_size;         /* one frame buffer in whole pages; a frame
                                  * that 32 bits cannot count gets the largest
                                  * page multiple they can (more than any
                                  * video memory) */
} radeon_layout_s;

radeon_layout_s radeon_plan_layout(uint32_t fourcc, const sorva_rect_s *src);

/* Bytes of one frame buffer for the source rectangle src in fourcc whose
 * lines are aligned to pitch bytes (a power of two), rounded up to whole
 * pages: the picture's planes, and more where the overlay reads past them
 * (a source offset, an odd height).  Computed in 64 bits, so that no size
 * wraps to a small frame. */
uint64_t radeon_frame_bytes(uint32_t fourcc, const sorva_rect_s *src, uint32_t pitch);

/* info->frame_size for the request's format, source size and pitch. */
void radeon_compute_framesize(sorva_playback_s *info);

/* The visible desktop as the display controller describes it. */
typedef struct radeon_desktop_s {
    uint32_t xres;
    uint32_t yres;
    uint32_t bpp;
    uint32_t pixel_width_code; /* CRTC_GEN_CNTL's, which bpp is read from */
} radeon_desktop_s;

/* The smallest desktop the overlay is keyed into: one 8x8 character cell.
 * The CRTC of a text mode, or of a card its BIOS never set up, describes
 * less (QEMU's card reads 8x1). */
#define RADEON_MIN_DESKTOP_SIDE 8u

/* Whether desktop is a graphics desktop the overlay can be keyed into: a
 * known pixel format and at least RADEON_MIN_DESKTOP_SIDE pixels each way.
 * Logs what was read when it is not. */
int radeon_desktop_usable(const radeon_desktop_s *desktop);

/* Bytes the desktop covers from the start of video memory: whole bytes
 * per pixel, in 64 bits. */
uint64_t radeon_desktop_bytes(const radeon_desktop_s *desktop);

/* Where the frames go: frame buffer 0 at overlay_off, the others back to
 * back after it; num_frames 0 when not one frame fits. */
typedef struct radeon_frame_placement_s {
    uint32_t num_frames;
    int32_t overlay_off;
} radeon_frame_placement_s;

/* Places up to num_frames frames of frame_size bytes as high in ram_size
 * bytes of video memory as 64 KiB alignment allows: above the desktop's
 * desktop_bytes when more than three fit there, otherwise anywhere above
 * offset 0, over the desktop if need be. */
radeon_frame_placement_s radeon_place_frames(uint32_t ram_size, uint64_t desktop_bytes,
                                             uint32_t num_frames, uint32_t frame_size);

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
 * The scaler values: fills besr (which supplies vid_nbufs) and the answer
 * fields of config (dest.pitch, offsets, offset); stores the horizontal
 * ratio in *h_scale_ratio.  Prints the line-buffer messages.  Returns 0,
 * or EINVAL with nothing changed for a zero size or vid_nbufs outside 1
 * to 64.
 */
int radeon_scaler_plan(const radeon_setup_inputs_s *in, sorva_playback_s *config,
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

/* The four accumulator start values of the pre-decimating path. Reads
 * besr->horz_pick_nearest, vert_pick_nearest and surf_id. */
void ComputeAccumInit(bes_registers_s *besr, const x_starts_s *starts, const h_inc_choice_s *inc,
                      uint32_t CRT_V_INC, const lines_in_per_line_out_s *lines);

/* Active lines of the luma and chroma planes, no blank lines at the top. */
void ComputeBorders(bes_registers_s *besr, const sorva_playback_s *config,
                    uint32_t VertUVSubSample);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_PLAN_H */
