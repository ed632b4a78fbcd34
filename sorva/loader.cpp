// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sorva/loader.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include <sorva/host.h>
#include <sorva/sorva.h>

#include "hwaccess/host/host_services.h"
#include "hwaccess/physmem.h"
#include "hwaccess/store_fence.h"
#include "sorva/registry.h"
#include "sorva/loader_log.h"

/* Every handle svlOpen gave out and svlClose has not yet taken back.  The
 * drivers keep one state each, so a driver with a handle here is not opened
 * again, and the host services are not to change under these handles. */
typedef struct open_handle_s {
    SVXContext ctx; /* first: the client's pointer is the record's */
    int gone;       /* its services lost their hardware: calls fail */
    struct open_handle_s *next;
} open_handle_s;

static open_handle_s *open_handles = NULL;

/* The drivers' state, the list of open handles and the mapping list are
 * process-wide: every call below runs under this one lock, so calls from
 * several threads (a media framework's streaming and application threads)
 * take turns instead of interleaving inside a driver.  A log handler runs
 * under it and must not call back into the library. */
static std::mutex library_lock;
#define SERIALISED std::lock_guard<std::mutex> serialised(library_lock)

static int handle_is_gone(const SVXContext *ctx)
{
    for (const open_handle_s *h = open_handles; h; h = h->next)
        if (&h->ctx == ctx)
            return h->gone;
    return 0;
}

static int driver_is_open(const SVXDriver *drv)
{
    for (const open_handle_s *h = open_handles; h; h = h->next)
        if (h->ctx.drv == drv)
            return 1;
    return 0;
}

/* The installed host services are not changed while a handle is out: they
 * learn the number from this list, the one count of open handles. */
static void tell_host_services(void)
{
    unsigned count = 0;
    for (const open_handle_s *h = open_handles; h; h = h->next)
        ++count;
    host_services_handles_open(count);
}

/* Unlinks the record of an open handle; NULL when ctx is none. */
static open_handle_s *take_back(SVXContext *ctx)
{
    for (open_handle_s **link = &open_handles; *link; link = &(*link)->next) {
        open_handle_s *handle = *link;
        if (&handle->ctx == ctx) {
            *link = handle->next;
            return handle;
        }
    }
    return NULL;
}

extern "C" uint32_t svlGetVersion(void)
{
    return SORVA_INTERFACE_VERSION;
}

extern "C" uint32_t svlGetLibraryVersion(void)
{
    return SORVA_VERSION;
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

static int refuse_open_driver(const SVXDriver *drv, int verbose)
{
    if (verbose)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_LOADER, "sorvalib: %s driver is already open: close its handle first\n", drv->name);
    errno = EBUSY;
    return 0;
}

/* An open driver's card is in use: it would qualify on its capabilities
 * alone, and is not probed again (a probe starts the driver's state anew,
 * under the open handle). */
static int open_driver_qualifies(SVXDriver *drv, unsigned cap)
{
    sorva_capability_s caps;
    memset(&caps, 0, sizeof caps);
    return drv->get_caps != NULL && drv->get_caps(&caps) == 0 && (cap & (unsigned)caps.type) == cap;
}

/* The registry's choice, except that a driver with an open handle is never
 * probed: where the registry would reach it and choose it, the open is
 * refused with EBUSY instead.  1 with ctx->drv chosen, else 0 and errno. */
static int choose_driver(SVXContext *ctx, const char *name, unsigned cap, int verbose)
{
    if (open_handles == NULL || (name != NULL && strcmp(name, "help") == 0))
        return sorva_find_driver(ctx, name, cap, verbose);
    if (name != NULL) {
        for (SVXDriver *drv = first_driver; drv != NULL; drv = drv->next)
            if (strcmp(drv->name, name) == 0 && driver_is_open(drv))
                return refuse_open_driver(drv, verbose);
        return sorva_find_driver(ctx, name, cap, verbose);
    }
    for (SVXDriver *drv = first_driver; drv != NULL; drv = drv->next) {
        if (driver_is_open(drv)) {
            if (open_driver_qualifies(drv, cap))
                return refuse_open_driver(drv, verbose);
            continue;
        }
        if (sorva_probe_driver(ctx, drv, cap, verbose))
            return 1;
    }
    if (verbose)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_LOADER, "sorvalib: No suitable driver can be found.\n");
    ctx->drv = NULL;
    errno = ENODEV;
    return 0;
}

extern "C" SVXContext *svlOpen(const char *path, const char *name, unsigned cap, int verbose)
{
    (void)path; /* the drivers are built in */
    SERIALISED;

    open_handle_s *handle = static_cast<open_handle_s *>(malloc(sizeof(open_handle_s)));
    if (handle == NULL) {
        errno = ENOMEM;
        return NULL;
    }
    SVXContext *ctx = &handle->ctx;
    ctx->drv = NULL;
    handle->gone = 0;

    sorva_register_all_drivers();
    if (!choose_driver(ctx, name, cap, verbose)) {
        const int why = errno;
        free(handle);
        errno = why;
        return NULL;
    }
    if (verbose)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_LOADER, "sorvalib: will use %s driver\n", ctx->drv->name);

    /* A driver without init cannot take its card into use. */
    int failure = ENOSYS;
    phys_mem_clear_refusal();
    if (ctx->drv != NULL && ctx->drv->init != NULL) {
        if (verbose)
            sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_LOADER, "sorvalib: Attempt to initialize driver at: %p\n", function_address(ctx->drv->init));
        failure = ctx->drv->init();
        if (failure == 0) {
            if (verbose)
                sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_LOADER, "sorvalib: '%s'successfully loaded\n", ctx->drv->name);
            handle->next = open_handles;
            open_handles = handle;
            tell_host_services();
            return ctx;
        }
    }
    if (verbose)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_LOADER, "sorvalib: Can't init driver\n");
    free(handle);
    /* The driver's own code, where it gave a positive one; a card another
     * process holds is EBUSY, so the caller may try again later.  free() may
     * have touched errno, so it is set last. */
    errno = phys_mem_refusal() == EBUSY ? EBUSY : failure > 0 ? failure : EIO;
    return NULL;
}

