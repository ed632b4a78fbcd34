#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/sorvactl/command.h"
#include "tools/sorvactl/machine_options.h"

namespace sorvactl {

// Each command lives in its own file: declare its body here and add its line
// to the table.
int pci_command(const Arguments &args);
int machines_command(const Arguments &args);
int run_command(const Arguments &args);
int play_command(const Arguments &args);
int trace_command(const Arguments &args);

const std::vector<Command> &commands()
{
    static const std::vector<Command> table = {
        {"pci", "pci " SORVACTL_MACHINE_USAGE, pci_command},
        {"machines", "machines", machines_command},
        {"run", "run " SORVACTL_MACHINE_USAGE " [--trace FILE] [--screenshot FILE.png]", run_command},
        {"play",
         "play " SORVACTL_MACHINE_USAGE " --fourcc CODE --src WxH[+X+Y] --dest WxH+X+Y\n"
         "         [--src-pitch Y,U,V] [--frames N] [--input FILE.y4m] [--trace FILE]\n"
         "         [--screenshot FILE.png] [--screenshot-each DIR]\n"
         "         [--select N | --colorkey RRGGBB|off | --alphakey | --eq B,C,S,H[,R,G,B][:601|:709]\n"
         "          | --deint FLAGS[:PATTERN] | --get]...",
         play_command},
        {"trace",
         "trace show FILE (--machine M | --family radeon|nvidia) [--raw]\n"
         "         trace diff A B (--machine M | --family radeon|nvidia) [--first N]",
         trace_command},
    };
    return table;
}

const Command &command_named(const char *name)
{
    const auto &table = commands();
    return *std::find_if(table.begin(), table.end(),
                         [&](const Command &command) { return std::strcmp(command.name, name) == 0; });
}

int usage_error(const Command &command, const std::string &text)
{
    std::fprintf(stderr, "sorvactl: %s\nusage: sorvactl %s\n", text.c_str(), command.usage);
    return exit_usage;
}

}  // namespace sorvactl
