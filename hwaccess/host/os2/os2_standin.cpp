// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * Stand-in for the OS/2 base services the OS/2 road calls, off OS/2.  It
 * plays OEMHLP$, SCREEN$, the shared-memory allocator and the keyboard:
 * every packet field is decoded and checked, anything malformed is refused
 * with an OS/2 error code, and well-formed requests are answered from the
 * backend host record.
 */
#include <errno.h>
#include <stddef.h>
#include <string.h>

#include "hwaccess/host/os2/os2_base.h"
#include "hwaccess/host/os2/os2_road.h"
#include "hwaccess/host/os2/os2_wire.h"

// Answers the road's OS/2 calls from a backend set beforehand with os2_standin_set_backend.
// DosOpen matches the device name, opens the backend's side and hands out a handle; DosDevIOCtl
// finds the device behind the handle and passes the packet to oemhlp_pci or screen_get_linear;
// DosClose closes the backend's side again. A mapping's native address is entered in the window
// table under a 32-bit linear address, which os2_standin_address_of_linear later turns back.
// Handles, windows and the next free address are static state that setting a backend resets.
#define STANDIN_HANDLES 16
#define STANDIN_WINDOWS 64
#define PAGE_SIZE 0x1000u
/* 32-bit linear addresses handed out for the backend's mappings. */
#define FLAT_BASE 0x20000000u
#define FLAT_LIMIT 0xFFFFF000u
/* The read did not succeed; any nonzero return code says so. */
#define OEMHLP_READ_FAILED 1

// DEVICE_NONE must stay 0: zero-filled slots of open_handles count as free.
enum standin_device { DEVICE_NONE, DEVICE_OEMHLP, DEVICE_SCREEN };

// size is kept as asked, beside the page-rounded span, so that a repeated request can be matched.
struct flat_window_s {
    ULONG linear;
    ULONG span;
    uintptr_t address;
    uint32_t size;
};

static const sorva_host_services_s *backend;
static enum standin_device open_handles[STANDIN_HANDLES];
static struct flat_window_s windows[STANDIN_WINDOWS];
static unsigned window_count;
static ULONG next_linear = FLAT_BASE;

// Numbering starts again here, so handles and linear addresses given out before must not be used
// afterwards. The record is kept by pointer and has to outlive its use.
void os2_standin_set_backend(const sorva_host_services_s *host)
{
    backend = host;
    memset(open_handles, 0, sizeof(open_handles));
    memset(windows, 0, sizeof(windows));
    window_count = 0;
    next_linear = FLAT_BASE;
}

uintptr_t os2_standin_address_of_linear(ULONG linear)
{
    for (unsigned i = 0; i < window_count; i++) {
        // The first test keeps the subtraction from wrapping. With a window at 0x20000000 of span
        // 0x2000, 0x20001004 gives address + 0x1004 and 0x20002000 is outside.
        if (linear >= windows[i].linear && linear - windows[i].linear < windows[i].span)
            return windows[i].address + (linear - windows[i].linear);
    }
    return 0;
}

/* The linear address standing for a backend mapping; 0 when none is left. */
static ULONG linear_for(uintptr_t address, uint32_t size)
{
    // The same mapping asked for again gets its old window, so repeats use up neither table
    // entries nor addresses; windows are not released one by one.
    for (unsigned i = 0; i < window_count; i++) {
        if (windows[i].address == address && windows[i].size == size)
            return windows[i].linear;
    }
    // Rounded in 64 bits, since a size near 4 GiB would wrap to 0 in 32: 0x1001 becomes 0x2000,
    // while 0xFFFFFFFF becomes 0x100000000 and is refused below.
    uint64_t span = ((uint64_t)size + PAGE_SIZE - 1) & ~(uint64_t)(PAGE_SIZE - 1);
    if (span == 0)
        span = PAGE_SIZE;
    // span is 64-bit, so the sum cannot wrap, and up to the limit the casts to ULONG lose nothing.
    if (window_count == STANDIN_WINDOWS || next_linear + span > FLAT_LIMIT)
        return 0;
    struct flat_window_s *w = &windows[window_count++];
    w->linear = next_linear;
    w->span = (ULONG)span;
    w->address = address;
    w->size = size;
    next_linear += (ULONG)span;
    return w->linear;
}

static enum standin_device device_of(HFILE handle)
{
    // Handles are slot numbers plus one, 1 to 16, which leaves 0 as never valid.
    if (handle == 0 || handle > STANDIN_HANDLES)
        return DEVICE_NONE;
    return open_handles[handle - 1];
}

