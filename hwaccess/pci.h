/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* PCI bus enumeration. */
#ifndef HWACCESS_PCI_H
#define HWACCESS_PCI_H

#include <stdint.h>

#include <sorva/export.h>

#define PCI_MAX_CARDS 64

/* One PCI function found by the scan. */
typedef struct pciinfo_s {
    int32_t bus;
    int32_t card;
    int32_t func;
    uint16_t command;
    uint16_t vendor;
    uint16_t device;
    uint32_t base0;   /* flag bits cleared; 0xFFFFFFFF when the register reads 0 */
    uint32_t base1;
    uint32_t base2;
    uint32_t baserom; /* as read; 0x000C0000 when the register reads 0 */
} pciinfo_s;

/* Reads one 32-bit configuration register; 0xFFFFFFFF when the read fails. */
uint32_t pci_config_read4(int bus, int dev, int func, unsigned cmd);

/* Fills pci_list (room for PCI_MAX_CARDS records) in scan order.  0, the
 * error number of a configuration service that cannot be opened, or EINVAL
 * for a NULL argument. */
SORVA_API int pci_scan(pciinfo_s *pci_list, unsigned *num_card);

#endif /* HWACCESS_PCI_H */
