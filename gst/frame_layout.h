// Where the planes of a frame lie inside one of the driver's frame buffers,
// by the rule every client paints by: the line pitch is the line length in
// bytes (the width times 1 for planar formats and Y800, 4 for the 32-bit
// RGB formats, 2 for the rest) rounded up to the driver's Y alignment
// (dest.pitch.y), and a chroma plane's pitch is that pitch shifted right by
// its subsampling (half for 4:2:0, a quarter for 4:1:0).  The planes start
// at offset.y, offset.u and offset.v of the frame buffer.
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

// The layout of a configured playback; count is 0 for a format it does not know.
FrameLayout frame_layout(const sorva_playback_s &play);

// Empty, or why the layout does not fit the driver's frame_size (nothing
// would then be written outside a frame buffer).
std::string layout_misfit(const FrameLayout &layout, const sorva_playback_s &play);

}  // namespace sorva_gst
