/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The plain description a machine is built from: the PCI functions that are
// only configuration space (bridges, network cards, ...), the display cards
// with their models, and the host-service fault knobs.  Presets fill one in;
// tests build their own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/config_space.h"
#include "sim/pci_bus.h"

namespace sorva::sim {

class CardModel;
struct CardDescription;

// Builds the model of one card; the model adds its function and regions to
// the machine when it is plugged in (card_model.h).
using CardModelFactory = std::unique_ptr<CardModel> (*)(const CardDescription &card);

struct DesktopMode {
    unsigned width = 1024;
    unsigned height = 768;
    unsigned bits_per_pixel = 16;  // 8, 15, 16, 24 or 32

    bool operator==(const DesktopMode &other) const
    {
        return width == other.width && height == other.height &&
               bits_per_pixel == other.bits_per_pixel;
    }
};

// What a card's display ports drive.
enum class MonitorKind { none, crt, lcd, dfp, ctv, stv };

struct Monitors {
    MonitorKind first = MonitorKind::crt;    // the CRT port
    MonitorKind second = MonitorKind::none;  // the DVI port of a chip with two CRTCs
};

// A named misbehaviour ("vsync-missing", "engine-busy" = 3 from --fault
// engine-busy=3); a set holds each name once.
struct FaultSetting {
    FaultSetting(std::string fault_name, std::optional<uint32_t> fault_count = std::nullopt)
        : name(std::move(fault_name)), count(fault_count)
    {
    }
    FaultSetting(const char *fault_name) : FaultSetting(std::string(fault_name)) {}

    bool operator<(const FaultSetting &other) const { return name < other.name; }

    std::string name;
    std::optional<uint32_t> count;
};

// A fault name --fault knows, for parsers and listings.
struct FaultKnob {
    const char *name;     // "engine-busy"
    const char *value;    // what =N stands for ("" when the knob takes none)
    bool value_required;  // NAME alone is refused
    const char *summary;  // one line for listings
};

struct CardDescription {
    CardModelFactory model = nullptr;
    PciAddress position{1, 0, 0};
    uint16_t vendor = 0;
    uint16_t chip = 0;               // PCI device id
    uint16_t command = 0x0007;       // I/O, memory and bus-master decoding on
    uint32_t register_base = 0;      // physical start of the register aperture
    uint32_t vram_base = 0;          // physical start of video memory
    uint32_t vram_size = 0;          // bytes
    DesktopMode mode;                // the desktop the card shows at start
    Monitors monitors;
    // Register values at start, by aperture offset, over the model's own
    // power-on values (32-bit registers; 8-bit ports by their byte offset).
    std::map<uint32_t, uint32_t> registers;
    // Named misbehaviours.  Each family documents the names it knows and
    // refuses others.
    std::set<FaultSetting> faults;
    // False leaves video memory all zeros at start: for a harness that
    // builds a machine per input and never looks at the screen.
    bool desktop_painted = true;
};

struct FunctionDescription {
    PciAddress at;
    ConfigSpace config;
};

// Faults of the host services; zero values mean none.
struct HostFaults {
    int config_open_error = 0;    // pci_open fails with this errno value
    int map_open_error = 0;       // map_open fails with this code
    int map_request_error = 0;    // every linear-address request fails with this code
    bool shared_alloc_fails = false;  // alloc_shared gives NULL
};

struct MachineDescription {
    std::vector<FunctionDescription> functions;
    std::vector<CardDescription> cards;
    HostFaults faults;
};

}  // namespace sorva::sim
