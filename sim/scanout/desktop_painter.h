/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The desktop a virtual card shows before any client draws: a gradient
// under a 64-pixel grid, with the mode ("1280x1024x32") written in its top
// left corner and a magenta panel in the lower right, the colour a video
// player paints where a colour-keyed overlay is to show.  Stored in the
// desktop's own depth at the CRTC's start and line length, so that what a
// driver reads back and what the screen shows agree.
#pragma once

#include "sim/address_space.h"
#include "sim/scanout/rgb_image.h"
#include "sim/screen_state.h"

namespace sorva::sim {

void paint_desktop(const DesktopView &desktop, MemorySpan vram);

// The panel: columns left to right - 1 and lines top to bottom - 1.
struct KeyPanel {
    unsigned left, top, right, bottom;
};
KeyPanel key_panel(const DesktopView &desktop);
constexpr Rgb key_panel_colour{255, 0, 255};

}  // namespace sorva::sim
