// Desktops as the painter left them, kept for the next machine that shows
// the same one: a test suite or a fuzzer builds hundreds of machines in a
// handful of modes, and copying rows is much cheaper than painting them.
#pragma once

#include "sim/address_space.h"
#include "sim/screen_state.h"

namespace sorva::sim {

// Copies a desktop kept before into video memory; false when none is kept
// for this desktop and this much video memory.
bool copy_painted_desktop(const DesktopView &desktop, MemorySpan vram);

// Keeps the rows of a desktop just painted into video memory, forgetting
// the one least recently used when full.
void keep_painted_desktop(const DesktopView &desktop, MemorySpan vram);

}  // namespace sorva::sim
