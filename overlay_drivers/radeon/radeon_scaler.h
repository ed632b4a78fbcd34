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

/*
 * Stops the overlay, reads the desktop mode, the overlay clock divider and
 * DISPLAY_BASE_ADDR, and computes dev->besr and the answer fields of
 * config (dest.pitch, offsets, offset) for the request laid out as layout
 * says; sets dev->H_scale_ratio.  Needs dev->besr.vid_nbufs (1 to 64)
 * and dev->radeon_overlay_off set by the playback configuration.
 * Returns 0, or EINVAL without touching the card or the state when a
 * source or window size is 0 or vid_nbufs is out of range.
 */
int radeon_vid_setup(radeon_device *dev, sorva_playback_s *config, const radeon_layout_s *layout);

/* The same for a request whose layout is not planned yet. */
int radeon_vid_init_video(radeon_device *dev, sorva_playback_s *config);

/* Turns the overlay off: waits for the engine, then writes the scaler
 * control, filter and key registers without the register-load lock. */
void radeon_vid_stop_video(radeon_device *dev);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_SCALER_H */
