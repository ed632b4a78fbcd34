/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The start-up that the commands running a client on a machine (run, play)
// share: where the client runs, the trace file, and the command's own
// arguments; then the machine around the client.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tools/sorvactl/command.h"
#include "tools/sorvactl/library_output.h"
#include "tools/sorvactl/machine_options.h"

namespace sorvactl {

struct SessionSetup {
    MachineOptions machine;
    std::optional<std::string> trace_path;
    Arguments rest;  // the command's own arguments, in order
    // The library's lines: the command's default until --quiet or --verbose.
    Verbosity verbosity = Verbosity::normal;
};

// --trace and --quiet, for the help texts.
const OptionRows &session_option_rows();

// Checks that every option that takes a value has one (the machine options,
// --trace, and those own_takes_value names), then takes the machine options,
// --trace FILE, --quiet and --verbose out of args and checks that the trace
// file can be written.  An error text for a usage error, else empty.
std::string take_session_options(const Arguments &args,
                                 const std::function<bool(const std::string &)> &own_takes_value,
                                 SessionSetup &setup);

// Builds and attaches the machine (none: the host), runs client with it
// (nullptr on the host) showing the library's lines at the verbosity set,
// whose result is the exit status, and writes the trace.  A machine that cannot be built is reported as machine_error does.
int run_session(const Command &command, const SessionSetup &setup,
                const std::function<int(sorva::sim::Machine *)> &client);

}  // namespace sorvactl
