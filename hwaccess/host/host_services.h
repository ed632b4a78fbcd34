/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The host services in use, for the hardware access layer. */
#ifndef HWACCESS_HOST_SERVICES_H
#define HWACCESS_HOST_SERVICES_H

#include <sorva/host.h>

/* The build's own platform services (Linux or OS/2). */
extern const sorva_host_services_s platform_host_services;

/* What rests on the installed services, told by the owners of those holds:
 * the loader gives the number of its open handles each time its list of
 * them changes, the mapping list each entry it adds and its dropping of all
 * of them.  While anything is held the services are not changed. */
void host_services_handles_open(unsigned count);
void host_services_mapping_listed(void);
void host_services_mappings_dropped(void);

#endif /* HWACCESS_HOST_SERVICES_H */
