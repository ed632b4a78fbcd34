// sorvactl run: the overlay test program's whole road, with its output and
// exit status, on the host or on a virtual machine (where the key press is
// answered at once).
#include "sorvatst/overlay_test.h"
#include "tools/sorvactl/session.h"

namespace sorvactl {

int run_command(const Arguments &args)
{
    const Command &self = command_named("run");
    SessionSetup setup;
    const std::string error = take_session_options(args, [](const std::string &) { return false; }, setup);
    if (!error.empty())
        return usage_error(self, error);
    if (!setup.rest.empty())
        return usage_error(self, "unexpected argument \"" + setup.rest.front() + "\"");
    return run_session(self, setup, overlay_test_run);
}

}  // namespace sorvactl
