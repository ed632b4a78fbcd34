// The --trace option of the commands that run a client on a machine.
#pragma once

#include <optional>
#include <string>

#include "sim/machine.h"

namespace sorvactl {

// Writes the machine's access trace to path, replacing the file whole;
// prints why and returns false (leaving path as it was) when it cannot.
bool write_trace(const sorva::sim::Machine &machine, const std::string &path);

// Takes "--trace FILE" out of args; an error text when it is malformed.
std::string take_trace_option(std::vector<std::string> &args, std::optional<std::string> &path);

}  // namespace sorvactl
