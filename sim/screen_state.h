/* SPDX-License-Identifier: LGPL-2.1-or-later */
// What a card shows, as its model reads it from the registers the card
// holds: the desktop the CRTC scans out and the overlay the scaler lays
// over it.  A plain description in the card's own units, so that one
// compositor can render every family; models fill it, nothing else reads
// their registers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sorva::sim {

struct DesktopView {
    unsigned width = 0;           // pixels
    unsigned height = 0;          // lines
    unsigned bits_per_pixel = 0;  // 8, 15, 16, 24 or 32
    uint32_t start = 0;           // byte offset of the first pixel in video memory
    uint32_t line_bytes = 0;      // bytes from one line to the next
    bool double_scan = false;
    bool interlace = false;
};

// One plane of the overlay's source: planes[0] is Y (or the packed
// picture), planes[1] Cb (U) and planes[2] Cr (V), whatever their order in
// memory.  Positions count the plane's own pixels and lines.  A packed 4:2:2
// source keeps its chroma geometry in planes[1] and planes[2] too, counted
// in pixel pairs; it is read from the address and pitch of planes[0].
struct OverlayPlane {
    uint32_t address = 0;    // byte offset in video memory
    uint32_t pitch = 0;      // bytes from one line to the next
    // The card first averages 1 << step_by neighbouring pixels (pre-
    // decimation), then steps through the decimated pixels: h_inc and
    // h_accum count decimated pixels, 16.16 fixed point.
    unsigned step_by = 0;
    uint32_t h_inc = 0;      // decimated pixels per window pixel
    // Where the centre of the first window pixel samples the plane, signed
    // 16.16, in pixel-centre units: 0 is the centre of first_pixel, -0.5 its
    // left edge.  Positions outside the plane repeat its edge pixels.
    int32_t h_accum = 0;
    uint32_t v_inc = 0;      // source lines per window line, 16.16
    int32_t v_accum = 0;     // the first window line's centre, as h_accum
    unsigned first_pixel = 0, last_pixel = 0;  // source columns read, inclusive
    unsigned lines = 0;      // source lines read; later window lines repeat the last
    // Down the plane the scaler filters through the overlay's four taps
    // (lines y-1 to y+2 at the phase's weights) instead of blending two
    // lines; only where it filters four taps across too.
    bool four_tap_down = false;
};

// The h_accum (or v_accum) of a plane whose step maps pixel centres to
// pixel centres: the first window pixel's centre half a step in, less half
// a pixel.
constexpr int32_t centred_phase(uint32_t step)
{
    return (static_cast<int32_t>(step) - 0x10000) / 2;
}

enum class KeyMode {
    none,          // the overlay shows everywhere in its window
    colour_key,    // the overlay shows where the desktop pixel matches the key
};

struct OverlayView {
    bool on = false;
    int x = 0, y = 0;                 // window corner on the screen
    unsigned width = 0, height = 0;   // window size in pixels
    uint32_t fourcc = 0;              // source pixel format
    unsigned buffer = 0;              // frame buffer shown
    std::array<OverlayPlane, 3> planes{};
    // Horizontal filter: the weights of the four taps around the sample
    // point at evenly spaced phases (empty: linear interpolation).
    std::vector<std::array<float, 4>> four_tap_weights;
    // Colour conversion of 8-bit samples to RGB 0..1:
    // (r, g, b) = yuv_to_rgb * (y, cb, cr, 1).
    std::array<std::array<float, 4>, 3> yuv_to_rgb{};
    KeyMode key = KeyMode::none;
    uint32_t key_colour = 0;          // desktop pixel value, desktop depth
    uint32_t key_mask = 0;
    // RGB32 sources: the top byte of each pixel blends it over the desktop.
    bool alpha_key = false;
};

struct ScreenState {
    DesktopView desktop;
    OverlayView overlay;
};

}  // namespace sorva::sim
