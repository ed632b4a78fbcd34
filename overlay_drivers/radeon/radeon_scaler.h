/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Scaler setup of the Radeon overlay: from one playback request to every
 * overlay register value in the shadow record besr, and the overlay stop.
 *
 * The values are the plan's (radeon_plan.h); the setup stops the overlay,
 * reads what the plan needs from the card and runs it on the driver's
 * besr.  Nothing here shows the overlay: the playback start loads besr
 * into the card.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_SCALER_H
#define OVERLAY_DRIVERS_RADEON_RADEON_SCALER_H

#include <sorva/types.h>

#include "overlay_drivers/radeon/radeon_plan.h"

namespace radeon_vid {

struct radeon_device;

/*
 * The scaler setup of a configuration that has checked the request and
 * placed its frames (dev->besr.vid_nbufs, dev->radeon_overlay_off):
 * stops the overlay, reads the screen, and plans dev->besr and the answer
 * fields of config (dest.pitch, offsets, offset) for the request laid out
 * as layout says; sets dev->H_scale_ratio.
 */
void radeon_vid_init_video(radeon_device *dev, sorva_playback_s *config, const radeon_layout_s *layout);

/* Turns the overlay off: waits for the engine, then writes the scaler
 * control, filter and key registers without the register-load lock. */
void radeon_vid_stop_video(radeon_device *dev);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_SCALER_H */
