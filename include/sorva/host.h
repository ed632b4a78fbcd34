/* SPDX-License-Identifier: LGPL-2.1-or-later */
/**
 * @file host.h
 * @brief Host services: what the library needs of the platform, as one record of
 * function pointers chosen at run time.  The build's default serves the real
 * machine (Linux through libpciaccess, OS/2 through its device drivers); a
 * virtual machine or a client may install its own before svlOpen.
 *
 * Threads: the svl* calls take turns under the library's lock (see the
 * thread rule of sorva.h).  Install the services before a thread opens a
 * handle on them: sorva_set_host_services refuses a change while the
 * library holds handles or mappings.  sorva_host_services and
 * sorva_host_use may be called from any thread.  The services are called
 * on the thread that made the library call, under the library's lock.
 */
#ifndef SORVA_HOST_H
#define SORVA_HOST_H

#include <stddef.h>
#include <stdint.h>

#include <sorva/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The services, as one record of function pointers. */
typedef struct sorva_host_services_s {
    void *ctx; /**< Handed back to every call. */

    /** PCI configuration space: open the service, read one 32-bit register
     * (bus, (device << 3) | function, byte offset), close.  0 or an errno
     * value.  A read of an absent function succeeds with 0xFFFFFFFF. */
    int (*pci_open)(void *ctx);
    int (*pci_read)(void *ctx, unsigned bus, unsigned devfn, unsigned reg, uint32_t *value); /**< See pci_open. */
    void (*pci_close)(void *ctx); /**< See pci_open. */

    /** Linear addresses: open the service, ask for the linear address of a
     * page-aligned physical range, close.  map_request gives 0 or the
     * service's nonzero error code.  On success *mapped is the length really
     * mapped from phys_page, 1 to aperture_size: where the range runs past
     * the device region it starts in, only the region's part is mapped and
     * the rest of the aperture stays inaccessible. */
    int (*map_open)(void *ctx);
    int (*map_request)(void *ctx, uint32_t phys_page, uint32_t aperture_size, uintptr_t *linear,
                       uint32_t *mapped); /**< See map_open. */
    void (*map_close)(void *ctx); /**< See map_open. */

    /** Memory for the entries of the list of live mappings (shared memory on
     * OS/2, ordinary memory elsewhere); NULL when none can be had. */
    void *(*alloc_shared)(void *ctx, size_t size);
    void (*free_shared)(void *ctx, void *block); /**< Frees a block of alloc_shared. */

    /** Console: wait for one key press without echo. */
    void (*wait_key)(void *ctx);
} sorva_host_services_s;

/** Install host services (NULL puts back the build's default).  The record
 * must stay valid while installed.  0; EINVAL (nothing changes) when a
 * function member is NULL; EBUSY (nothing changes) for any change while the
 * library holds open handles or mappings through the installed services
 * (sorva_host_use tells).  Installing the record installed is no change. */
SORVA_API int sorva_set_host_services(const sorva_host_services_s *host);
/** The services installed now. */
SORVA_API const sorva_host_services_s *sorva_host_services(void);
/** The build's default services for the real machine. */
SORVA_API const sorva_host_services_s *sorva_default_host_services(void);

/** What the library holds through the installed services: handles of svlOpen
 * not yet closed, and entries of its list of live mappings (addresses those
 * services handed out).  Both 0 when the services may be changed. */
typedef struct sorva_host_use_s {
    unsigned open_handles;  /**< Handles of svlOpen() not yet closed. */
    unsigned live_mappings; /**< Entries of the list of live mappings. */
} sorva_host_use_s;
/** What the library holds now. */
SORVA_API sorva_host_use_s sorva_host_use(void);

/** The installed services can no longer reach their hardware (a virtual
 * machine destroyed under the library's handles): every handle open now
 * fails every call with ENODEV, except svlClose, which takes it back.
 * Handles opened later are not touched. */
SORVA_API void sorva_host_services_gone(void);

/** Wait for one key press on the console, through the installed services. */
SORVA_API void sorva_console_wait_key(void);

#ifdef __cplusplus
}
#endif

#endif /* SORVA_HOST_H */
