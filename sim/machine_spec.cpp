// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/machine_spec.h"

#include <cctype>

#include "sim/overrides.h"
#include "sim/presets/presets.h"

namespace sorva::sim {

namespace {

// Splits a text at blanks into a preset and its overrides, then has the overrides parsed and the
// preset built from them. A blank text gives an empty MachineSpec, which names_a_preset lets a
// caller detect beforehand.
bool blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

bool names_a_preset(std::string_view text)
{
    for (const char c : text)
        if (!blank(c))
            return true;
    return false;
}

MachineSpec split_machine_spec(std::string_view text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        if (blank(text[at])) {
            ++at;
            continue;
        }
        // In "sim:radeon --vram 64" the first word runs from 0 to 10; the blank at 10 is skipped
        // and the next word starts at 11.
        size_t end = at;
        while (end < text.size() && !blank(text[end]))
            ++end;
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    MachineSpec spec;
    if (!words.empty()) {
        spec.preset = std::move(words.front());
        spec.overrides.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    }
    return spec;
}

MachineDescription describe_machine(const MachineSpec &spec)
{
    return build_preset(spec.preset, parse_overrides(spec.overrides));
}

}  // namespace sorva::sim
