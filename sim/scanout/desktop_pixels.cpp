// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/scanout/desktop_pixels.h"

namespace sorva::sim {

namespace {

// Widens an n-bit channel to 8 bits the way a DAC does: top bits repeated.
uint8_t widen(uint32_t value, unsigned bits)
{
    // Callers pass the raw value merely shifted, so the channels above must be masked off. For 5
    // bits, 16 becomes 128 | 4 = 132 and 31 becomes 255. The second shift needs bits to be at
    // least 4.
    value &= (1u << bits) - 1u;
    return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

}  // namespace

unsigned bytes_per_desktop_pixel(unsigned bits_per_pixel)
{
    // Rounds up, so 15 bpp takes 2 bytes; 0 bpp gives 0, which locate refuses.
    return (bits_per_pixel + 7) / 8;
}

static bool locate(const DesktopView &desktop, MemorySpan vram, unsigned x, unsigned y, uint64_t &at,
                   unsigned &bytes)
{
    bytes = bytes_per_desktop_pixel(desktop.bits_per_pixel);
    at = uint64_t{desktop.start} + uint64_t{y} * desktop.line_bytes + uint64_t{x} * bytes;
    // The whole pixel must fit, not just its first byte. x and y are not compared with the
    // desktop's size, so an x past the width addresses bytes further along.
    return bytes != 0 && at + bytes <= vram.size;
}

uint32_t desktop_raw(const DesktopView &desktop, MemorySpan vram, unsigned x, unsigned y)
{
    uint64_t at;
    unsigned bytes;
    if (!locate(desktop, vram, x, y, at, bytes))
        return 0;
    uint32_t raw = 0;
    // Assembling bytes low first gives the same value on any host and needs no alignment. At 32
    // bpp the unused top byte is part of the result.
    for (unsigned i = 0; i < bytes; ++i)
        raw |= uint32_t{vram.data[at + i]} << (8 * i);
    return raw;
}

void store_desktop_raw(const DesktopView &desktop, MemorySpan vram, unsigned x, unsigned y, uint32_t raw)
{
    uint64_t at;
    unsigned bytes;
    // A pixel that does not fit is dropped silently.
    if (!locate(desktop, vram, x, y, at, bytes))
        return;
    for (unsigned i = 0; i < bytes; ++i)
        vram.data[at + i] = static_cast<uint8_t>(raw >> (8 * i));
}

Rgb desktop_colour(unsigned bits_per_pixel, uint32_t raw)
{
    switch (bits_per_pixel) {
    case 8: {
        const uint8_t grey = static_cast<uint8_t>(raw);
        return {grey, grey, grey};
    }
    case 15:
        return {widen(raw >> 10, 5), widen(raw >> 5, 5), widen(raw, 5)};
    case 16:
        return {widen(raw >> 11, 5), widen(raw >> 5, 6), widen(raw, 5)};
    default:
        return {static_cast<uint8_t>(raw >> 16), static_cast<uint8_t>(raw >> 8), static_cast<uint8_t>(raw)};
    }
}

uint32_t desktop_value(unsigned bits_per_pixel, Rgb c)
{
    switch (bits_per_pixel) {
    case 8:
        // The weights add up to 256, so white stays 255; magenta becomes 255 * 106 >> 8 = 105.
        return (uint32_t{c.r} * 77 + uint32_t{c.g} * 150 + uint32_t{c.b} * 29) >> 8;
    case 15:
        return (uint32_t{c.r} >> 3) << 10 | (uint32_t{c.g} >> 3) << 5 | (uint32_t{c.b} >> 3);
    case 16:
        // Low bits are cut off: grey 224 becomes 28, 56, 28, or 0xE71C.
        return (uint32_t{c.r} >> 3) << 11 | (uint32_t{c.g} >> 2) << 5 | (uint32_t{c.b} >> 3);
    default:
        return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
}

}  // namespace sorva::sim
