// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/pci_bus.h"

#include <cstdio>

#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

std::string position_text(PciAddress at)
{
    // Callers pass a range-checked position, so the text stays short: bus 0, device 0x1F, function
    // 3 gives "00:1f.3".
    char text[32];
    std::snprintf(text, sizeof text, "%02x:%02x.%x", at.bus, at.device, at.function);
    return text;
}

}  // namespace

// The map owns the copy of config and slots_ only points into it. Map nodes do not move, so those
// pointers hold as more functions are added.
void PciBus::add_function(PciAddress at, const ConfigSpace &config)
{
    // Must come before the slot indexing below: the largest position, 31 << 3 | 7, is 255, the
    // last entry of BusSlots.
    if (at.bus > 255 || at.device > 31 || at.function > 7)
        throw SimError(SimErrorCode::bad_description,
                       "no PCI position " + std::to_string(at.bus) + ":" +
                           std::to_string(at.device) + "." + std::to_string(at.function));
    if (!functions_.emplace(at, config).second)
        throw SimError(SimErrorCode::bad_description,
                       "two PCI functions at " + position_text(at));
    auto &bus = slots_[at.bus];
    if (!bus)
        bus = std::make_unique<BusSlots>();
    (*bus)[at.device << 3 | at.function] = &functions_.find(at)->second;
}

std::optional<uint32_t> PciBus::read32(unsigned bus, unsigned devfn, unsigned reg)
{
    ++reads_;
    if (reg % 4 != 0 || reg >= ConfigSpace::size)
        return std::nullopt;
    // A driver's scan reads every slot: each is found without a search.
    ConfigSpace *config = bus <= 255 && devfn <= 255 && slots_[bus] ? (*slots_[bus])[devfn] : nullptr;
    // A bus or devfn above 255 also reads all ones; the range tests come first so that neither
    // array is indexed past its end.
    return config ? config->read32(reg) : 0xFFFFFFFFu;
}

// Gives the same object read32 reads, so changes made through it show in later reads; the lookup
// itself is not counted.
ConfigSpace *PciBus::function(PciAddress at)
{
    const auto found = functions_.find(at);
    return found == functions_.end() ? nullptr : &found->second;
}

}  // namespace sorva::sim
