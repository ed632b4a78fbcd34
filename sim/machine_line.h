/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The line that names a machine: a preset and the overrides of it, as words
// ({"sim:radeon", "--vram", "64"}: sorvactl's command line, the C API's
// arguments) or as one text of blank-separated words ("sim:radeon --vram 64":
// a media element's property).  Read here, the one place, for every caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/description.h"

namespace sorva::sim {

struct MachineLine {
    std::string preset;                  // "sim:radeon"; empty for a blank text
    std::vector<std::string> overrides;  // in order, as given
};

// Whether text holds a word, the preset, rather than blanks only.
bool names_a_preset(std::string_view text);

// Splits text at blanks (spaces, tabs, line breaks): the first word is the
// preset, the others its overrides.
MachineLine split_machine_line(std::string_view text);

// The machine a line names.  Throws SimError: unknown_preset,
// bad_override (an override parse_overrides refuses, or one the preset
// cannot take), bad_description.
MachineDescription describe_machine(const MachineLine &line);

}  // namespace sorva::sim
