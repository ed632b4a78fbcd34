// sorvactl: the command-line tool.  The first argument names the command;
// the rest belongs to it.
#include <cstdio>
#include <cstring>

#include "tools/sorvactl/command.h"

namespace {

void print_usage(std::FILE *to)
{
    std::fprintf(to, "usage: sorvactl COMMAND [options]\ncommands:\n");
    for (const sorvactl::Command &command : sorvactl::commands())
        std::fprintf(to, "  sorvactl %s\n", command.usage);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        print_usage(stderr);
        return sorvactl::exit_usage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        print_usage(stdout);
        return 0;
    }
    for (const sorvactl::Command &command : sorvactl::commands())
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(sorvactl::Arguments(argv + 2, argv + argc));
    std::fprintf(stderr, "sorvactl: unknown command \"%s\"\n", argv[1]);
    print_usage(stderr);
    return sorvactl::exit_usage;
}
