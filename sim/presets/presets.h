/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Named presets: each builds a machine description from overrides.
//
// A card family keeps its presets in its own file, as a function returning
// them (e.g. std::vector<Preset> nvidia_presets()), and lists that function
// with one line in preset_registry.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/description.h"
#include "sim/overrides.h"

namespace sorva::sim {

struct Preset {
    std::string name;     // "sim:none"
    std::string summary;  // one line for listings
    MachineDescription (*build)(const Overrides &overrides);
};

// Every preset of every family, in registry order.
const std::vector<Preset> &presets();

// Throws SimError (unknown_preset) naming the known presets, or what the
// preset's build throws.
MachineDescription build_preset(std::string_view name, const Overrides &overrides);

}  // namespace sorva::sim
