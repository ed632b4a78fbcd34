// What a card shows, as its model reads it from the registers the card
// holds: the desktop the CRTC scans out and the overlay the scaler lays
// over it.  A plain description in the card's own units, so that one
// compositor can render every family; models fill it, nothing else reads
// their registers.
#pragma once

#include <array>
#include <cstdint>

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

// One plane of the overlay's source (Y, U and V of a planar format; a packed
// picture uses plane 0 only).
struct OverlayPlane {
    uint32_t address = 0;    // byte offset in video memory
    uint32_t pitch = 0;      // bytes from one line to the next
    uint32_t h_inc = 0;      // source pixels per window pixel, 16.16 fixed point
    uint32_t v_inc = 0;      // source lines per window line, 16.16 fixed point
    uint32_t h_accum = 0;    // phase of the first window pixel, 16.16
    uint32_t v_accum = 0;    // phase of the first window line, 16.16
    unsigned step_by = 0;    // pre-decimation: source pixels averaged are 1 << step_by
    unsigned first_pixel = 0, last_pixel = 0;  // source columns read
    unsigned blank_lines_at_top = 0;
};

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
    // Four-tap horizontal filter: the coefficient words as the card holds
    // them (four_tap false: the card interpolates linearly).
    bool four_tap = false;
    std::array<uint32_t, 5> four_tap_coeff{};
    // Colour conversion of 8-bit samples to RGB 0..1:
    // (r, g, b) = yuv_to_rgb * (y, cb, cr, 1).
    std::array<std::array<float, 4>, 3> yuv_to_rgb{};
    KeyMode key = KeyMode::none;
    uint32_t key_colour = 0;          // desktop pixel value, desktop depth
    uint32_t key_mask = 0;
    bool alpha_key = false;
    bool double_scan = false;
    bool interlace = false;
};

struct ScreenState {
    DesktopView desktop;
    OverlayView overlay;
};

}  // namespace sorva::sim
