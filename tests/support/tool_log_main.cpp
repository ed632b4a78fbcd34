// SPDX-License-Identifier: LGPL-2.1-or-later
// The main of the unit tests: the library's lines go to standard output at
// every level, as sorvatst and sorvactl print them, so that a test reads
// the very lines of the tools' transcripts.  The tests of the library's own
// defaults run with GoogleTest's main instead.
#include <sorva/sorva.h>

#include <gtest/gtest.h>

// A test of a piece without the log (the name table, the trace decoder)
// links no library: there is nothing to route then.
#pragma weak svlSetLogHandler
#pragma weak svlSetLogLevel
#pragma weak svlLogToStdout

int main(int argc, char **argv)
{
    if (&svlSetLogHandler != nullptr && &svlSetLogLevel != nullptr) {
        svlSetLogHandler(svlLogToStdout, nullptr);
        svlSetLogLevel(SVL_LOG_VERBOSE);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
