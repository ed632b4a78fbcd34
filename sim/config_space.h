/* SPDX-License-Identifier: LGPL-2.1-or-later */
// One PCI function's 256-byte configuration space, little-endian as on the
// bus, plus builders for the common header layouts.
#pragma once

#include <array>
#include <cstdint>

namespace sorva::sim {

class ConfigSpace {
public:
    static constexpr unsigned size = 256;

    // Offsets wrap at 256: every access stays inside the space.
    uint8_t read8(unsigned offset) const;
    uint16_t read16(unsigned offset) const;
    uint32_t read32(unsigned offset) const;
    void write8(unsigned offset, uint8_t value);
    void write16(unsigned offset, uint16_t value);
    void write32(unsigned offset, uint32_t value);

    // Base address register index (0-5) at 0x10 + 4 * index.
    void set_bar(unsigned index, uint32_t value);
    // Sets bit 7 of the header type: the device has more functions.
    void set_multi_function();

private:
    std::array<uint8_t, size> bytes_{};
};

// class_code is base class << 16 | sub-class << 8 | programming interface.
ConfigSpace endpoint_config(uint16_t vendor, uint16_t device, uint32_t class_code,
                            uint16_t command);
ConfigSpace host_bridge_config(uint16_t vendor, uint16_t device);
// A PCI-to-PCI bridge (header type 1) with its bus numbers at 0x18-0x1A.
ConfigSpace pci_bridge_config(uint16_t vendor, uint16_t device, uint8_t primary_bus,
                              uint8_t secondary_bus, uint8_t subordinate_bus);

}  // namespace sorva::sim
