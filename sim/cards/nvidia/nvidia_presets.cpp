// SPDX-License-Identifier: LGPL-2.1-or-later
// sim:nvidia, sim:geforce6, sim:tnt and sim:riva128: the standard PC with a
// virtual NVIDIA card in its display slot.
#include "sim/cards/nvidia/nvidia_presets.h"

#include "sim/cards/nvidia/nvidia_card.h"
#include "sim/presets/presets.h"
#include "sim/presets/standard_pc.h"

namespace sorva::sim {

namespace {

// Offers ready-made machines, each a standard PC with one NVIDIA card added. Each preset pairs a
// name and a text with an instance of one function template, so the card's parameters are fixed at
// compile time and only the overrides arrive at run time.
constexpr uint16_t vendor_nvidia = 0x10DE;
constexpr uint16_t vendor_nvidia_sgs = 0x12D2;

template <uint16_t Vendor, uint16_t Chip, uint32_t VramMib, unsigned Width, unsigned Height,
          unsigned Bpp>
MachineDescription with_card(const Overrides &overrides)
{
    // Overrides go in before the card joins the machine, because push_back stores a copy.
    MachineDescription pc = standard_pc();
    CardDescription card = nvidia_card_description(Vendor, Chip, VramMib, DesktopMode{Width, Height, Bpp});
    apply_card_overrides(card, overrides);
    pc.cards.push_back(card);
    return pc;
}

}  // namespace

CardDescription nvidia_card_description(uint16_t vendor, uint16_t chip, uint32_t vram_mib,
                                        DesktopMode mode)
{
    CardDescription card;
    // Holds the factory rather than a card, so the description can still change before a model is
    // built from it.
    card.model = make_nvidia_card;
    card.vendor = vendor;
    card.chip = chip;
    card.register_base = 0xFD000000;
    card.vram_base = 0x80000000;
    // MiB to bytes: 32 becomes 0x2000000. From 4096 up the shift overflows 32 bits, and 4096
    // itself gives 0, which the card's constructor refuses.
    card.vram_size = vram_mib << 20;
    card.mode = mode;
    return card;
}

std::vector<Preset> nvidia_presets()
{
    // The texts repeat the template arguments by hand, so change both together.
    return {
        {"sim:nvidia", "GeForce2 MX (10DE:0110), 32 MiB, 1024x768 at 32 bpp",
         with_card<vendor_nvidia, 0x0110, 32, 1024, 768, 32>},
        {"sim:geforce6", "GeForce 6800 Ultra (10DE:0040), 64 MiB, 1280x1024 at 32 bpp",
         with_card<vendor_nvidia, 0x0040, 64, 1280, 1024, 32>},
        {"sim:tnt", "RIVA TNT (10DE:0020), 16 MiB, 800x600 at 16 bpp",
         with_card<vendor_nvidia, 0x0020, 16, 800, 600, 16>},
        {"sim:riva128", "RIVA 128 (12D2:0018), 4 MiB, 640x480 at 16 bpp",
         with_card<vendor_nvidia_sgs, 0x0018, 4, 640, 480, 16>},
    };
}

}  // namespace sorva::sim
