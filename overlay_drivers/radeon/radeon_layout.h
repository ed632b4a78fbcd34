/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Where one configuration's frames lie in video memory: the line pitch and
 * frame size of a request (radeon_plan_layout), the desktop the frames
 * keep clear of, and their placement near the top of video memory
 * (radeon_place_frames).  Pure arithmetic; the playback configuration
 * reads the card and applies the result.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_LAYOUT_H
#define OVERLAY_DRIVERS_RADEON_RADEON_LAYOUT_H

#include <stdint.h>

#include <sorva/types.h>

#include "overlay_drivers/radeon/radeon_formats.h"

namespace radeon_vid {

/* Frame buffers start on 64 KiB boundaries of video memory. */
#define RADEON_OVERLAY_ALIGN 0x10000u
/* One frame buffer is a whole number of 4 KiB pages. */
#define RADEON_FRAME_ALIGN 4096u
/* Up to this many frames above the desktop, the frames may overlap it. */
#define RADEON_FEW_FRAMES 3u
/* The largest source side the scaler takes, as the capabilities say. */
#define RADEON_MAX_SOURCE 2048u

/* Whether the request's source and window sizes are all nonzero and within
 * what the overlay's registers can hold, and the source offset inside the
 * source. */
int radeon_scaler_sizes_valid(const sorva_playback_s *config);

/* The lines of a plane subsampled vertically by subsample (1 for plane 1)
 * the overlay reads: from the source's first shown line to its last, at
 * least one (a picture shorter than one chroma line has one).  The
 * scaler's active-line counts and the frame size both come from here. */
uint32_t radeon_source_lines_used(uint32_t src_y, uint32_t src_h, uint32_t subsample);

/* Lines of a plane subsampled vertically by subsample: one for every
 * subsample lines of a src_h-line picture, and one for the rest. */
uint32_t radeon_plane_lines(uint32_t src_h, uint32_t subsample);

/* How one request's frames lie in video memory. */
typedef struct radeon_layout_s {
    radeon_format_s format;      /* the format as the scaler reads it */
    uint32_t pitch_align;        /* line alignment, the answer's dest.pitch */
    uint64_t pitch;              /* bytes from a plane-1 line to the next */
    uint32_t frame_size;         /* one frame buffer in whole pages; a frame
                                  * that 32 bits cannot count gets the largest
                                  * page multiple they can (more than any
                                  * video memory) */
} radeon_layout_s;

radeon_layout_s radeon_plan_layout(uint32_t fourcc, const sorva_rect_s *src);

/* Bytes of one chroma plane of a planar format: its lines (rounded up) at
 * the luma pitch divided by the horizontal subsampling.  The planes lie
 * back to back after the luma plane, so none reaches into the next. */
uint64_t radeon_chroma_plane_bytes(const radeon_format_s *format, uint32_t src_h, uint64_t pitch);

/* Where a packed picture is read from inside its frame: the first shown
 * line, and in it the 16-byte memory word of the first shown pixel. */
uint64_t radeon_packed_start(const radeon_format_s *format, const sorva_rect_s *src, uint64_t pitch);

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

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_LAYOUT_H */
