// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/config_space.h"

#include "hwaccess/pci_config.h"

namespace sorva::sim {

uint8_t ConfigSpace::read8(unsigned offset) const
{
    // The remainder keeps any offset within the array, so the wider accessors built on this one
    // need no bounds check of their own.
    return bytes_[offset % size];
}

uint16_t ConfigSpace::read16(unsigned offset) const
{
    // Each byte wraps by itself and no alignment is asked for: a read at 0xFF takes its low byte
    // from 0xFF and its high byte from 0x00.
    return static_cast<uint16_t>(read8(offset) | read8(offset + 1) << 8);
}

uint32_t ConfigSpace::read32(unsigned offset) const
{
    // The upper half is widened before the shift, since a uint16_t would be promoted to a signed
    // int and 0x8000 or more would overflow it.
    return static_cast<uint32_t>(read16(offset)) | static_cast<uint32_t>(read16(offset + 2)) << 16;
}

void ConfigSpace::write8(unsigned offset, uint8_t value)
{
    bytes_[offset % size] = value;
}

void ConfigSpace::write16(unsigned offset, uint16_t value)
{
    write8(offset, static_cast<uint8_t>(value));
    write8(offset + 1, static_cast<uint8_t>(value >> 8));
}

void ConfigSpace::write32(unsigned offset, uint32_t value)
{
    write16(offset, static_cast<uint16_t>(value));
    write16(offset + 2, static_cast<uint16_t>(value >> 16));
}

void ConfigSpace::set_bar(unsigned index, uint32_t value)
{
    // An index past the last register wraps to the first ones. The value is stored as given, flag
    // bits included. In a bridge's header, index 2 lands on the bus numbers at 0x18.
    write32(PCI_CFG_BASE_ADDRESS(index % PCI_CFG_BASE_ADDRESS_COUNT), value);
}

void ConfigSpace::set_multi_function()
{
    // The OR keeps the layout code in the low bits, so a bridge's 0x01 becomes 0x81. Call it on a
    // finished header, as header() writes the whole byte.
    write8(PCI_CFG_HEADER_TYPE, static_cast<uint8_t>(read8(PCI_CFG_HEADER_TYPE) | PCI_HEADER_MULTI_FUNCTION));
}

namespace {

ConfigSpace header(uint16_t vendor, uint16_t device, uint32_t class_code, uint16_t command,
                   uint8_t header_type)
{
    ConfigSpace config;
    config.write16(PCI_CFG_VENDOR_ID, vendor);
    config.write16(PCI_CFG_DEVICE_ID, device);
    config.write16(PCI_CFG_COMMAND, command);
    // The class code fills the upper three bytes of this register and the revision below it stays
    // 0: 0x030000 is stored as 0x03000000.
    config.write32(PCI_CFG_CLASS_REVISION, (class_code & 0xFFFFFFu) << 8);
    config.write8(PCI_CFG_HEADER_TYPE, header_type);
    return config;
}

}  // namespace

ConfigSpace endpoint_config(uint16_t vendor, uint16_t device, uint32_t class_code,
                            uint16_t command)
{
    return header(vendor, device, class_code, command, 0x00);
}

ConfigSpace host_bridge_config(uint16_t vendor, uint16_t device)
{
    return header(vendor, device, PCI_CLASS_CODE_HOST_BRIDGE, 0x0006, 0x00);
}

ConfigSpace pci_bridge_config(uint16_t vendor, uint16_t device, uint8_t primary_bus,
                              uint8_t secondary_bus, uint8_t subordinate_bus)
{
    ConfigSpace config = header(vendor, device, PCI_CLASS_CODE_PCI_BRIDGE, 0x0007, PCI_HEADER_TYPE_BRIDGE);
    config.write8(PCI_CFG_PRIMARY_BUS, primary_bus);
    config.write8(PCI_CFG_SECONDARY_BUS, secondary_bus);
    config.write8(PCI_CFG_SUBORDINATE_BUS, subordinate_bus);
    return config;
}

}  // namespace sorva::sim
