// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sorva/registry.h"

#include <errno.h>
#include <string.h>

#include "sorva/builtin_drivers.h"
#include "sorva/loader_log.h"
#include <sorva/sorva.h>

// Links the built-in driver tables into one list through their own next fields and picks a driver
// from it. The list has to be registered before sorva_find_driver walks it, handing candidates to
// sorva_probe_driver until one qualifies and lands in ctx->drv. svlGetDriverInfo reads the
// constant table instead, so it needs no registration.
SVXDriver *first_driver = NULL;

void sorva_register_driver(SVXDriver *drv)
{
    if (first_driver == NULL) {
        first_driver = drv;
    } else {
        SVXDriver *last = first_driver;
        while (last->next != NULL)
            last = last->next;
        last->next = drv;
    }
    /* Appending a table that is already linked cuts what followed it; the
     * built-in tables are re-appended in list order, which restores it. */
    drv->next = NULL;
}

void sorva_register_all_drivers(void)
{
    // Running this again is harmless to the order. With A then B linked, re-appending A leaves A
    // alone on the list, and re-appending B links it behind A again.
    for (SVXDriver *const *drv = builtin_drivers; *drv != NULL; drv++)
        sorva_register_driver(*drv);
}

// A return of 0 leaves ctx->drv and errno as they were; callers that give up set both themselves.
// The capabilities are asked for only after the probe has found the card.
int sorva_probe_driver(SVXContext *ctx, SVXDriver *drv, unsigned cap, int verbose)
{
    if (verbose)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_LOADER, "sorvalib: PROBING: %s\n", drv->name);
    if (drv->probe == NULL)
        return 0;
    if (drv->probe(verbose, 0) != 0)
        return 0;
    if (drv->get_caps == NULL)
        return 0;

    sorva_capability_s caps;
    memset(&caps, 0, sizeof caps);
    if (drv->get_caps(&caps) != 0)
        return 0;

    // Every requested bit must be present: cap 5 accepts type 7 but not type 4, and cap 0 accepts
    // any driver that probed.
    if ((cap & (unsigned)caps.type) == cap) {
        if (verbose)
            sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_LOADER, "sorvalib: %s probed o'k\n", drv->name);
        ctx->drv = drv;
        return 1;
    }
    if (verbose)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_LOADER, "sorvalib: Found %s but has no required capability\n", drv->name);
    return 0;
}

void sorva_list_drivers(void)
{
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_LOADER, "Available SORVA drivers:\n");
    for (SVXDriver *drv = first_driver; drv != NULL; drv = drv->next) {
        sorva_capability_s caps;
        memset(&caps, 0, sizeof caps);
        drv->get_caps(&caps);
        sorva_log(SVL_LOG_INFO, LOG_SOURCE_LOADER, " * %s - %s\n", drv->name, caps.name);
    }
}

int sorva_find_driver(SVXContext *ctx, const char *name, unsigned cap, int verbose)
{
    // Asking for help counts as a failed search, so an svlOpen with this name prints the list and
    // returns NULL.
    if (name != NULL && strcmp(name, "help") == 0) {
        sorva_list_drivers();
        ctx->drv = NULL;
        errno = ENOENT;
        return 0;
    }
    for (SVXDriver *drv = first_driver; drv != NULL; drv = drv->next) {
        if (name != NULL) {
            if (strcmp(drv->name, name) != 0)
                continue;
            /* A named driver is the only candidate. */
            if (sorva_probe_driver(ctx, drv, cap, verbose))
                return 1;
            ctx->drv = NULL;
            errno = ENODEV;
            return 0;
        }
        if (sorva_probe_driver(ctx, drv, cap, verbose))
            return 1;
    }
    if (verbose)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_LOADER, "sorvalib: No suitable driver can be found.\n");
    ctx->drv = NULL;
    /* A name that no table has is told apart from cards that are absent. */
    errno = name != NULL ? ENOENT : ENODEV;
    return 0;
}

// Errors come back as the return value, and errno is not set. Indexes follow probing order, so a
// caller can count up from 0 until ENOENT.
extern "C" int svlGetDriverInfo(unsigned index, sorva_driver_info_s *info)
{
    if (info == NULL)
        return EINVAL;
    /* The built-in table, not the list: that is relinked by every open. */
    unsigned count = 0;
    while (builtin_drivers[count] != NULL)
        count++;
    if (index >= count)
        return ENOENT;
    const SVXDriver *drv = builtin_drivers[index];
    sorva_capability_s caps;
    memset(&caps, 0, sizeof caps);
    // Cleared first, so a driver that cannot report its capabilities still yields its name, with
    // an empty description.
    memset(info, 0, sizeof *info);
    info->name = drv->name;
    if (drv->get_caps != NULL && drv->get_caps(&caps) == 0) {
        memcpy(info->description, caps.name, sizeof info->description - 1);
        info->description[sizeof info->description - 1] = '\0';
    }
    return 0;
}
