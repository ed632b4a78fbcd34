// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl machines: the virtual machines --machine can name, and the
// faults --fault can give them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "tools/sorvactl/command.h"

namespace sorvactl {

namespace {

// Prints the presets as a table, then two lists of faults, all to standard output, and refuses any
// argument. The presets are walked twice, because the longest name must be known before the first
// line can be padded. Each fault is shown in synopsis notation: the name alone, NAME=value when
// the value is required, NAME[=value] when it may be left out.
std::string knob_text(const sorva::sim::FaultKnob &knob)
{
    std::string text = knob.name;
    if (knob.value[0] != '\0')
        text += knob.value_required ? std::string("=") + knob.value : std::string("[=") + knob.value + "]";
    return text;
}

void list_knobs(const char *heading, const std::vector<sorva::sim::FaultKnob> &knobs)
{
    std::printf("\n%s\n", heading);
    // Names are padded to 26 columns; a longer one is not cut but pushes its summary to the right.
    for (const sorva::sim::FaultKnob &knob : knobs)
        std::printf("  %-26s %s\n", knob_text(knob).c_str(), knob.summary);
}

}  // namespace

int machines_command(const Arguments &args)
{
    if (!args.empty())
        return usage_error(command_named("machines"), "unexpected argument \"" + args.front() + "\"");
    const auto &presets = sorva::sim::presets();
    size_t width = 0;
    for (const sorva::sim::Preset &preset : presets)
        width = std::max(width, preset.name.size());
    for (const sorva::sim::Preset &preset : presets)
        std::printf("%-*s %s\n", static_cast<int>(width), preset.name.c_str(), preset.summary.c_str());
    list_knobs("Card faults (--fault NAME[=N], repeatable; the NVIDIA cards know text-mode only):",
               sorva::sim::card_fault_knobs());
    list_knobs("Host faults, on any machine:", sorva::sim::host_fault_knobs());
    return 0;
}

}  // namespace sorvactl
