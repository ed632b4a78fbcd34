/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* A C99 client of the installed library: the header must compile as plain
 * C and the shared library must export the API. */
#include <sorva/sorva.h>

#include <stdio.h>

int main(void)
{
    sorva_capability_s caps;
    SVXContext *ctx;

    if (svlGetVersion() != 100u) {
        fprintf(stderr, "wrong interface version %u\n", (unsigned)svlGetVersion());
        return 1;
    }
    /* "help" lists the built-in drivers and opens none. */
    ctx = svlOpen(".", "help", TYPE_OUTPUT, 0);
    if (ctx != NULL) {
        svlGetCapability(ctx, &caps);
        svlClose(ctx);
        fprintf(stderr, "help opened a driver\n");
        return 1;
    }
    return 0;
}
