/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* PCI vendor and device names, from the public PCI ID list. */
#ifndef HWACCESS_PCI_NAMES_H
#define HWACCESS_PCI_NAMES_H

#include <sorva/export.h>

/* The name, or NULL when the table does not know it.  Only the low 16 bits
 * of each id take part. */
SORVA_API const char *pci_vendor_name(int id);
SORVA_API const char *pci_device_name(int vendor_id, int device_id);

#endif /* HWACCESS_PCI_NAMES_H */
