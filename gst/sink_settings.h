/* SPDX-License-Identifier: LGPL-2.1-or-later */
// What the element's properties hold, with their defaults.
#pragma once

#include <cstdint>
#include <string>

#include "gst/window_placement.h"

namespace sorva_gst {

constexpr int picture_control_min = -1000;  // the driver's scale, 0 neutral
constexpr int picture_control_max = 1000;
constexpr unsigned default_buffers = 3;
constexpr int colorkey_off = -1;

struct PictureControls {
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    int hue = 0;
};

struct SinkSettings {
    std::string machine;  // empty: the real hardware
    std::string driver;   // empty: the first driver whose probe finds its card
    WindowRequest window;
    unsigned buffers = default_buffers;
    PictureControls picture;
    int colorkey = colorkey_off;  // 0xRRGGBB, or off
    uint32_t deinterlace = 0;     // sorva_interlace_flag bits; 0: as the caps say
    uint32_t deinterlace_pattern = 0;
    std::string screenshot_location;  // empty: none
    std::string trace_location;       // empty: none
};

}  // namespace sorva_gst
