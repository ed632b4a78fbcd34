// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/sorvactl/command.h"

namespace sorvactl {

namespace {

// Keeps the errno of the first failed flush, 0 while there is none, since later calls may
// overwrite errno before with_output_written reports it.
int first_error = 0;

}  // namespace

void flush_standard_output()
{
    errno = 0;
    if (std::fflush(stdout) != 0 && first_error == 0)
        first_error = errno;
}

int with_output_written(int status)
{
    flush_standard_output();
    // The stream's error flag also catches a write that failed before this flush.
    if (!std::ferror(stdout))
        return status;
    std::fprintf(stderr, "sorvactl: cannot write standard output: %s\n",
                 first_error != 0 ? std::strerror(first_error) : "a write failed");
    return status == 0 ? exit_failure : status;
}

}  // namespace sorvactl
