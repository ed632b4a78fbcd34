// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/sim/test_card.h"

namespace sorva::sim::fixtures {

// Puts a small card model on a simulated machine and builds the descriptions that tests start
// from. Plugging in comes before any access, because it sets the trace pointer that lock reports
// go through and loads the initial registers. After that each access is logged in seen_, checked
// against the lock and served from the register map.
void TestCard::plug_into(Machine &machine)
{
    ConfigSpace config = display_function_config(card_);
    config.set_bar(0, card_.register_base);
    config.set_bar(1, card_.vram_base | 0x8);
    machine.bus().add_function(card_.position, config);
    machine.address_space().add_register_window(card_.register_base, kApertureSize, *this);
    vram_ = machine.address_space().add_video_memory(card_.vram_base, card_.vram_size);
    trace_ = &machine.trace();
    registers_ = card_.registers;
}

uint32_t TestCard::read(uint32_t offset, unsigned width)
{
    // The map is keyed by exact offset and ignores width. An offset never written reads as 0, and
    // the lookup adds it to the map.
    const uint32_t value = registers_[offset];
    seen_.push_back({offset, width, false, value});
    check_lock(AccessKind::read, offset, width, value);
    return value;
}

void TestCard::write(uint32_t offset, unsigned width, uint32_t value)
{
    seen_.push_back({offset, width, true, value});
    check_lock(AccessKind::write, offset, width, value);
    registers_[offset] = value;
}

void TestCard::check_lock(AccessKind kind, uint32_t offset, unsigned width, uint32_t value)
{
    // The lock only reports and blocks nothing: with the lock byte still 0, a write of 0x57 to
    // 0x6013D5 raises "locked W8 6013D5 57" and is stored all the same.
    if (offset >= kLockedFrom && registers_[kLockOffset] != kUnlockValue)
        trace_->event("locked " + format_access(kind, width, offset, value));
}

std::unique_ptr<CardModel> make_test_card(const CardDescription &card)
{
    return std::make_unique<TestCard>(card);
}

CardDescription test_card_description()
{
    CardDescription card;
    card.model = make_test_card;
    card.vendor = 0x1234;
    card.chip = 0x5678;
    card.register_base = 0xFD000000;
    card.vram_base = 0xE0000000;
    card.vram_size = 8u << 20;
    return card;
}

MachineDescription machine_with_test_card()
{
    MachineDescription description;
    description.functions.push_back({PciAddress{0, 0, 0}, host_bridge_config(0x8086, 0x29C0)});
    description.functions.push_back({PciAddress{0, 1, 0}, pci_bridge_config(0x8086, 0x29C1, 0, 1, 1)});
    description.cards.push_back(test_card_description());
    return description;
}

}  // namespace sorva::sim::fixtures
