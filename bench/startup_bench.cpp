// SPDX-License-Identifier: LGPL-2.1-or-later
// `sorvactl run --machine sim:radeon` (a machine built, its desktop painted,
// the test program's session run on it) against `sorvactl machines`, which
// does little more than start the process.  The goal: at most 2x.
//   startup_bench [RUNS]   (default 40)
#include <cstdlib>

#include "bench/paired_commands.h"

int main(int argc, char **argv)
{
    const unsigned runs = argc > 1 ? unsigned(std::atoi(argv[1])) : 40;
    return bench::compare_commands("sorvactl run --machine sim:radeon", {SORVACTL, "run", "--machine", "sim:radeon"},
                                   "sorvactl machines (process start)", {SORVACTL, "machines"}, runs, 2.0)
               ? 0
               : 1;
}
