// SPDX-License-Identifier: LGPL-2.1-or-later
#include "hwaccess/host/host_services.h"

#include <errno.h>

#include <atomic>

/* Atomic, so that another thread may ask what the library holds (or find the
 * services changed between two of its calls) without a data race. */
static std::atomic<const sorva_host_services_s *> installed_host{&platform_host_services};
static std::atomic<unsigned> open_handles{0};
static std::atomic<unsigned> live_mappings{0};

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
    const sorva_host_services_s *wanted = host ? host : &platform_host_services;
    if (wanted == installed_host.load())
        return 0;
    const sorva_host_use_s use = sorva_host_use();
    if (use.open_handles != 0 || use.live_mappings != 0)
        return EBUSY;
    installed_host.store(wanted);
    return 0;
}

extern "C" const sorva_host_services_s *sorva_host_services(void)
{
    return installed_host.load();
}

extern "C" const sorva_host_services_s *sorva_default_host_services(void)
{
    return &platform_host_services;
}

void host_services_handles_open(unsigned count)
{
    open_handles.store(count);
}

void host_services_mapping_listed(void)
{
    live_mappings.fetch_add(1);
}

void host_services_mappings_dropped(void)
{
    live_mappings.store(0);
}

extern "C" sorva_host_use_s sorva_host_use(void)
{
    sorva_host_use_s use;
    use.open_handles = open_handles.load();
    use.live_mappings = live_mappings.load();
    return use;
}

extern "C" void sorva_console_wait_key(void)
{
    const sorva_host_services_s *host = installed_host.load();
    host->wait_key(host->ctx);
}
