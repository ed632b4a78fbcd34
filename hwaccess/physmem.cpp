// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * Physical memory mapping with a process-wide list of live mappings: a range
 * inside one already mapped is answered from the list without asking the
 * host's linear-address service again.
 */
#include <stdio.h>

#include "hwaccess/host/host_services.h"
#include "hwaccess/physmem.h"
#include "hwaccess/host_log.h"

#define PAGE_MASK 0xFFFu
#define GPMI_FAILED 3

static _MEMINFO *pMIHead = NULL;
static _MEMINFO *pMILast = NULL;
static int last_refusal = 0;
/* New mappings made minus unmap calls; unmap calls answered from the list
 * also lower it, so it may go below 0. */
static int32_t callcount = 0;

static const _MEMINFO *covering_entry(uint32_t phys, uint64_t end)
{
    for (const _MEMINFO *m = pMIHead; m; m = m->pNextMI) {
        if (m->ulPhysAddr <= phys && (uint64_t)m->ulPhysAddr + m->ulMemLen >= end)
            return m;
    }
    return NULL;
}

static void append_entry(_MEMINFO *entry)
{
    if (!pMIHead)
        pMIHead = entry;
    if (pMILast)
        pMILast->pNextMI = entry;
    pMILast = entry;
    host_services_mapping_listed();
}

/* Asks the host for one new mapping and records it in the list. */
static uint32_t map_new_range(_MEMINFO *r, uint32_t phys_page, uint32_t aperture)
{
    const sorva_host_services_s *host = sorva_host_services();
    if (host->map_open(host->ctx) != 0)
        return GPMI_FAILED;
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_HOST, "mapping phys: %x, size: %i\n", r->ulPhysAddr, (int)r->ulMemLen);
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    int rc = host->map_request(host->ctx, phys_page, aperture, &linear, &mapped);
    host->map_close(host->ctx);
    if (rc != 0) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_HOST, "error %i getting linear address\n", rc);
        last_refusal = rc;
        return GPMI_FAILED;
    }
    /* Success without an address or a length made no mapping: listing it
     * would hold the services for good with an entry no caller can release. */
    if (linear == 0 || mapped == 0) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_HOST, "no linear address for phys: %x, size: %i\n", r->ulPhysAddr,
                  (int)r->ulMemLen);
        return GPMI_FAILED;
    }
    r->ulVirtAddr = linear + (r->ulPhysAddr & PAGE_MASK);

    _MEMINFO *entry = (_MEMINFO *)host->alloc_shared(host->ctx, sizeof(_MEMINFO));
    if (!entry) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_HOST, "error allocating shared mem\n");
        return GPMI_FAILED;
    }
    ++callcount;
    if (mapped > aperture)
        mapped = aperture;
    entry->ulPhysAddr = phys_page;
    /* What the host really mapped: a later request past it is not answered
     * from this entry, and the drivers can see the shortfall. */
    entry->ulMemLen = mapped;
    entry->ulVirtAddr = linear;
    entry->pNextMI = NULL;
    append_entry(entry);
    return 0;
}

uint32_t GPMIPhysToVirt(_MEMINFO *pMI)
{
    for (_MEMINFO *r = pMI; r; r = r->pNextMI) {
        uint32_t phys_page = r->ulPhysAddr & ~PAGE_MASK;
        uint64_t aperture = (uint64_t)(r->ulPhysAddr & PAGE_MASK) + r->ulMemLen;
        uint64_t end = (uint64_t)r->ulPhysAddr + r->ulMemLen;

        const _MEMINFO *m = covering_entry(r->ulPhysAddr, end);
        if (m) {
            r->ulVirtAddr = (r->ulPhysAddr - m->ulPhysAddr) + m->ulVirtAddr;
            continue;
        }
        /* A range running past the 32-bit physical address space cannot be
         * described to the service, nor held in a list entry. */
        if (end > 0x100000000ull || aperture > 0xFFFFFFFFu)
            return GPMI_FAILED;
        uint32_t rc = map_new_range(r, phys_page, (uint32_t)aperture);
        if (rc)
            return rc;
    }
    return 0;
}

void *map_phys_mem(uint32_t base, uint32_t size)
{
    _MEMINFO request;
    request.ulPhysAddr = base & ~PAGE_MASK;
    request.ulMemLen = size;
    request.ulVirtAddr = 0;
    request.pNextMI = NULL;
    if (GPMIPhysToVirt(&request) != 0)
        return NULL;
    return (void *)request.ulVirtAddr;
}

/* The mappings themselves stay; only the list is dropped with its last user. */
void unmap_phys_mem(void *, uint32_t)
{
    if (--callcount > 0)
        return;
    const sorva_host_services_s *host = sorva_host_services();
    _MEMINFO *m = pMIHead;
    while (m) {
        _MEMINFO *next = m->pNextMI;
        host->free_shared(host->ctx, m);
        m = next;
    }
    pMIHead = NULL;
    pMILast = NULL;
    host_services_mappings_dropped();
}

int phys_mem_refusal(void)
{
    return last_refusal;
}

void phys_mem_clear_refusal(void)
{
    last_refusal = 0;
}

uint32_t phys_mem_mapped_length(const void *linear)
{
    const uintptr_t address = (uintptr_t)linear;
    uint32_t longest = 0;
    for (const _MEMINFO *m = pMIHead; m; m = m->pNextMI) {
        if (address >= m->ulVirtAddr && address - m->ulVirtAddr < m->ulMemLen) {
            uint32_t rest = (uint32_t)(m->ulMemLen - (address - m->ulVirtAddr));
            if (rest > longest)
                longest = rest;
        }
    }
    return longest;
}

int mtrr_set_type(uint32_t, uint32_t, int)
{
    return 0;
}
