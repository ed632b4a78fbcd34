/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The OS/2 host road: PCI configuration reads through OEMHLP$ and linear
 * addresses through SCREEN$, as request packets sent with DosDevIOCtl.  On
 * OS/2 this is the platform's host services.  Elsewhere the same code is built
 * against a stand-in for DosOpen, DosDevIOCtl and DosClose that decodes every
 * packet, refuses malformed ones and answers from a backend host record (a
 * virtual machine's), so that the wire format is exercised off OS/2.
 */
#ifndef HWACCESS_HOST_OS2_OS2_ROAD_H
#define HWACCESS_HOST_OS2_OS2_ROAD_H

#include <sorva/host.h>

/* Host services that speak the OS/2 request packets. */
const sorva_host_services_s *os2_host_services(void);

#ifndef __OS2__
/* The services the stand-in answers from; NULL detaches it. */
void os2_standin_set_backend(const sorva_host_services_s *backend);
#endif

#endif /* HWACCESS_HOST_OS2_OS2_ROAD_H */
