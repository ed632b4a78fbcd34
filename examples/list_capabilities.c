/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * list_capabilities: what the overlay of this machine's card can do: the
 * driver that took it, the sizes it shows and the pixel formats it takes.
 * On a machine without a supported card it says so, with the drivers that
 * looked, and ends with status 0.
 */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <sorva/formats.h>
#include <sorva/sorva.h>

/* The built-in drivers' names, as "nvidia, radeon". */
static void print_drivers(void)
{
    sorva_driver_info_s driver;
    unsigned i;
    for (i = 0; svlGetDriverInfo(i, &driver) == 0; i++)
        printf("%s%s", i ? ", " : "", driver.name);
}

int main(void)
{
    sorva_capability_s caps;
    const sorva_format_s *format;
    SVXContext *ctx;
    unsigned i;

    /* The library writes only its errors and warnings, on standard error,
     * unless SORVA_LOG asks for more. */
    ctx = svlOpen(".", NULL, 0, 0);
    if (ctx == NULL) {
        /* ENODEV: no card a built-in driver serves; anything else is a
         * card that could not be taken into use. */
        int error = errno;
        printf("no usable overlay: %s (drivers: ", strerror(error));
        print_drivers();
        printf(")\n");
        return error == ENODEV ? 0 : 1;
    }
    if (svlGetCapability(ctx, &caps) != 0) {
        svlClose(ctx);
        return 1;
    }
    printf("%s (%04X:%04X): sources %dx%d to %dx%d\n", caps.name, caps.vendor_id, caps.device_id, caps.minwidth,
           caps.minheight, caps.maxwidth, caps.maxheight);
    /* Every format the library knows; the driver answers for each. */
    for (i = 0; (format = sorva_format_get(i)) != NULL; i++) {
        sorva_fourcc_s query;
        memset(&query, 0, sizeof query);
        query.fourcc = format->fourcc;
        /* ENOSYS: the driver does not take the format. */
        if (svlQueryFourcc(ctx, &query) == 0)
            printf("  %-5s on desktops of depth bits 0x%03X\n", format->name, (unsigned)query.depth);
    }
    svlClose(ctx);
    return 0;
}
