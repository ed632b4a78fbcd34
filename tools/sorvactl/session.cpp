#include "tools/sorvactl/session.h"

#include <cstdio>
#include <optional>

#include "tools/sorvactl/option_values.h"
#include "tools/sorvactl/output_path.h"
#include "tools/sorvactl/trace_output.h"

namespace sorvactl {

const OptionRows &session_option_rows()
{
    static const OptionRows rows = {
        {"--trace", "FILE", "write the virtual card's register access trace to FILE (needs --machine)"},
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
        std::optional<TraceOutput> trace;
        if (machine)
            trace.emplace(*machine, setup.trace_path);
        const int status = client(machine.get());
        std::fflush(stdout);
        if (trace && !trace->commit())
            return exit_failure;
        return status;
    } catch (const sorva::sim::SimError &failure) {
        return machine_error(command, failure);
    }
}

}  // namespace sorvactl