/* Only an open handle is closed; NULL, or a pointer that is no open handle,
 * is left alone. */
extern "C" void svlClose(SVXContext *ctx)
{
    SERIALISED;
    open_handle_s *handle = take_back(ctx);
    if (handle == NULL)
        return;
    if (ctx->drv->destroy != NULL)
        ctx->drv->destroy();
    ctx->drv = NULL;
    free(handle);
    tell_host_services();
}

extern "C" void sorva_host_services_gone(void)
{
    SERIALISED;
    for (open_handle_s *h = open_handles; h; h = h->next)
        h->gone = 1;
}

/* Every call below answers EINVAL for a NULL handle or record, before
 * anything else is looked at, and ENODEV on a handle whose hardware is
 * gone. */
#define REQUIRE(ctx) \
    SERIALISED; \
    if ((ctx) == NULL || (ctx)->drv == NULL) \
        return EINVAL; \
    if (handle_is_gone(ctx)) \
        return ENODEV
#define REQUIRE_RECORD(ctx, record) \
    SERIALISED; \
    if ((ctx) == NULL || (ctx)->drv == NULL || (record) == NULL) \
        return EINVAL; \
    if (handle_is_gone(ctx)) \
        return ENODEV

/* Mandatory operations are called as they are. */

extern "C" int svlGetCapability(SVXContext *ctx, sorva_capability_s *cap)
{
    REQUIRE_RECORD(ctx, cap);
    return ctx->drv->get_caps(cap);
}

extern "C" int svlQueryFourcc(SVXContext *ctx, sorva_fourcc_s *f)
{
    REQUIRE_RECORD(ctx, f);
    f->fourcc = normalize_fourcc(f->fourcc);
    return ctx->drv->query_fourcc(f);
}

extern "C" int svlConfigPlayback(SVXContext *ctx, sorva_playback_s *p)
{
    REQUIRE_RECORD(ctx, p);
    p->fourcc = normalize_fourcc(p->fourcc);
    return ctx->drv->config_playback(p);
}

extern "C" int svlPlaybackOn(SVXContext *ctx)
{
    REQUIRE(ctx);
    video_memory_store_fence(); /* the first frame reaches the card before it is shown */
    return ctx->drv->playback_on();
}

extern "C" int svlPlaybackOff(SVXContext *ctx)
{
    REQUIRE(ctx);
    return ctx->drv->playback_off();
}

/* Optional operations: ENOSYS where the driver has none. */
#define FORWARD_OPTIONAL(member, ...) \
    return ctx->drv->member != NULL ? ctx->drv->member(__VA_ARGS__) : ENOSYS

extern "C" int svlPlaybackFrameSelect(SVXContext *ctx, unsigned frame_idx)
{
    REQUIRE(ctx);
    video_memory_store_fence(); /* the frame reaches the card before it is shown */
    FORWARD_OPTIONAL(frame_sel, frame_idx);
}

extern "C" int svlPlaybackGetEq(SVXContext *ctx, sorva_video_eq_s *e)
{
    REQUIRE_RECORD(ctx, e);
    FORWARD_OPTIONAL(get_eq, e);
}

extern "C" int svlPlaybackSetEq(SVXContext *ctx, sorva_video_eq_s *e)
{
    REQUIRE_RECORD(ctx, e);
    FORWARD_OPTIONAL(set_eq, e);
}

extern "C" int svlPlaybackCopyFrame(SVXContext *ctx, sorva_dma_s *f)
{
    REQUIRE_RECORD(ctx, f);
    FORWARD_OPTIONAL(copy_frame, f);
}

extern "C" int svlGetGrKeys(SVXContext *ctx, sorva_grkey_s *k)
{
    REQUIRE_RECORD(ctx, k);
    FORWARD_OPTIONAL(get_gkey, k);
}

extern "C" int svlSetGrKeys(SVXContext *ctx, sorva_grkey_s *k)
{
    REQUIRE_RECORD(ctx, k);
    FORWARD_OPTIONAL(set_gkey, k);
}

extern "C" int svlPlaybackGetDeint(SVXContext *ctx, sorva_deinterlace_s *d)
{
    REQUIRE_RECORD(ctx, d);
    FORWARD_OPTIONAL(get_deint, d);
}

extern "C" int svlPlaybackSetDeint(SVXContext *ctx, sorva_deinterlace_s *d)
{
    REQUIRE_RECORD(ctx, d);
    FORWARD_OPTIONAL(set_deint, d);
}

extern "C" int svlQueryNumOemEffects(SVXContext *ctx, unsigned *number)
{
    REQUIRE_RECORD(ctx, number);
    FORWARD_OPTIONAL(get_num_fx, number);
}

extern "C" int svlGetOemEffect(SVXContext *ctx, sorva_oem_fx_s *f)
{
    REQUIRE_RECORD(ctx, f);
    FORWARD_OPTIONAL(get_fx, f);
}

extern "C" int svlSetOemEffect(SVXContext *ctx, sorva_oem_fx_s *f)
{
    REQUIRE_RECORD(ctx, f);
    FORWARD_OPTIONAL(set_fx, f);
}
