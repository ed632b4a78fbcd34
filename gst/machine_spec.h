// The machine property: empty for the real hardware, or a virtual
// machine's preset followed by its overrides, separated by blanks, as
// sorvactl takes them ("sim:radeon --vram 64 --mode 1024x768x32").
#pragma once

#include <string>
#include <vector>

namespace sorva_gst {

struct MachineSpec {
    std::string preset;                  // empty: the real hardware
    std::vector<std::string> overrides;  // in order, as given
};

MachineSpec parse_machine(const std::string &text);

}  // namespace sorva_gst
