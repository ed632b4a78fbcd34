/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The overlay window on the desktop: where the properties (or the render
// rectangle) put it, the video inside it keeping its display aspect ratio
// when asked, or, in full screen, the video scaled to the desktop and
// centred; then the part of it the desktop shows, as the driver is given
// it.
#pragma once

#include <cstdint>

#include <sorva/types.h>

namespace sorva_gst {

struct WindowRequest {
    int32_t x = 0, y = 0;            // may lie left of or above the desktop
    uint32_t width = 0, height = 0;  // 0: the video's own display size
    bool fullscreen = false;
    bool force_aspect = true;  // letterbox inside a window of both sides given
};

struct VideoShape {
    uint32_t width = 0, height = 0;
    int par_n = 1, par_d = 1;  // pixel aspect ratio
};

struct DesktopSize {
    uint32_t width = 0, height = 0;  // 0: not known (the real hardware)
};

struct WindowRect {
    int64_t x = 0, y = 0;
    uint32_t w = 0, h = 0;
};

// The video's size on a desktop of square pixels: the height kept and the
// width scaled where the ratio allows it, as GStreamer's own sinks do
// (320x240 at 2/1 is 640x240).
WindowRect display_size(const VideoShape &video);

// The rectangle the video fills; fullscreen needs the desktop's size.
WindowRect place_window(const WindowRequest &request, const VideoShape &video, const DesktopSize &desktop);

// What the driver is given for a window: the part of the source that
// shows and the window cut at the desktop's left and top edges (the
// Radeon's window registers hold no negative position), and at its right
// and bottom edges when the desktop's size is known.  A cut starts the
// source at a multiple of its chroma subsampling (align_x, align_y).
struct ShownWindow {
    bool visible = false;  // false: no pixel of the window is on the desktop
    sorva_rect_s src{};    // x, y: the first source pixel shown; w, h: how many
    sorva_rect_s dest{};
};
ShownWindow shown_window(const WindowRect &window, const VideoShape &video, const DesktopSize &desktop,
                         uint32_t align_x, uint32_t align_y);

}  // namespace sorva_gst
