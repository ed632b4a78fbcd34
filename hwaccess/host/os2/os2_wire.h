/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Wire format of the OS/2 device requests: the OEMHLP$ PCI packets and the
 * SCREEN$ linear-address packet, with the open modes and IOCtl numbers they
 * travel with.  Little-endian, packed without padding.
 */
#ifndef HWACCESS_HOST_OS2_OS2_WIRE_H
#define HWACCESS_HOST_OS2_OS2_WIRE_H

#include <stdint.h>

/* OEMHLP$: PCI configuration space. */
#define OEMHLP_DEVICE_NAME "OEMHLP$"
#define OEMHLP_OPEN_ATTRIBUTE 0x0000
#define OEMHLP_OPEN_FLAGS 0x0001 /* open only if it exists */
#define OEMHLP_OPEN_MODE 0x0042  /* read and write, deny none */
#define OEMHLP_IOCTL_CATEGORY 0x80
#define OEMHLP_IOCTL_PCI 0x0B
#define PCI_SUBFUNC_READ_CONFIG 3
/* In/out lengths the request is sent with. */
#define OEMHLP_PARM_LENGTH_IN 4
#define OEMHLP_DATA_LENGTH_IN 4

/* SCREEN$: linear addresses for physical ranges. */
#define SCREEN_DEVICE_NAME "SCREEN$"
#define SCREEN_OPEN_ATTRIBUTE 0x0004 /* system */
#define SCREEN_OPEN_FLAGS 0x0001
#define SCREEN_OPEN_MODE 0x4042 /* read and write, deny none, write-through */
#define SCREEN_IOCTL_CATEGORY 0x80
#define SCREEN_IOCTL_GET_LINEAR 0x0B
#define GETLIN_PACKET_LENGTH 20
#define GETLIN_FLAGS 0x2030

/* Shared memory for the mapping list: committed, writable, gettable. */
#define LIST_ENTRY_ALLOC_FLAGS 0x112

#pragma pack(1)

/* The layouts of the packets' variable bytes, named so that the packets'
 * anonymous unions declare no types of their own. */
typedef struct _PCI_PARM_FIND_DEV {
    uint16_t DeviceID;
    uint16_t VendorID;
    uint8_t Index;
} _PCI_PARM_FIND_DEV;

typedef struct _PCI_PARM_FIND_CLASSCODE {
    uint32_t ClassCode;
    uint8_t Index;
} _PCI_PARM_FIND_CLASSCODE;

typedef struct _PCI_PARM_READ_CONFIG {
    uint8_t BusNum;
    uint8_t DevFunc;
    uint8_t ConfigReg;
    uint8_t Size;
} _PCI_PARM_READ_CONFIG;

typedef struct _PCI_PARM_WRITE_CONFIG {
    uint8_t BusNum;
    uint8_t DevFunc;
    uint8_t ConfigReg;
    uint8_t Size;
    uint32_t Data;
} _PCI_PARM_WRITE_CONFIG;

typedef struct _PCI_PARM {
    uint8_t PCISubFunc;
    union {
        _PCI_PARM_FIND_DEV Parm_Find_Dev;
        _PCI_PARM_FIND_CLASSCODE Parm_Find_ClassCode;
        _PCI_PARM_READ_CONFIG Parm_Read_Config;
        _PCI_PARM_WRITE_CONFIG Parm_Write_Config;
    };
} _PCI_PARM;

typedef struct _PCI_DATA_BIOS_INFO {
    uint8_t HWMech;
    uint8_t MajorVer;
    uint8_t MinorVer;
    uint8_t LastBus;
} _PCI_DATA_BIOS_INFO;

typedef struct _PCI_DATA_FIND_DEV {
    uint8_t BusNum;
    uint8_t DevFunc;
} _PCI_DATA_FIND_DEV;

typedef struct _PCI_DATA_READ_CONFIG {
    uint32_t Data;
} _PCI_DATA_READ_CONFIG;

typedef struct _PCI_DATA {
    uint8_t bReturn;
    union {
        _PCI_DATA_BIOS_INFO Data_Bios_Info;
        _PCI_DATA_FIND_DEV Data_Find_Dev;
        _PCI_DATA_READ_CONFIG Data_Read_Config;
    };
} _PCI_DATA;

typedef struct _GETLINIOCTLDATA {
    uint32_t PacketLength;
    uint32_t PhysicalAddress; /* page-aligned */
    uint32_t ApertureSize;
    uint32_t LinearAddress;   /* out */
    uint32_t LinearFlags;
} _GETLINIOCTLDATA;

#pragma pack()

static_assert(sizeof(_PCI_PARM) == 9, "OEMHLP$ parameter packet is 9 bytes");
static_assert(sizeof(_PCI_DATA) == 5, "OEMHLP$ data packet is 5 bytes");
static_assert(sizeof(_GETLINIOCTLDATA) == 20, "SCREEN$ packet is 20 bytes");

#endif /* HWACCESS_HOST_OS2_OS2_WIRE_H */
