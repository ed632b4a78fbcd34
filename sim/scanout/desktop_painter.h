// The desktop a virtual card shows before any client draws: a gradient
// under a 64-pixel grid, with the mode ("1280x1024x32") written in its top
// left corner, stored in the desktop's own depth at the CRTC's start and
// line length, so that what a driver reads back and what the screen shows
// agree.
#pragma once

#include "sim/address_space.h"
#include "sim/screen_state.h"

namespace sorva::sim {

void paint_desktop(const DesktopView &desktop, MemorySpan vram);

}  // namespace sorva::sim
