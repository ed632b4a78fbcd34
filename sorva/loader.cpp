#include "sorva/loader.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sorva/sorva.h>

#include "sorva/registry.h"

extern "C" uint32_t svlGetVersion(void)
{
    return SORVA_INTERFACE_VERSION;
}

uint32_t normalize_fourcc(uint32_t fourcc)
{
    uint32_t letters = fourcc & 0xFFFFFF00u;
    if (letters != 0x52474200u && letters != 0x42475200u)
        return fourcc;
    return (fourcc >> 24) | ((fourcc >> 8) & 0x0000FF00u) | ((fourcc << 8) & 0x00FF0000u) | (fourcc << 24);
}

/* %p wants an object pointer; a function's address is copied into one. */
static void *function_address(int (*fn)(void))
{
    void *address;
    memcpy(&address, &fn, sizeof address);
    return address;
}

extern "C" SVXContext *svlOpen(const char *path, const char *name, unsigned cap, int verbose)
{
    (void)path; /* the drivers are built in */

    SVXContext *ctx = static_cast<SVXContext *>(malloc(sizeof(SVXContext)));
    if (ctx == NULL)
        return NULL;
    ctx->drv = NULL;

    sorva_register_all_drivers();
    if (!sorva_find_driver(ctx, name, cap, verbose)) {
        free(ctx);
        return NULL;
    }
    if (verbose)
        printf("sorvalib: will use %s driver\n", ctx->drv->name);

    if (ctx->drv != NULL && ctx->drv->init != NULL) {
        if (verbose)
            printf("sorvalib: Attempt to initialize driver at: %p\n", function_address(ctx->drv->init));
        if (ctx->drv->init() == 0) {
            if (verbose)
                printf("sorvalib: '%s'successfully loaded\n", ctx->drv->name);
            return ctx;
        }
    }
    if (verbose)
        printf("sorvalib: Can't init driver\n");
    free(ctx);
    return NULL;
}

extern "C" void svlClose(SVXContext *ctx)
{
    if (ctx->drv->destroy != NULL)
        ctx->drv->destroy();
    ctx->drv = NULL;
    free(ctx);
}

/* Mandatory operations are called as they are. */

extern "C" int svlGetCapability(SVXContext *ctx, sorva_capability_s *cap)
{
    return ctx->drv->get_caps(cap);
}

extern "C" int svlQueryFourcc(SVXContext *ctx, sorva_fourcc_s *f)
{
    f->fourcc = normalize_fourcc(f->fourcc);
    return ctx->drv->query_fourcc(f);
}

extern "C" int svlConfigPlayback(SVXContext *ctx, sorva_playback_s *p)
{
    p->fourcc = normalize_fourcc(p->fourcc);
    return ctx->drv->config_playback(p);
}

extern "C" int svlPlaybackOn(SVXContext *ctx)
{
    return ctx->drv->playback_on();
}

extern "C" int svlPlaybackOff(SVXContext *ctx)
{
    return ctx->drv->playback_off();
}

/* Optional operations: ENOSYS where the driver has none. */
#define FORWARD_OPTIONAL(member, ...) \
    return ctx->drv->member != NULL ? ctx->drv->member(__VA_ARGS__) : ENOSYS

extern "C" int svlPlaybackFrameSelect(SVXContext *ctx, unsigned frame_idx)
{
    FORWARD_OPTIONAL(frame_sel, frame_idx);
}

extern "C" int svlPlaybackGetEq(SVXContext *ctx, sorva_video_eq_s *e)
{
    FORWARD_OPTIONAL(get_eq, e);
}

extern "C" int svlPlaybackSetEq(SVXContext *ctx, sorva_video_eq_s *e)
{
    FORWARD_OPTIONAL(set_eq, e);
}

extern "C" int svlPlaybackCopyFrame(SVXContext *ctx, sorva_dma_s *f)
{
    FORWARD_OPTIONAL(copy_frame, f);
}

extern "C" int svlGetGrKeys(SVXContext *ctx, sorva_grkey_s *k)
{
    FORWARD_OPTIONAL(get_gkey, k);
}

extern "C" int svlSetGrKeys(SVXContext *ctx, sorva_grkey_s *k)
{
    FORWARD_OPTIONAL(set_gkey, k);
}

extern "C" int svlPlaybackGetDeint(SVXContext *ctx, sorva_deinterlace_s *d)
{
    FORWARD_OPTIONAL(get_deint, d);
}

extern "C" int svlPlaybackSetDeint(SVXContext *ctx, sorva_deinterlace_s *d)
{
    FORWARD_OPTIONAL(set_deint, d);
}

extern "C" int svlQueryNumOemEffects(SVXContext *ctx, unsigned *number)
{
    FORWARD_OPTIONAL(get_num_fx, number);
}

extern "C" int svlGetOemEffect(SVXContext *ctx, sorva_oem_fx_s *f)
{
    FORWARD_OPTIONAL(get_fx, f);
}

extern "C" int svlSetOemEffect(SVXContext *ctx, sorva_oem_fx_s *f)
{
    FORWARD_OPTIONAL(set_fx, f);
}
