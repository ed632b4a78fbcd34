/*
 * Runs the overlay test and passes its result on as exit status.
 */
#include "sorvatst/overlay_test.h"

int main()
{
    return overlay_test_run();
}
