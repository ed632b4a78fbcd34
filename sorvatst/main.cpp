#include <sorva/sorva.h>

#include "sorvatst/overlay_test.h"

int main()
{
    /* The test program shows every line the library has, on its own output. */
    svlSetLogHandler(svlLogToStdout, nullptr);
    svlSetLogLevel(SVL_LOG_VERBOSE);
    return overlay_test_run();
}
