// SPDX-License-Identifier: LGPL-2.1-or-later
// sim:radeon and the other Radeon machines: the standard PC with a virtual
// Radeon card; sim:both with the GeForce2 of sim:nvidia beside it.
#include "sim/cards/radeon/radeon_presets.h"

#include "sim/cards/nvidia/nvidia_presets.h"
#include "sim/cards/radeon/radeon_card.h"
#include "sim/cards/radeon/radeon_chips.h"
#include "sim/presets/presets.h"
#include "sim/presets/standard_pc.h"

namespace sorva::sim {

namespace {

constexpr uint16_t ati = 0x1002;
constexpr uint32_t mib = 0x100000;

// Integrated chips (by the model's chip list, so also under --chip) take
// their video memory from the top of a 1 GiB PC's system memory.
constexpr uint32_t system_memory_top = 0x40000000;

struct RadeonSetup {
    uint16_t chip;
    uint32_t vram_mib;
    DesktopMode mode;
    Monitors monitors;
};

CardDescription card_of(const RadeonSetup &setup, const Overrides &overrides)
{
    CardDescription card = radeon_card_description(setup.chip, setup.vram_mib, setup.mode);
    card.monitors = setup.monitors;
    apply_card_overrides(card, overrides);
    if (radeon_chip(card.chip).igp)
        card.vram_base = system_memory_top - card.vram_size;
    return card;
}

template <const RadeonSetup &Setup>
MachineDescription with_card(const Overrides &overrides)
{
    MachineDescription pc = standard_pc();
    pc.cards.push_back(card_of(Setup, overrides));
    return pc;
}

constexpr Monitors crt{MonitorKind::crt, MonitorKind::none};

constexpr RadeonSetup radeon{0x5144, 32, {1280, 1024, 32}, crt};
constexpr RadeonSetup radeon9200{0x5961, 64, {1024, 768, 16}, crt};
constexpr RadeonSetup radeon9800{0x4E4A, 128, {1600, 1200, 32}, {MonitorKind::crt, MonitorKind::dfp}};
constexpr RadeonSetup igp{0x5834, 32, {1024, 768, 32}, crt};
constexpr RadeonSetup mobility_m6{0x4C59, 8, {1024, 768, 16}, {MonitorKind::lcd, MonitorKind::none}};
constexpr RadeonSetup xpress200{0x5974, 64, {1280, 1024, 32}, crt};

// The Radeon sits on the legacy PCI bus behind the GeForce2's slot, so the
// scan meets the NVIDIA card first; the overrides go to the Radeon.
MachineDescription both(const Overrides &overrides)
{
    MachineDescription pc = standard_pc();
    pc.cards.push_back(nvidia_card_description(0x10DE, 0x0110, 32, DesktopMode{1024, 768, 32}));
    CardDescription card = card_of(radeon, overrides);
    card.position = PciAddress{2, 0x03, 0};
    card.register_base = 0xFE000000;
    card.vram_base = 0xC0000000;
    pc.cards.push_back(card);
    return pc;
}

}  // namespace

CardDescription radeon_card_description(uint16_t chip, uint32_t vram_mib, DesktopMode mode)
{
    CardDescription card;
    card.model = make_radeon_card;
    card.vendor = ati;
    card.chip = chip;
    card.register_base = 0xFD000000;
    card.vram_base = 0x80000000;
    card.vram_size = vram_mib * mib;
    card.mode = mode;
    return card;
}

std::vector<Preset> radeon_presets()
{
    return {
        {"sim:radeon", "Radeon 7200, R100 (1002:5144), 32 MiB, 1280x1024 at 32 bpp, CRT",
         with_card<radeon>},
        {"sim:radeon9200", "Radeon 9200, RV280 (1002:5961), 64 MiB, 1024x768 at 16 bpp, CRT",
         with_card<radeon9200>},
        {"sim:radeon9800", "Radeon 9800 XT, R360 (1002:4E4A), 128 MiB, 1600x1200 at 32 bpp, CRT and DFP",
         with_card<radeon9800>},
        {"sim:igp", "Radeon 9100 IGP, RS300 (1002:5834), 32 MiB of system memory, 1024x768 at 32 bpp, CRT",
         with_card<igp>},
        {"sim:mobility-m6", "Mobility M6 (1002:4C59), 8 MiB reported as 0, 1024x768 at 16 bpp, LCD",
         with_card<mobility_m6>},
        {"sim:xpress200", "Xpress 200, RS482 (1002:5974), 64 MiB of system memory, 1280x1024 at 32 bpp, CRT",
         with_card<xpress200>},
        {"sim:both", "the GeForce2 of sim:nvidia, then the Radeon of sim:radeon on bus 2", both},
    };
}

}  // namespace sorva::sim
