/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The compiled-in PCI name table, generated from pci.ids at build time. */
#ifndef HWACCESS_PCI_IDS_PCI_ID_TABLE_H
#define HWACCESS_PCI_IDS_PCI_ID_TABLE_H

#include <stdint.h>

/* Closes every device list; a real device with this id is never found. */
#define PCI_ID_LIST_END 0xFFFF

typedef struct device_id_s {
    uint16_t id;
    const char *name;
} device_id_s;

typedef struct vendor_id_s {
    uint16_t id;
    const char *name;
    const device_id_s *dev_list;
} vendor_id_s;

/* Sorted by id, each vendor once, no end row: bounded by vendor_ids_count. */
extern const vendor_id_s vendor_ids[];
extern const unsigned vendor_ids_count;

#endif /* HWACCESS_PCI_IDS_PCI_ID_TABLE_H */
