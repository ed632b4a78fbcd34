// SPDX-License-Identifier: LGPL-2.1-or-later
#include "hwaccess/pci_probe.h"

#include <errno.h>
#include <string.h>

#include "log/log.h"
#include "hwaccess/pci_names.h"

static int serves_vendor(const pci_probe_s *probe, uint16_t vendor)
{
    for (unsigned i = 0; i < probe->vendor_count; i++)
        if (probe->vendors[i] == vendor)
            return 1;
    return 0;
}

int pci_probe(const pci_probe_s *probe, int verbose)
{
    pciinfo_s list[PCI_MAX_CARDS];
    unsigned count = 0;
    int err = pci_scan(list, &count);
    if (err) {
        sorva_log(SVL_LOG_ERROR, probe->log_source, "%s Error occurred during pci scan: %s\n", probe->prefix,
                  strerror(err));
        return err;
    }

    for (unsigned i = 0; i < count; i++) {
        const pciinfo_s *dev = &list[i];
        if (!serves_vendor(probe, dev->vendor))
            continue;
        int row = probe->find_chip(dev->device);
        // With take_unlisted set, a negative row goes on to take, which must check it before
        // indexing a table.
        if (row < 0 && !probe->take_unlisted)
            continue;
        const char *name = pci_device_name(dev->vendor, dev->device);
        sorva_log(SVL_LOG_INFO, probe->log_source, "%s Found chip: %s\n", probe->prefix,
                  name ? name : "Unknown chip");
        // dev points into the local list, so take must copy whatever it needs after pci_probe
        // returns.
        if (probe->take(dev, row, probe->context))
            return 0;
    }

    // Also reached when take refused every candidate, after their "Found chip" lines.
    if (verbose)
        sorva_log(SVL_LOG_VERBOSE, probe->log_source, "%s Can't find chip\n", probe->prefix);
    return ENXIO;
}
