// sorvactl: the command-line tool.  The first argument names the command;
// the rest belongs to it.
#include "tools/sorvactl/command.h"

int main(int argc, char **argv)
{
    return sorvactl::run_command_line(sorvactl::Arguments(argv + 1, argv + argc));
}
