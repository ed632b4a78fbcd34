// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl pci: the PCI functions the scan finds, one line each with the
// names of the PCI ID list.
#include <cstdio>
#include <cstring>

#include "hwaccess/pci.h"
#include "hwaccess/pci_names.h"
#include "tools/sorvactl/machine_options.h"
#include "tools/sorvactl/pci_listing.h"

namespace sorvactl {

namespace {

// Scans the PCI bus once and prints what was found, with a dash where a vendor or device has no
// name, since printf must not get a null pointer for %s. pci_command passes the listing to
// run_on_machine as a callback, and the listing's return value is the callback's result.
const char *name_or_dash(const char *name)
{
    return name ? name : "-";
}

}  // namespace

int list_pci_bus()
{
    // pci_scan is passed no capacity, so the array has to keep the length PCI_MAX_CARDS.
    pciinfo_s records[PCI_MAX_CARDS];
    unsigned count = 0;
    const int rc = pci_scan(records, &count);
    // The scan's result is used as an errno value, and no record is printed after a failure.
    if (rc != 0) {
        std::fprintf(stderr, "sorvactl: PCI scan failed: %s\n", std::strerror(rc));
        return exit_failure;
    }
    for (unsigned i = 0; i < count; ++i) {
        const pciinfo_s &r = records[i];
        std::printf("%02x:%02x.%x %04x:%04x cmd=%04x base0=%08x base1=%08x base2=%08x rom=%08x %s / %s\n",
                    static_cast<unsigned>(r.bus), static_cast<unsigned>(r.card),
                    static_cast<unsigned>(r.func), r.vendor, r.device, r.command, r.base0, r.base1,
                    r.base2, r.baserom, name_or_dash(pci_vendor_name(r.vendor)),
                    name_or_dash(pci_device_name(r.vendor, r.device)));
    }
    return 0;
}

int pci_command(const Arguments &args)
{
    return run_on_machine(command_named("pci"), args, [] { return list_pci_bus(); });
}

}  // namespace sorvactl
