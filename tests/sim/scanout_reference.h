/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The scanout's arithmetic in floats, window pixel by window pixel, as
// sim/scanout/compositor.h defines it: the yardstick the compositor's
// fixed-point rows are held to.  Only the overlay's window, without key
// or alpha: what the compositor shows there for an opaque overlay.
#pragma once

#include "sim/address_space.h"
#include "sim/scanout/rgb_image.h"
#include "sim/screen_state.h"

namespace sorva::sim::testing_reference {

// The overlay's window (clipped to the desktop) as the float arithmetic
// gives it; the image has the clipped window's size.
RgbImage float_overlay_window(const ScreenState &screen, MemorySpan vram);

}  // namespace sorva::sim::testing_reference
