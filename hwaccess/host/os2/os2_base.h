/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The few OS/2 base services the OS/2 road calls, declared as <os2.h> does,
 * for building the road off OS/2 against the stand-in (os2_standin.cpp).
 */
#ifndef HWACCESS_HOST_OS2_OS2_BASE_H
#define HWACCESS_HOST_OS2_OS2_BASE_H

#ifdef __OS2__
#error "on OS/2 the road uses <os2.h>"
#endif

#include <stdint.h>

typedef uint8_t UCHAR;
typedef uint16_t USHORT;
typedef uint32_t ULONG;
typedef ULONG *PULONG;
typedef void *PVOID;
typedef PVOID *PPVOID;
typedef const char *PCSZ;
typedef ULONG APIRET;
typedef ULONG HFILE;
typedef HFILE *PHFILE;
typedef USHORT HKBD;
typedef struct _EAOP2 *PEAOP2;

typedef struct _KBDKEYINFO {
    UCHAR chChar;
    UCHAR chScan;
    UCHAR fbStatus;
    UCHAR bNlsShift;
    USHORT fsState;
    ULONG time;
} KBDKEYINFO, *PKBDKEYINFO;

#define NO_ERROR 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PARAMETER 87
#define ERROR_OPEN_FAILED 110
#define ERROR_INVALID_CATEGORY 117
#define ERROR_INVALID_ADDRESS 487

#define IO_WAIT 0

APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2);
APIRET DosClose(HFILE hFile);
APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax,
                   PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen);
APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag);
APIRET DosFreeMem(PVOID pb);
USHORT KbdCharIn(PKBDKEYINFO pkbci, USHORT fWait, HKBD hkbd);

/* A process here has wider addresses than a 32-bit linear address: the
 * stand-in hands out 32-bit linear addresses for what the backend mapped and
 * resolves them back; 0 for one it never handed out. */
uintptr_t os2_standin_address_of_linear(ULONG linear);

#endif /* HWACCESS_HOST_OS2_OS2_BASE_H */
