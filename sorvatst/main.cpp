// SPDX-License-Identifier: LGPL-2.1-or-later
#include <sorva/sorva.h>

#include "sorvatst/test_program_road.h"

int main()
{
    /* The test program shows every line the library has, on its own output. */
    svlSetLogHandler(svlLogToStdout, nullptr);
    svlSetLogLevel(SVL_LOG_VERBOSE);
    return test_program_run();
}
