/*
 * Splits the text at white space: the first word is the preset, the rest are overrides. Blank text
 * leaves both empty.
 */
#include "gst/machine_spec.h"

#include <sstream>

namespace sorva_gst {

MachineSpec parse_machine(const std::string &text)
{
    MachineSpec spec;
    std::istringstream words(text);
    std::string word;
    if (words >> word)
        spec.preset = word;
    while (words >> word)
        spec.overrides.push_back(word);
    return spec;
}

}  // namespace sorva_gst
