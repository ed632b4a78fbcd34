// SPDX-License-Identifier: LGPL-2.1-or-later
#include "empty_bus_host.h"

#include <cerrno>
#include <cstdlib>

// Installs host services that report an empty PCI bus and refuse every mapping, while shared
// memory still comes from the heap; the destructor resets the services.
EmptyBusHost::EmptyBusHost()
{
    services_.pci_open = [](void *) { return 0; };
    // The read itself succeeds; all ones is what PCI configuration space returns where no device
    // answers.
    services_.pci_read = [](void *, unsigned, unsigned, unsigned, uint32_t *value) {
        *value = 0xFFFFFFFFu;
        return 0;
    };
    services_.pci_close = [](void *) {};
    services_.map_open = [](void *) { return ENODEV; };
    services_.map_request = [](void *, uint32_t, uint32_t, uintptr_t *, uint32_t *) { return ENODEV; };
    services_.map_close = [](void *) {};
    services_.alloc_shared = [](void *, size_t size) { return std::malloc(size); };
    services_.free_shared = [](void *, void *block) { std::free(block); };
    services_.wait_key = [](void *) {};
    sorva_set_host_services(&services_);
}

EmptyBusHost::~EmptyBusHost()
{
    sorva_set_host_services(nullptr);
}
