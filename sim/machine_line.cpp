// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/machine_line.h"

#include <cctype>

#include "sim/overrides.h"
#include "sim/presets/presets.h"

namespace sorva::sim {

namespace {

// Turns a text such as "sim:radeon --vram 64" into words, and those into a machine description.
// Splitting judges nothing: whatever comes first is taken as the preset, and errors surface only
// in describe_machine.
bool blank(char c)
{
    // The cast matters where char is signed: isspace is undefined for negative values other than
    // EOF.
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

MachineLine split_machine_line(std::string_view text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        if (blank(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !blank(text[end]))
            ++end;
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    MachineLine line;
    // A blank text yields no words, and front() on an empty vector would be undefined.
    if (!words.empty()) {
        line.preset = std::move(words.front());
        line.overrides.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    }
    return line;
}

MachineDescription describe_machine(const MachineLine &line)
{
    return build_preset(line.preset, parse_overrides(line.overrides));
}

}  // namespace sorva::sim
