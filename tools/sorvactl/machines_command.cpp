// sorvactl machines: the virtual machines --machine can name.
#include <cstdio>

#include "sim/presets/presets.h"
#include "tools/sorvactl/command.h"

namespace sorvactl {

int machines_command(const Arguments &args)
{
    if (!args.empty())
        return usage_error(command_named("machines"), "unexpected argument \"" + args.front() + "\"");
    for (const sorva::sim::Preset &preset : sorva::sim::presets())
        std::printf("%-14s %s\n", preset.name.c_str(), preset.summary.c_str());
    return 0;
}

}  // namespace sorvactl
