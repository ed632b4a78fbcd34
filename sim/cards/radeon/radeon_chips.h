/* SPDX-License-Identifier: LGPL-2.1-or-later */
// What the virtual Radeon card needs to know about the chip it is: its
// generation, whether it has a second CRTC, whether it is an integrated chip
// sharing system memory, how it reports its memory size and where its
// overlay window starts.  The model's own list, kept apart from any driver's.
#pragma once

#include <cstdint>
#include <string>

namespace sorva::sim {

// How CONFIG_MEMSIZE reports the video memory.
enum class MemsizeReport {
    bytes,            // the size in bytes
    zero,             // always 0 (early Mobility M6 boards)
    quarter_less_1m,  // size / 4 - 1 MiB (RS482 Xpress 200)
};

struct RadeonChip {
    std::string family;  // "R100", "RV280", ..., "unknown"
    bool second_crtc = false;
    bool igp = false;
    MemsizeReport memsize = MemsizeReport::bytes;
    // The first generations place the overlay window 8 pixels left of the
    // coordinates in OV0_Y_X_START/END.
    unsigned overlay_x_shift = 0;
};

// The chip of a device id of vendor 0x1002; ids the model does not list get
// family "unknown": one CRTC, not integrated, size in bytes, no shift.
RadeonChip radeon_chip(uint16_t device);

}  // namespace sorva::sim
