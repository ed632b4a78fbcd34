/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The virtual Radeon cards of the presets, for tests that build their own
// machines around one.
#pragma once

#include <cstdint>

#include "sim/description.h"

namespace sorva::sim {

// A card of vendor 0x1002 in the standard PC's display slot, its registers
// at 0xFD000000 and its video memory at 0x80000000, a CRT on its first port.
CardDescription radeon_card_description(uint16_t chip, uint32_t vram_mib, DesktopMode mode);

}  // namespace sorva::sim
