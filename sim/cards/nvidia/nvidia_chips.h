/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Which generation of NVIDIA chip a PCI device id names, as the virtual
// card needs it to lay out its registers.
#pragma once

#include <cstdint>
#include <vector>

namespace sorva::sim {

// 0x03 (RIVA 128), 0x04 (RIVA TNT), 0x10, 0x20, 0x30 or 0x40 (GeForce 256
// to GeForce 7); 0 for an id the model does not know.
unsigned nvidia_architecture(uint16_t chip);

struct NvidiaChip {
    uint16_t chip;
    unsigned architecture;
};

// Every device id the model knows, with its generation.
std::vector<NvidiaChip> nvidia_chips();

}  // namespace sorva::sim
