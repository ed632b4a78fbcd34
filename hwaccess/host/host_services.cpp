#include "hwaccess/host/host_services.h"

#include <errno.h>

static const sorva_host_services_s *installed_host = &platform_host_services;

/* The library calls every member without a test, so a record with a gap is
 * refused here rather than called through address 0 later. */
static int every_member_present(const sorva_host_services_s *host)
{
    return host->pci_open && host->pci_read && host->pci_close && host->map_open && host->map_request &&
           host->map_close && host->alloc_shared && host->free_shared && host->wait_key;
}

extern "C" int sorva_set_host_services(const sorva_host_services_s *host)
{
    if (host != NULL && !every_member_present(host))
        return EINVAL;
    installed_host = host ? host : &platform_host_services;
    return 0;
}

extern "C" const sorva_host_services_s *sorva_host_services(void)
{
    return installed_host;
}

extern "C" const sorva_host_services_s *sorva_default_host_services(void)
{
    return &platform_host_services;
}

extern "C" void sorva_console_wait_key(void)
{
    installed_host->wait_key(installed_host->ctx);
}