static APIRET open_device(enum standin_device device)
{
    int rc = device == DEVICE_OEMHLP ? backend->pci_open(backend->ctx) : backend->map_open(backend->ctx);
    if (rc == 0)
        return NO_ERROR;
    // The road turns ERROR_ACCESS_DENIED back into EACCES and any other failure into ENODEV.
    return rc == EACCES ? ERROR_ACCESS_DENIED : ERROR_OPEN_FAILED;
}

APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute, ULONG fsOpenFlags,
               ULONG fsOpenMode, PEAOP2 peaop2)
{
    if (!pszFileName || !phf || !pulAction)
        return ERROR_INVALID_PARAMETER;
    enum standin_device device;
    ULONG attribute, flags, mode;
    if (strcmp(pszFileName, OEMHLP_DEVICE_NAME) == 0) {
        device = DEVICE_OEMHLP;
        attribute = OEMHLP_OPEN_ATTRIBUTE;
        flags = OEMHLP_OPEN_FLAGS;
        mode = OEMHLP_OPEN_MODE;
    } else if (strcmp(pszFileName, SCREEN_DEVICE_NAME) == 0) {
        device = DEVICE_SCREEN;
        attribute = SCREEN_OPEN_ATTRIBUTE;
        flags = SCREEN_OPEN_FLAGS;
        mode = SCREEN_OPEN_MODE;
    } else {
        return ERROR_FILE_NOT_FOUND;
    }
    if (!backend)
        return ERROR_FILE_NOT_FOUND;
    if (cbFile != 0 || ulAttribute != attribute || fsOpenFlags != flags || fsOpenMode != mode || peaop2 != NULL)
        return ERROR_INVALID_PARAMETER;

    // A slot is found before the backend is opened; the other way round, a full table would leave
    // the backend open with no handle to close it through.
    unsigned slot = 0;
    while (slot < STANDIN_HANDLES && open_handles[slot] != DEVICE_NONE)
        slot++;
    if (slot == STANDIN_HANDLES)
        return ERROR_TOO_MANY_OPEN_FILES;
    APIRET rc = open_device(device);
    if (rc != NO_ERROR)
        return rc;
    open_handles[slot] = device;
    *phf = slot + 1;
    *pulAction = 1; /* the device existed */
    return NO_ERROR;
}

APIRET DosClose(HFILE hFile)
{
    // A slot is in use only while a backend is set, since changing the backend clears them all;
    // the calls through backend below therefore need no null check.
    enum standin_device device = device_of(hFile);
    if (device == DEVICE_NONE)
        return ERROR_INVALID_HANDLE;
    open_handles[hFile - 1] = DEVICE_NONE;
    if (device == DEVICE_OEMHLP)
        backend->pci_close(backend->ctx);
    else
        backend->map_close(backend->ctx);
    return NO_ERROR;
}

/* OEMHLP$ PCI request: a 32-bit configuration read and nothing else. */
static APIRET oemhlp_pci(PVOID pParams, ULONG cbParmLenMax, PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax,
                         PULONG pcbDataLen)
{
    // The buffer must have the full packet's size, while the length passed in may be shorter.
    if (!pParams || cbParmLenMax != sizeof(_PCI_PARM) || !pcbParmLen || *pcbParmLen > cbParmLenMax)
        return ERROR_INVALID_PARAMETER;
    if (!pData || cbDataLenMax != sizeof(_PCI_DATA) || !pcbDataLen || *pcbDataLen > cbDataLenMax)
        return ERROR_INVALID_PARAMETER;
    _PCI_PARM parm;
    memcpy(&parm, pParams, sizeof(parm));
    if (parm.PCISubFunc != PCI_SUBFUNC_READ_CONFIG || parm.Parm_Read_Config.Size != 4 ||
        (parm.Parm_Read_Config.ConfigReg & 3) != 0)
        return ERROR_INVALID_PARAMETER;

    _PCI_DATA data;
    memset(&data, 0, sizeof(data));
    uint32_t value;
    // A failed read is told in bReturn while the call itself returns NO_ERROR; the road checks for
    // both.
    if (backend->pci_read(backend->ctx, parm.Parm_Read_Config.BusNum, parm.Parm_Read_Config.DevFunc,
                          parm.Parm_Read_Config.ConfigReg, &value) == 0)
        data.Data_Read_Config.Data = value;
    else
        data.bReturn = OEMHLP_READ_FAILED;
    memcpy(pData, &data, sizeof(data));
    *pcbDataLen = sizeof(data);
    return NO_ERROR;
}

