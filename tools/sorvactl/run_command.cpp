// sorvactl run: the overlay test program's whole road, with its output and
// exit status, on the host or on a virtual machine (where the key press is
// answered at once).
#include <cstdio>

#include "sorvatst/overlay_test.h"
#include "tools/sorvactl/machine_options.h"
#include "tools/sorvactl/trace_output.h"

namespace sorvactl {

int run_command(const Arguments &args)
{
    const Command &self = command_named("run");
    MachineOptions options;
    Arguments rest;
    std::optional<std::string> trace_path;
    std::string error = take_machine_options(args, options, rest);
    if (error.empty())
        error = take_trace_option(rest, trace_path);
    if (!error.empty())
        return usage_error(self, error);
    if (!rest.empty())
        return usage_error(self, "unexpected argument \"" + rest.front() + "\"");
    if (trace_path && !options.preset)
        return usage_error(self, "--trace needs --machine");

    try {
        const auto machine = start_machine(options);
        const int status = overlay_test_run();
        std::fflush(stdout);
        if (machine && trace_path && !write_trace(*machine, *trace_path))
            return exit_failure;
        return status;
    } catch (const sorva::sim::SimError &failure) {
        return machine_error(self, failure);
    }
}

}  // namespace sorvactl
