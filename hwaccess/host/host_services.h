/* The host services in use, for the hardware access layer. */
#ifndef HWACCESS_HOST_SERVICES_H
#define HWACCESS_HOST_SERVICES_H

#include <sorva/host.h>

/* The build's own platform services (Linux or OS/2). */
extern const sorva_host_services_s platform_host_services;

/* An open handle of the loader rests on the installed services: the loader
 * reports each one it gives out and takes back, and the services are not
 * changed while any is out. */
void host_services_hold(void);
void host_services_let_go(void);

#endif /* HWACCESS_HOST_SERVICES_H */
