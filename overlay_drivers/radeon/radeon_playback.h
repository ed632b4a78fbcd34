/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Frame buffers in video memory and the overlay's playback: how large one
 * frame is, how many fit and where, the register sequence that shows the
 * overlay and the flip between frame buffers.  Private to this folder.
 *
 * The layout arithmetic is the plan's (radeon_plan.h); the operations
 * themselves (radeon_config_playback, ...) are declared with the other
 * members of radeon_drv.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_PLAYBACK_H
#define OVERLAY_DRIVERS_RADEON_RADEON_PLAYBACK_H

#include <stdint.h>

#include <sorva/types.h>

#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

/* The OV0_SCALE_CNTL word that shows the overlay configured in besr. */
uint32_t radeon_overlay_control_word(const bes_registers_s *besr);

/* Loads besr into the overlay registers under the register-load lock and
 * turns the overlay on. */
void radeon_vid_display_video(radeon_device *dev);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_PLAYBACK_H */
