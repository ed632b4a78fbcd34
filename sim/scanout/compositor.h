/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The one compositor of the virtual machine: renders what a card shows,
// from the plain description its model gives (sim/screen_state.h) and its
// video memory, as the display engine composes it.
//
// The desktop is read from video memory at the CRTC's start and line
// length.  Over it, in the overlay's window (clipped to the screen), the
// centre of each window pixel (i, j) samples the source at
//     x = (h_accum + i * h_inc) / 65536   decimated pixels of the plane
//     y = (v_accum + j * v_inc) / 65536   lines of the plane
// in pixel-centre units (x = 0 is the centre of the plane's first pixel),
// interpolated linearly (or through the four-tap weights when the card
// filters) between the pixels around it; positions before the first or past
// the last pixel or line repeat the edge.  The cards put the phase of their
// scaler into h_accum and v_accum: libswscale's mapping of pixel centres to
// pixel centres is h_accum = (h_inc - 65536) / 2.  YUV samples go through
// the colour conversion; RGB sources are shown as they are.  A colour key
// shows the overlay only where the desktop pixel, under the key mask,
// equals the key.  The arithmetic runs in fixed point (scaler_rows.h),
// within a level of the same steps in exact arithmetic.
#pragma once

#include "sim/address_space.h"
#include "sim/scanout/rgb_image.h"
#include "sim/screen_state.h"

namespace sorva::sim {

RgbImage compose(const ScreenState &screen, MemorySpan vram);

}  // namespace sorva::sim
