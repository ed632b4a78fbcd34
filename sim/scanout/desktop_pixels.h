/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Desktop pixels in video memory at each depth the CRTC scans out: 8 bpp
// through a grey palette (the virtual cards load no other), 15 bpp 1-5-5-5,
// 16 bpp 5-6-5, 24 bpp B, G, R bytes, 32 bpp B, G, R, X bytes (a little-endian
// word 0x00RRGGBB).  A raw value is the pixel's bits as the colour key
// compares them.
#pragma once

#include <cstdint>

#include "sim/address_space.h"
#include "sim/scanout/rgb_image.h"
#include "sim/screen_state.h"

namespace sorva::sim {

unsigned bytes_per_desktop_pixel(unsigned bits_per_pixel);

// The raw value of the desktop pixel at (x, y); 0 where the desktop's bytes
// would lie outside video memory.
uint32_t desktop_raw(const DesktopView &desktop, MemorySpan vram, unsigned x, unsigned y);
void store_desktop_raw(const DesktopView &desktop, MemorySpan vram, unsigned x, unsigned y, uint32_t raw);

// The colour a raw value shows, and the raw value nearest a colour.
Rgb desktop_colour(unsigned bits_per_pixel, uint32_t raw);
uint32_t desktop_value(unsigned bits_per_pixel, Rgb colour);

}  // namespace sorva::sim
