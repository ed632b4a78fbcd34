/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* Mapping of physical ranges into the process. */
#ifndef HWACCESS_PHYSMEM_H
#define HWACCESS_PHYSMEM_H

#include <stdint.h>

/* One physical range: a request, or an entry of the list of live mappings
 * (then page-aligned, its length counted from the aligned start).  The
 * entries are counted with the host services they rest on (sorva_host_use). */
typedef struct _MEMINFO {
    uint32_t ulPhysAddr;
    uint32_t ulMemLen;
    uintptr_t ulVirtAddr; /* linear address of ulPhysAddr, filled on success */
    struct _MEMINFO *pNextMI;
} _MEMINFO;

/* The linear address of the 4096-byte page that holds base, or NULL. */
void *map_phys_mem(uint32_t base, uint32_t size);
/* Releases one mapping's share of the list of live mappings. */
void unmap_phys_mem(void *base, uint32_t size);
/* The bytes from linear to the end of the live mapping that holds it (the
 * length the host really mapped, which may fall short of the length asked
 * for), or 0 when no live mapping holds linear.  Drivers check with it that
 * their mapping covers what they will touch. */
uint32_t phys_mem_mapped_length(const void *linear);
/* Memory type request for a range (1: write-combining); 0. */
int mtrr_set_type(uint32_t base, uint32_t size, int type);

/* The host's error code for the last request it refused since the last
 * clear (EBUSY on Linux: another process holds the card), or 0. */
int phys_mem_refusal(void);
void phys_mem_clear_refusal(void);

/* Resolves a chain of requests: 0, or 3 at the first that fails. */
uint32_t GPMIPhysToVirt(_MEMINFO *pMI);

/* The physical-memory device: its handle, or 0xFFFFFFFF where it cannot be
 * opened (always, off OS/2). */
uint32_t open_mmap(void);
void close_mmap(void);

#endif /* HWACCESS_PHYSMEM_H */
