/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Where the planes of a frame lie inside one of the driver's frame buffers,
// as the library gives them (svlGetFramePlanes), with the component each
// holds.
#pragma once

#include <cstdint>
#include <string>

#include <sorva/types.h>

namespace sorva_gst {

struct PlaneLayout {
    uint32_t offset = 0;     // from the start of the frame buffer
    uint32_t pitch = 0;      // bytes from one line to the next
    uint32_t row_bytes = 0;  // bytes of picture in a line
    uint32_t rows = 0;
    int component = -1;      // the Y, U or V component; -1: the whole packed picture
};

struct FrameLayout {
    PlaneLayout planes[3];
    unsigned count = 0;
};

// The layout of a configured playback; count is 0 for a format the library
// does not know.
FrameLayout frame_layout(const sorva_playback_s &play);

// Empty, or why the layout does not fit the driver's frame_size (nothing
// would then be written outside a frame buffer).
std::string layout_misfit(const FrameLayout &layout, const sorva_playback_s &play);

}  // namespace sorva_gst
