/* The host services in use, for the hardware access layer. */
#ifndef HWACCESS_HOST_SERVICES_H
#define HWACCESS_HOST_SERVICES_H

#include <sorva/host.h>

/* The build's own platform services (Linux or OS/2). */
extern const sorva_host_services_s platform_host_services;

#endif /* HWACCESS_HOST_SERVICES_H */
