// SPDX-License-Identifier: LGPL-2.1-or-later
/* Name lookups in the compiled-in table: linear, first match wins. */
#include <stddef.h>

#include "hwaccess/pci_ids/pci_id_table.h"
#include "hwaccess/pci_names.h"

// Both public lookups start from find_vendor, and a device is then sought only in that vendor's
// own list, so one device id can carry different names under two vendors.
static const vendor_id_s *find_vendor(int id)
{
    uint16_t want = (uint16_t)((unsigned)id & 0xFFFFu);
    for (unsigned i = 0; i < vendor_ids_count; i++) {
        if (vendor_ids[i].id == want)
            return &vendor_ids[i];
    }
    return NULL;
}

const char *pci_vendor_name(int id)
{
    const vendor_id_s *vendor = find_vendor(id);
    return vendor ? vendor->name : NULL;
}

const char *pci_device_name(int vendor_id, int device_id)
{
    const vendor_id_s *vendor = find_vendor(vendor_id);
    if (!vendor)
        return NULL;
    uint16_t want = (uint16_t)((unsigned)device_id & 0xFFFFu);
    // The end test comes before the match, so a device id of 0xFFFF gives NULL.
    for (const device_id_s *dev = vendor->dev_list; dev->id != PCI_ID_LIST_END; dev++) {
        if (dev->id == want)
            return dev->name;
    }
    return NULL;
}
