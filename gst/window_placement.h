// The overlay window on the desktop: where the properties put it, or, in
// full screen, the video scaled to the desktop keeping its display aspect
// ratio and centred.
#pragma once

#include <cstdint>
#include <optional>

#include <sorva/types.h>

namespace sorva_gst {

struct WindowRequest {
    uint32_t x = 0, y = 0;
    uint32_t width = 0, height = 0;  // 0: the video's own
    bool fullscreen = false;
};

struct VideoShape {
    uint32_t width = 0, height = 0;
    int par_n = 1, par_d = 1;  // pixel aspect ratio
};

struct DesktopSize {
    uint32_t width = 0, height = 0;
};

// The window's rectangle; fullscreen needs the desktop's size.
sorva_rect_s place_window(const WindowRequest &request, const VideoShape &video, const DesktopSize &desktop);

}  // namespace sorva_gst