/* SCREEN$ linear-address request; the backend's refusal code is the answer. */
static APIRET screen_get_linear(PVOID pParams, ULONG cbParmLenMax, PULONG pcbParmLen, PVOID pData,
                                ULONG cbDataLenMax, PULONG pcbDataLen)
{
    // Unlike in the PCI request, the length passed in must be the whole packet, and no data buffer
    // is allowed.
    if (!pParams || cbParmLenMax != sizeof(_GETLINIOCTLDATA) || !pcbParmLen || *pcbParmLen != cbParmLenMax)
        return ERROR_INVALID_PARAMETER;
    if (pData || cbDataLenMax != 0 || pcbDataLen)
        return ERROR_INVALID_PARAMETER;
    // Work is done on a copy, so the caller's packet stays as it was when the request is refused.
    _GETLINIOCTLDATA packet;
    memcpy(&packet, pParams, sizeof(packet));
    if (packet.PacketLength != GETLIN_PACKET_LENGTH || packet.LinearFlags != GETLIN_FLAGS ||
        (packet.PhysicalAddress & (PAGE_SIZE - 1)) != 0)
        return ERROR_INVALID_PARAMETER;

    /* The packet has no room for a shorter length, so the stand-in maps the
     * whole aperture or nothing: an aperture running past the backend's
     * region is refused, as SCREEN$ refuses one it cannot map. */
    uintptr_t address = 0;
    uint32_t mapped = 0;
    int rc = backend->map_request(backend->ctx, packet.PhysicalAddress, packet.ApertureSize, &address, &mapped);
    if (rc != 0)
        return (APIRET)rc;
    if (mapped < packet.ApertureSize)
        return ERROR_INVALID_ADDRESS;
    packet.LinearAddress = linear_for(address, packet.ApertureSize);
    if (packet.LinearAddress == 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    memcpy(pParams, &packet, sizeof(packet));
    return NO_ERROR;
}

APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax,
                   PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen)
{
    enum standin_device device = device_of(hDevice);
    if (device == DEVICE_NONE)
        return ERROR_INVALID_HANDLE;
    if (device == DEVICE_OEMHLP) {
        if (category != OEMHLP_IOCTL_CATEGORY)
            return ERROR_INVALID_CATEGORY;
        if (function != OEMHLP_IOCTL_PCI)
            return ERROR_INVALID_FUNCTION;
        return oemhlp_pci(pParams, cbParmLenMax, pcbParmLen, pData, cbDataLenMax, pcbDataLen);
    }
    if (category != SCREEN_IOCTL_CATEGORY)
        return ERROR_INVALID_CATEGORY;
    if (function != SCREEN_IOCTL_GET_LINEAR)
        return ERROR_INVALID_FUNCTION;
    return screen_get_linear(pParams, cbParmLenMax, pcbParmLen, pData, cbDataLenMax, pcbDataLen);
}

APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag)
{
    // Only the road's own kind of request is accepted: an unnamed, non-empty block with its exact
    // flags.
    if (!ppb || pszName || cb == 0 || flag != LIST_ENTRY_ALLOC_FLAGS)
        return ERROR_INVALID_PARAMETER;
    void *block = backend ? backend->alloc_shared(backend->ctx, cb) : NULL;
    if (!block)
        return ERROR_NOT_ENOUGH_MEMORY;
    *ppb = block;
    return NO_ERROR;
}

APIRET DosFreeMem(PVOID pb)
{
    // The block goes back to the backend that is set now, so that must be the one that allocated
    // it.
    if (!pb || !backend)
        return ERROR_INVALID_ADDRESS;
    backend->free_shared(backend->ctx, pb);
    return NO_ERROR;
}

USHORT KbdCharIn(PKBDKEYINFO pkbci, USHORT fWait, HKBD hkbd)
{
    if (!pkbci || fWait != IO_WAIT || hkbd != 0 || !backend)
        return ERROR_INVALID_PARAMETER;
    // The backend reports only that the wait is over, not which key ended it, so the record is
    // zeroed.
    backend->wait_key(backend->ctx);
    memset(pkbci, 0, sizeof(*pkbci));
    return NO_ERROR;
}
