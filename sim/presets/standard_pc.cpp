// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/presets/standard_pc.h"

namespace sorva::sim {

namespace {

constexpr uint16_t intel = 0x8086;
constexpr uint16_t realtek = 0x10EC;
constexpr uint16_t ensoniq = 0x1274;

FunctionDescription function(unsigned bus, unsigned device, unsigned fn, const ConfigSpace &config)
{
    return FunctionDescription{PciAddress{bus, device, fn}, config};
}

ConfigSpace with_bars(ConfigSpace config, uint32_t bar0, uint32_t bar1, uint32_t rom)
{
    config.set_bar(0, bar0);
    config.set_bar(1, bar1);
    config.write32(0x30, rom);
    return config;
}

ConfigSpace first_of_several(ConfigSpace config)
{
    config.set_multi_function();
    return config;
}

}  // namespace

MachineDescription standard_pc()
{
    MachineDescription pc;
    pc.functions = {
        function(0, 0x00, 0, host_bridge_config(intel, 0x29C0)),
        // Root port of the display slot: bus 1, empty unless a card is added.
        function(0, 0x01, 0, pci_bridge_config(intel, 0x29C1, 0, 1, 1)),
        // Gigabit network card: a memory and an I/O range, an option ROM.
        function(0, 0x02, 0,
                 with_bars(endpoint_config(intel, 0x100E, 0x020000, 0x0007), 0xFEBC0000,
                           0x0000C001, 0xFEB80000)),
        // A root port left unconfigured (secondary bus 0) adds no bus.
        function(0, 0x1C, 0, pci_bridge_config(intel, 0x2940, 0, 0, 0)),
        // USB: three UHCI functions and, behind a gap, the EHCI one at .7.
        function(0, 0x1D, 0, first_of_several(endpoint_config(intel, 0x2934, 0x0C0300, 0x0005))),
        function(0, 0x1D, 1, endpoint_config(intel, 0x2935, 0x0C0300, 0x0005)),
        function(0, 0x1D, 2, endpoint_config(intel, 0x2936, 0x0C0300, 0x0005)),
        function(0, 0x1D, 7, with_bars(endpoint_config(intel, 0x293A, 0x0C0320, 0x0006),
                                       0xFEBD1000, 0, 0)),
        // Subtractive-decode bridge to the legacy PCI bus 2.
        function(0, 0x1E, 0, [] {
            ConfigSpace bridge = pci_bridge_config(intel, 0x244E, 0, 2, 2);
            bridge.write8(0x09, 0x01);
            return bridge;
        }()),
        // LPC bridge, then SATA and SMBus behind a gap at function 1.
        function(0, 0x1F, 0, first_of_several(endpoint_config(intel, 0x2918, 0x060100, 0x0007))),
        function(0, 0x1F, 2, endpoint_config(intel, 0x2922, 0x010601, 0x0007)),
        function(0, 0x1F, 3, endpoint_config(intel, 0x2930, 0x0C0500, 0x0003)),
        // Bus 2: a second network card and a sound card.
        function(2, 0x01, 0,
                 with_bars(endpoint_config(realtek, 0x8139, 0x020000, 0x0007), 0x0000D001,
                           0xFE900000, 0)),
        function(2, 0x02, 0,
                 with_bars(endpoint_config(ensoniq, 0x1371, 0x040100, 0x0005), 0x0000D101, 0, 0)),
    };
    return pc;
}

}  // namespace sorva::sim
