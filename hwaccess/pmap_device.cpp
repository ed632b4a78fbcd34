// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * The physical-memory device \DEV\PMAP$.  Part of the layer's interface,
 * though nothing maps through it; only OS/2 has it.
 */
#ifdef __OS2__
#define INCL_DOSFILEMGR
#include <os2.h>
#endif

#include "hwaccess/physmem.h"

#define MAPDEV_CLOSED 0xFFFFFFFFu

static uint32_t mapdev = MAPDEV_CLOSED;
#ifdef __OS2__
static const char *mappath = "\\DEV\\PMAP$";
#endif

uint32_t open_mmap(void)
{
#ifdef __OS2__
    if (mapdev == MAPDEV_CLOSED) {
        HFILE handle;
        ULONG action;
        /* System attribute, open only if it exists, read-only, deny none,
         * not inherited. */
        if (DosOpen(mappath, &handle, &action, 0, 0x0004, 0x0001, 0x00C0, NULL) == 0)
            mapdev = handle;
        else
            mapdev = MAPDEV_CLOSED;
    }
#endif
    return mapdev;
}

void close_mmap(void)
{
#ifdef __OS2__
    if (mapdev != MAPDEV_CLOSED)
        DosClose(mapdev);
#endif
    mapdev = MAPDEV_CLOSED;
}
