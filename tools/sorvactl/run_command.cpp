// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl run: the overlay test program's whole road, with its output and
// exit status, on the host or on a virtual machine (where the key press is
// answered at once, after the screen is taken when asked).
#include <optional>
#include <string>

#include "sorvatst/test_program_road.h"
#include "tools/sorvactl/memory_map_output.h"
#include "tools/sorvactl/option_values.h"
#include "tools/sorvactl/output_path.h"
#include "tools/sorvactl/screenshot_output.h"
#include "tools/sorvactl/session.h"

namespace sorvactl {

const OptionRows &run_option_rows()
{
    static const OptionRows rows = {
        {"--screenshot", "FILE.png",
         "write what the screen shows while the test program waits for its key (needs --machine)"},
        {"--memory-map", "FILE.svg",
         "draw the card's video memory to scale while the frame is shown: desktop, frames and planes, the "
         "overlay's fetch, overlaps in red (needs --machine)"},
    };
    return rows;
}

int run_command(const Arguments &args)
{
    const Command &self = command_named("run");
    SessionSetup setup;
    // The test program's output is all of it, line for line.
    setup.verbosity = Verbosity::verbose;
    std::string error = take_session_options(
        args, [](const std::string &option) { return option == "--screenshot" || option == "--memory-map"; }, setup);
    std::optional<std::string> memory_map, screenshot;
    if (error.empty())
        error = take_memory_map_option(setup.rest, setup.machine.preset.has_value(), memory_map);
    if (error.empty())
        error = take_value_option(setup.rest, "--screenshot", screenshot);
    if (error.empty() && !setup.rest.empty())
        error = "unexpected argument \"" + setup.rest.front() + "\"";
    if (error.empty() && screenshot)
        error = setup.machine.preset ? check_output_path("--screenshot", *screenshot) : "--screenshot needs --machine";
    if (!error.empty())
        return usage_error(self, error);
    return run_session(self, setup, [&](sorva::sim::Machine *machine) {
        // The test program shows its frame while it waits for the key.
        // A run that ends before it shows its frame still gets its memory map.
        bool written = true, shown = false;
        const auto draw_memory = [&] {
            return !memory_map || write_memory_map(*machine, *setup.machine.preset, *memory_map, test_program_layout());
        };
        if (machine && (screenshot || memory_map))
            machine->on_key_wait([&] {
                shown = true;
                written = (!screenshot || write_screenshot(*machine, *setup.machine.preset, *screenshot)) && draw_memory();
            });
        const int status = test_program_run();
        if (machine && !shown)
            written = draw_memory();
        return written ? status : exit_failure;
    });
}

}  // namespace sorvactl
