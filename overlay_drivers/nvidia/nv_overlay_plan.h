/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The overlay's placement, scaling and pitch as arithmetic on the driver
 * state: no register is read or written here. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_OVERLAY_PLAN_H
#define OVERLAY_DRIVERS_NVIDIA_NV_OVERLAY_PLAN_H

#include <stdint.h>

#include "overlay_drivers/nvidia/nv_records.h"

namespace nvidia_vid {

/* Frame lines start at multiples of this many bytes. */
constexpr uint32_t NV_PITCH_ALIGN = 64u;

/* Bytes per line of a frame width pixels wide, rounded up to the 64-byte
 * line alignment; 0 when that does not fit 32 bits. */
uint32_t nv_frame_pitch(uint32_t width, uint32_t bytes_per_pixel);

/* Where frame bufno of card's configured playback shows on a screen whose
 * first visible pixel lies pan bytes into video memory (card->depth,
 * card->bps, card->screen_x and card->screen_y describe the screen):
 * panned, clipped at the left and top edges, shown from the source offset,
 * scaled by the card's overlay class.  A window that starts at or beyond an
 * edge of the screen is not visible. */
void nv_plan_overlay(const rivatv_info *card, uint32_t pan, int32_t bufno, nv_overlay_plan_s *plan);

/* The NV04 class has no source size: it fetches as far as its window
 * reaches at its step, so the window is cut to the source the start leaves. */
void nv_fit_window_nv04(nv_overlay_plan_s *plan);

/* Source-to-window ratios of each class: 0, or EINVAL when a ratio does
 * not fit its register field. */
int nv_scale_nv04(uint32_t width, uint32_t height, uint32_t d_width, uint32_t d_height, uint32_t *h_scale,
               uint32_t *v_scale);
int nv_scale_nv10(uint32_t width, uint32_t height, uint32_t d_width, uint32_t d_height, uint32_t *h_scale,
               uint32_t *v_scale);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_OVERLAY_PLAN_H */
