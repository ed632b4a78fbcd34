/*
 * list_capabilities: what the overlay of this machine's card can do: the
 * driver that took it, the sizes it shows and the pixel formats it takes.
 * On a machine without a supported card it says so and ends with status 0.
 */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

static const struct {
    const char *name;
    uint32_t code;
} formats[] = {
    {"Y800", SORVA_FOURCC_Y800},   {"YVU9", SORVA_FOURCC_YVU9},   {"IF09", SORVA_FOURCC_IF09},
    {"YV12", SORVA_FOURCC_YV12},   {"I420", SORVA_FOURCC_I420},   {"IYUV", SORVA_FOURCC_IYUV},
    {"UYVY", SORVA_FOURCC_UYVY},   {"YUY2", SORVA_FOURCC_YUY2},   {"YVYU", SORVA_FOURCC_YVYU},
    {"RGB15", SORVA_FOURCC_RGB15}, {"BGR15", SORVA_FOURCC_BGR15}, {"RGB16", SORVA_FOURCC_RGB16},
    {"BGR16", SORVA_FOURCC_BGR16}, {"RGB32", SORVA_FOURCC_RGB32}, {"BGR32", SORVA_FOURCC_BGR32},
};

int main(void)
{
    sorva_capability_s caps;
    SVXContext *ctx;
    size_t i;

    /* Only warnings and errors of the library reach standard output. */
    svlSetLogLevel(SVL_LOG_WARNING);
    ctx = svlOpen(".", NULL, 0, 0);
    if (ctx == NULL) {
        /* ENODEV: no card a built-in driver serves; anything else is a
         * card that could not be taken into use. */
        printf("no usable overlay: %s\n", strerror(errno));
        return errno == ENODEV ? 0 : 1;
    }
    if (svlGetCapability(ctx, &caps) != 0) {
        svlClose(ctx);
        return 1;
    }
    printf("%s (%04X:%04X): sources %dx%d to %dx%d\n", caps.name, caps.vendor_id, caps.device_id, caps.minwidth,
           caps.minheight, caps.maxwidth, caps.maxheight);
    for (i = 0; i < sizeof formats / sizeof formats[0]; i++) {
        sorva_fourcc_s query;
        memset(&query, 0, sizeof query);
        query.fourcc = formats[i].code;
        /* ENOSYS: the driver does not take the format. */
        if (svlQueryFourcc(ctx, &query) == 0)
            printf("  %-5s on desktops of depth bits 0x%03X\n", formats[i].name, (unsigned)query.depth);
    }
    svlClose(ctx);
    return 0;
}
