/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Host services of a machine with nothing on its PCI bus, so that probing
// the built-in drivers never depends on the machine the tests run on.
#pragma once

#include <sorva/host.h>

class EmptyBusHost {
public:
    EmptyBusHost();
    ~EmptyBusHost();
    EmptyBusHost(const EmptyBusHost &) = delete;
    EmptyBusHost &operator=(const EmptyBusHost &) = delete;

private:
    sorva_host_services_s services_{};
};
