// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/frame_layout.h"

#include <sorva/sorva.h>

namespace sorva_gst {

// Turns the library's plane description into the layout that copy_frame reads, and checks that it
// fits one frame buffer. A count of 0 passes through here and is reported by layout_misfit.
FrameLayout frame_layout(const sorva_playback_s &play)
{
    FrameLayout layout;
    sorva_plane_s planes[3];
    layout.count = svlGetFramePlanes(&play, planes);
    for (unsigned i = 0; i < layout.count; ++i)
        layout.planes[i] = {planes[i].offset, planes[i].pitch, planes[i].line_bytes, planes[i].lines,
                            layout.count == 1 ? -1 : static_cast<int>(i)};
    return layout;
}

// Describes the first plane that does not fit; empty text means all do.
std::string layout_misfit(const FrameLayout &layout, const sorva_playback_s &play)
{
    if (layout.count == 0)
        return "no frame layout is known for this format";
    for (unsigned i = 0; i < layout.count; ++i) {
        const PlaneLayout &p = layout.planes[i];
        if (p.rows == 0 || p.row_bytes == 0)
            continue;
        // The last row needs only its row_bytes: offset 0, 48 rows, pitch 128 and 100 bytes end at
        // 47 * 128 + 100 = 6116.
        const uint64_t end = uint64_t{p.offset} + uint64_t{p.rows - 1} * p.pitch + p.row_bytes;
        if (end > play.frame_size)
            return "plane " + std::to_string(i) + " ends at byte " + std::to_string(end) +
                   ", past the frame buffer of " + std::to_string(play.frame_size) + " bytes";
    }
    return "";
}

}  // namespace sorva_gst
