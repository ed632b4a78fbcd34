/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The simulated PCI bus: configuration spaces at (bus, device, function), in
// any topology a description sets up.  Absent functions read all ones.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "sim/config_space.h"

namespace sorva::sim {

struct PciAddress {
    unsigned bus = 0;       // 0-255
    unsigned device = 0;    // 0-31
    unsigned function = 0;  // 0-7

    bool operator<(const PciAddress &other) const
    {
        return std::tie(bus, device, function) < std::tie(other.bus, other.device, other.function);
    }
    bool operator==(const PciAddress &other) const
    {
        return bus == other.bus && device == other.device && function == other.function;
    }
};

class PciBus {
public:
    // Throws SimError (bad_description) for a position out of range or taken.
    void add_function(PciAddress at, const ConfigSpace &config);

    // One configuration read as the host service sees it: devfn is
    // (device << 3) | function, reg a multiple of 4 below 256.  Every call
    // counts; nullopt for a malformed register offset.
    std::optional<uint32_t> read32(unsigned bus, unsigned devfn, unsigned reg);

    // The function at a position, or nullptr; for card models and tests.
    ConfigSpace *function(PciAddress at);

    uint64_t read_count() const { return reads_; }
    void reset_read_count() { reads_ = 0; }

private:
    std::map<PciAddress, ConfigSpace> functions_;
    // The functions of each bus that has any, by devfn.
    using BusSlots = std::array<ConfigSpace *, 256>;
    std::array<std::unique_ptr<BusSlots>, 256> slots_;
    uint64_t reads_ = 0;
};

}  // namespace sorva::sim
