// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl's option parsing and the machine overrides, given arbitrary
// arguments (NUL bytes separate them): every argument list is accepted or
// refused with a text, never a crash or undefined behaviour, and what is
// accepted is within its documented range.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "sim/sim_error.h"
#include "tools/sorvactl/play_options.h"
#include "tools/sorvactl/session.h"

namespace {

sorvactl::Arguments split_arguments(const uint8_t *data, size_t size)
{
    sorvactl::Arguments args(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\0')
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    return args;
}

[[noreturn]] void fault(const std::string &what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sorvactl::Arguments args = split_arguments(data, size);

    sorvactl::SessionSetup setup;
    const std::string error = sorvactl::take_session_options(args, sorvactl::play_option_takes_value, setup);
    if (error.empty()) {
        sorvactl::PlayOptions options;
        if (sorvactl::parse_play_options(setup.rest, options).empty() &&
            (options.frames < 1 || options.frames > SORVA_MAX_FRAMES))
            fault("accepted " + std::to_string(options.frames) + " frames");
        if (setup.trace_path && (setup.trace_path->empty() || !setup.machine.preset))
            fault("accepted a trace path without a machine or a name");
        if (setup.machine.preset) {
            try {
                sorva::sim::build_preset(*setup.machine.preset,
                                         sorva::sim::parse_overrides(setup.machine.overrides));
            } catch (const sorva::sim::SimError &) {
            }
        }
    }
    sorva_rect_s rect{};
    sorvactl::parse_geometry(args.front(), false, rect);
    return 0;
}
