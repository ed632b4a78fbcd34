// The access trace that the commands running a client on a machine write
// for --trace.
#pragma once

#include <string>

#include "sim/machine.h"

namespace sorvactl {

// Writes the machine's access trace to path, replacing the file whole;
// prints why and returns false (leaving path as it was) when it cannot.
bool write_trace(const sorva::sim::Machine &machine, const std::string &path);

}  // namespace sorvactl
