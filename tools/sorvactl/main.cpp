// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl: the command-line tool.  The first argument names the command;
// the rest belongs to it.
#include <sorva/sorva.h>

#include "tools/sorvactl/command.h"

int main(int argc, char **argv)
{
    // The library's lines are part of the tool's output.
    svlSetLogHandler(svlLogToStdout, nullptr);
    svlSetLogLevel(SVL_LOG_VERBOSE);
    return sorvactl::run_command_line(sorvactl::Arguments(argv + 1, argv + argc));
}
