// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * Host services over the OS/2 devices: PCI configuration reads through
 * OEMHLP$, linear addresses through SCREEN$, shared memory for the mapping
 * list, the keyboard for the key wait.
 */
#include <errno.h>
#include <stddef.h>

#ifdef __OS2__
#define INCL_DOSFILEMGR
#define INCL_DOSDEVICES
#define INCL_DOSDEVIOCTL
#define INCL_DOSMEMMGR
#define INCL_DOSERRORS
#define INCL_KBD
#include <os2.h>

#include "hwaccess/host/host_services.h"
#else
#include "hwaccess/host/os2/os2_base.h"
#endif

#include "hwaccess/host/os2/os2_road.h"
#include "hwaccess/host/os2/os2_wire.h"

// Turns each host service into one OS/2 base call. The two open services store a device handle
// here, the read and map requests send their packets through it with DosDevIOCtl, and the close
// services give it up, so a request needs its own device opened first. Shared memory and the key
// wait use no handle.
static HFILE oemhlp_handle;
static HFILE screen_handle;

/* The configuration service's failure as an error number for the scan. */
static int open_errno(APIRET rc)
{
    // Both opens use this. Only a denied open keeps its meaning; ERROR_FILE_NOT_FOUND, for one,
    // becomes ENODEV.
    return rc == ERROR_ACCESS_DENIED ? EACCES : ENODEV;
}

static uintptr_t address_of_linear(ULONG linear)
{
#ifdef __OS2__
    return (uintptr_t)linear;
#else
    return os2_standin_address_of_linear(linear);
#endif
}

static int road_pci_open(void *)
{
    ULONG action;
    APIRET rc = DosOpen(OEMHLP_DEVICE_NAME, &oemhlp_handle, &action, 0, OEMHLP_OPEN_ATTRIBUTE, OEMHLP_OPEN_FLAGS,
                        OEMHLP_OPEN_MODE, NULL);
    return rc ? open_errno(rc) : 0;
}

static int road_pci_read(void *, unsigned bus, unsigned devfn, unsigned reg, uint32_t *value)
{
    _PCI_PARM parm = {};
    _PCI_DATA data = {};
    parm.PCISubFunc = PCI_SUBFUNC_READ_CONFIG;
    parm.Parm_Read_Config.BusNum = (uint8_t)bus;
    // devfn carries the device number above three function bits: device 2, function 1 is 0x11. The
    // one-byte register field reaches offsets 0 to 255.
    parm.Parm_Read_Config.DevFunc = (uint8_t)devfn;
    parm.Parm_Read_Config.ConfigReg = (uint8_t)reg;
    parm.Parm_Read_Config.Size = 4;
    ULONG parm_length = OEMHLP_PARM_LENGTH_IN;
    ULONG data_length = OEMHLP_DATA_LENGTH_IN;
    APIRET rc = DosDevIOCtl(oemhlp_handle, OEMHLP_IOCTL_CATEGORY, OEMHLP_IOCTL_PCI, &parm, sizeof(parm),
                            &parm_length, &data, sizeof(data), &data_length);
    // The call can succeed while the device reports a failure in bReturn, so both are checked;
    // value is written only when both are 0.
    if (rc != NO_ERROR || data.bReturn != 0)
        return EIO;
    *value = data.Data_Read_Config.Data;
    return 0;
}

static void road_pci_close(void *)
{
    DosClose(oemhlp_handle);
}

static int road_map_open(void *)
{
    ULONG action;
    APIRET rc = DosOpen(SCREEN_DEVICE_NAME, &screen_handle, &action, 0, SCREEN_OPEN_ATTRIBUTE, SCREEN_OPEN_FLAGS,
                        SCREEN_OPEN_MODE, NULL);
    return rc ? open_errno(rc) : 0;
}

/* The device's own return code is the request's error code; SCREEN$ maps
 * the whole aperture or nothing. */
static int road_map_request(void *, uint32_t phys_page, uint32_t aperture_size, uintptr_t *linear,
                            uint32_t *mapped)
{
    _GETLINIOCTLDATA packet;
    packet.PacketLength = GETLIN_PACKET_LENGTH;
    packet.PhysicalAddress = phys_page;
    packet.ApertureSize = aperture_size;
    // The device writes its answer into this same packet, which is why no data buffer is passed.
    packet.LinearAddress = 0;
    packet.LinearFlags = GETLIN_FLAGS;
    ULONG parm_length = sizeof(packet);
    APIRET rc = DosDevIOCtl(screen_handle, SCREEN_IOCTL_CATEGORY, SCREEN_IOCTL_GET_LINEAR, &packet, sizeof(packet),
                            &parm_length, NULL, 0, NULL);
    if (rc != NO_ERROR)
        return (int)rc;
    *linear = address_of_linear(packet.LinearAddress);
    *mapped = aperture_size;
    return 0;
}

static void road_map_close(void *)
{
    DosClose(screen_handle);
}

static void *road_alloc_shared(void *, size_t size)
{
    PVOID block = NULL;
    if (DosAllocSharedMem(&block, NULL, (ULONG)size, LIST_ENTRY_ALLOC_FLAGS) != NO_ERROR)
        return NULL;
    return block;
}

static void road_free_shared(void *, void *block)
{
    DosFreeMem(block);
}

static void road_wait_key(void *)
{
    // The key is read only to end the wait and then dropped.
    KBDKEYINFO key;
    KbdCharIn(&key, IO_WAIT, 0);
}

#ifdef __OS2__
#define OS2_ROAD_SERVICES platform_host_services /* on OS/2 this road is the platform's own */
#else
// Off OS/2 the road needs a name of its own, as the Linux host already defines
// platform_host_services.
#define OS2_ROAD_SERVICES os2_road_services
#endif

// A const object at namespace scope has internal linkage in C++; this declaration, coming first,
// makes it external.
extern const sorva_host_services_s OS2_ROAD_SERVICES;
// Filled by position, so the order must follow the struct's members. The leading NULL is the
// context, which no road function uses.
const sorva_host_services_s OS2_ROAD_SERVICES = {
    NULL,
    road_pci_open,
    road_pci_read,
    road_pci_close,
    road_map_open,
    road_map_request,
    road_map_close,
    road_alloc_shared,
    road_free_shared,
    road_wait_key,
};

const sorva_host_services_s *os2_host_services(void)
{
    return &OS2_ROAD_SERVICES;
}
