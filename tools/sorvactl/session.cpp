// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/session.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "tools/sorvactl/option_values.h"
#include "tools/sorvactl/output_path.h"
#include "tools/sorvactl/standard_output.h"
#include "tools/sorvactl/trace_output.h"

namespace sorvactl {

namespace {

// Prepares a command's session and then runs it. take_session_options moves the shared options out
// of the arguments into setup and leaves the command's own in setup.rest; the first error skips
// the later steps, so setup may then be only partly filled. run_session builds the machine, the
// output and the trace from that setup, calls client, and turns a SimError into an exit status.
std::string take_verbosity(Arguments &args, Verbosity &verbosity)
{
    const auto given = [&](const char *flag) {
        // Takes out every occurrence, so a flag given twice counts once and does not stay behind
        // as an unexpected argument.
        const auto end = std::remove(args.begin(), args.end(), flag);
        const bool found = end != args.end();
        args.erase(end, args.end());
        return found;
    };
    const bool quiet = given("--quiet"), verbose = given("--verbose");
    if (quiet && verbose)
        return "--quiet and --verbose exclude each other";
    if (quiet)
        verbosity = Verbosity::quiet;
    if (verbose)
        verbosity = Verbosity::verbose;
    return "";
}

}  // namespace

const OptionRows &session_option_rows()
{
    static const OptionRows rows = {
        {"--trace", "FILE", "write the virtual card's register access trace to FILE (needs --machine)"},
        {"--quiet", nullptr, "show none of the library's lines but its errors and warnings, on standard error", false,
         "-q"},
    };
    return rows;
}

std::string take_session_options(const Arguments &args,
                                 const std::function<bool(const std::string &)> &own_takes_value,
                                 SessionSetup &setup)
{
    std::string error = first_missing_value(args, [&](const std::string &option) {
        return is_machine_option(option) || option == "--trace" || own_takes_value(option);
    });
    if (error.empty())
        error = take_machine_options(args, setup.machine, setup.rest);
    if (error.empty())
        error = take_value_option(setup.rest, "--trace", setup.trace_path);
    if (error.empty())
        error = take_verbosity(setup.rest, setup.verbosity);
    if (!error.empty() || !setup.trace_path)
        return error;
    if (!setup.machine.preset)
        return "--trace needs --machine";
    return check_output_path("--trace", *setup.trace_path);
}

int run_session(const Command &command, const SessionSetup &setup,
                const std::function<int(sorva::sim::Machine *)> &client)
{
    try {
        const auto machine = start_machine(setup.machine);
        // Declared after the machine and before the trace, so that on leaving the scope the trace,
        // which is built from the machine, is destroyed first and the machine last.
        const LibraryOutput output(setup.verbosity);
        std::optional<TraceOutput> trace;
        if (machine)
            trace.emplace(*machine, setup.trace_path);
        const int status = client(machine.get());
        flush_standard_output();
        // A trace that cannot be committed turns even a client status of 0 into exit_failure; a
        // SimError thrown by client skips the commit.
        if (trace && !trace->commit())
            return exit_failure;
        return status;
    } catch (const sorva::sim::SimError &failure) {
        return machine_error(command, failure);
    }
}

}  // namespace sorvactl
