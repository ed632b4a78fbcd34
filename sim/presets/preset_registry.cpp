// SPDX-License-Identifier: LGPL-2.1-or-later
#include <algorithm>

#include "sim/presets/presets.h"
#include "sim/sim_error.h"

namespace sorva::sim {

// Each card family defines its presets in its own file; declare its
// function here and list it in families.
std::vector<Preset> none_presets();
std::vector<Preset> nvidia_presets();
std::vector<Preset> radeon_presets();

namespace {

using PresetFamily = std::vector<Preset> (*)();

// The order here is the order of presets() and of the names in the unknown-preset error.
constexpr PresetFamily families[] = {
    none_presets,
    nvidia_presets,
    radeon_presets,
};

}  // namespace

const std::vector<Preset> &presets()
{
    // Joined on the first call and kept until the program ends, so references to the list and its
    // presets stay valid.
    static const std::vector<Preset> all = [] {
        std::vector<Preset> joined;
        for (const PresetFamily family : families)
            for (Preset &preset : family())
                joined.push_back(std::move(preset));
        return joined;
    }();
    return all;
}

// Card overrides are left to the preset's own build, which may refuse them, as sim:none does; host
// faults are added here afterwards, so a build need not handle them.
MachineDescription build_preset(std::string_view name, const Overrides &overrides)
{
    const auto &known = presets();
    // The match is exact, prefix and case included; were a name listed twice, the first would win.
    const auto found = std::find_if(known.begin(), known.end(),
                                    [&](const Preset &preset) { return preset.name == name; });
    if (found == known.end()) {
        // For the name "x" the text starts: unknown machine "x" (presets: sim:none
        std::string text = "unknown machine \"" + std::string(name) + "\" (presets:";
        for (const Preset &preset : known)
            text += " " + preset.name;
        throw SimError(SimErrorCode::unknown_preset, text + ")");
    }
    MachineDescription machine = found->build(overrides);
    apply_host_overrides(machine, overrides);
    return machine;
}

}  // namespace sorva::sim
