/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A card's video memory as a person checks it when frames tear or paint over
// the desktop: the desktop the CRTC scans out, the frames the driver laid
// out with their planes, the bytes the overlay fetches for the frame it
// shows, and every place where two of them that should not share memory do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sorva/types.h>

#include "sim/screen_state.h"

namespace sorvactl {

enum class MapKind { desktop, driver_area, frame, plane, fetch, overlap };

struct MapRegion {
    MapKind kind;
    std::string label;   // "frame 1", "frame 0 Y plane"
    uint32_t start = 0;  // byte offset in video memory
    uint32_t size = 0;   // bytes
    uint32_t pitch = 0;  // bytes from one line to the next (0: not lines)
};

struct MemoryMap {
    uint32_t vram_size = 0;
    std::vector<MapRegion> regions;
};

// The driver's layout as the client received it, and where its frame
// address (dga_addr) lies in video memory.
struct DriverLayout {
    const sorva_playback_s *play = nullptr;  // nullptr: no layout was made
    uint32_t frames_offset = 0;
};

// Regions in the order drawn: the desktop, the driver's frame area, the
// frames, their planes, the fetch window, then the overlaps (a frame over
// the desktop or another frame, a fetch reaching past the frame it shows).
MemoryMap build_memory_map(const sorva::sim::ScreenState &screen, uint32_t vram_size, const DriverLayout &layout);

// The map as an SVG picture: one bar per kind, to scale, each region a
// rectangle with its addresses in a <title> and in data-start, data-size
// (and data-pitch) attributes; overlaps in red.
std::string memory_map_svg(const MemoryMap &map, const std::string &caption);

}  // namespace sorvactl
