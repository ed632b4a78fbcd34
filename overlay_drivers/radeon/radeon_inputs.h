/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * What the card tells a playback configuration, read in one place: the
 * desktop the frames keep clear of, and the screen the scaler values
 * follow from.  Each read is a register access in the order the fields
 * stand; the plan (radeon_layout.h, radeon_plan.h) works on the records.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_INPUTS_H
#define OVERLAY_DRIVERS_RADEON_RADEON_INPUTS_H

#include "overlay_drivers/radeon/radeon_layout.h"
#include "overlay_drivers/radeon/radeon_plan.h"

namespace radeon_vid {

struct radeon_device;

/* The desktop's width, height and pixel format, in this order. */
radeon_desktop_s radeon_read_desktop(radeon_device *dev);

/* Double scan, depth, interlace, the overlay clock (switched on first on
 * integrated chips) and DISPLAY_BASE_ADDR, in this order. */
scaler_screen_s radeon_read_screen(radeon_device *dev);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_INPUTS_H */
