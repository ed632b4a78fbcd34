/*
 * Frame buffers in video memory and the overlay's playback: how large one
 * frame is, how many fit and where, the register sequence that shows the
 * overlay and the flip between frame buffers.  Private to this folder.
 *
 * The layout arithmetic is pure code over the request and the card's
 * sizes; the operations themselves (radeon_config_playback, ...) are
 * declared with the other members of radeon_drv.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_PLAYBACK_H
#define OVERLAY_DRIVERS_RADEON_RADEON_PLAYBACK_H

#include <stdint.h>

#include <sorva/types.h>

#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

/* Frame buffers start on 64 KiB boundaries of video memory. */
#define RADEON_OVERLAY_ALIGN 0x10000u
/* One frame buffer is a whole number of 4 KiB pages. */
#define RADEON_FRAME_ALIGN 4096u
/* Up to this many frames above the desktop, the frames may overlap it. */
#define RADEON_FEW_FRAMES 3u

/* Bytes of one frame buffer for the source rectangle src in fourcc whose
 * lines are aligned to pitch bytes (a power of two), rounded up to whole
 * pages: the picture's planes, and more where the overlay reads past them
 * (a source offset, an odd height).  Computed in 64 bits, so that no size
 * wraps to a small frame. */
uint64_t radeon_frame_bytes(uint32_t fourcc, const sorva_rect_s *src, uint32_t pitch);

/* info->frame_size for the request's format, source size and pitch; a
 * frame that 32 bits cannot count gets the largest page multiple they can
 * (more than any video memory). */
void radeon_compute_framesize(sorva_playback_s *info);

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

/* The OV0_SCALE_CNTL word that shows the overlay configured in besr. */
uint32_t radeon_overlay_control_word(const bes_registers_s *besr);

/* Loads besr into the overlay registers under the register-load lock and
 * turns the overlay on. */
void radeon_vid_display_video(void);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_PLAYBACK_H */
