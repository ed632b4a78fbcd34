/* SPDX-License-Identifier: LGPL-2.1-or-later */
// GStreamer's videobalance as the reference for picture controls: a packed
// YUY2 frame through the element with its four settings, the result in
// YUY2 again, so that the colour conversion stays libswscale's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorva::reference {

struct Balance {
    double brightness = 0;  // -1 .. 1, added to luma in full-scale units
    double contrast = 1;    // 0 .. 2, luma scaled about black
    double saturation = 1;  // 0 .. 2
    double hue = 0;         // -1 .. 1, a half turn each way
};

// The YUY2 frame (width even, lines width * 2 bytes apart) through
// videobalance.  Empty, with why in *failure, when GStreamer or the element
// is not there or the pipeline fails; every wait is bounded.
std::vector<uint8_t> balanced_yuy2(const std::vector<uint8_t> &frame, unsigned width, unsigned height,
                                   const Balance &balance, std::string *failure);

}  // namespace sorva::reference
