/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The virtual NVIDIA cards of the presets, for tests that build their own
// machines around one.
#pragma once

#include <cstdint>

#include "sim/description.h"

namespace sorva::sim {

// A card in the standard PC's display slot, its registers at 0xFD000000 and
// its video memory at 0x80000000.
CardDescription nvidia_card_description(uint16_t vendor, uint16_t chip, uint32_t vram_mib,
                                        DesktopMode mode);

}  // namespace sorva::sim
