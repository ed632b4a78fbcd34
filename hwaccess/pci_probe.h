/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The probe loop every driver runs: scan the bus, keep the functions of
 * the driver's vendors whose device its chip table lists, name the chip,
 * and let the driver take the first it accepts.
 */
#ifndef HWACCESS_PCI_PROBE_H
#define HWACCESS_PCI_PROBE_H

#include <stdint.h>

#include "hwaccess/pci.h"

typedef struct pci_probe_s {
    const char *prefix;      /* of every message, "[radeon]" */
    const char *log_source;  /* the driver's own, "radeon" */
    const uint16_t *vendors; /* the vendor ids the driver serves */
    unsigned vendor_count;
    int (*find_chip)(uint32_t device_id); /* row of the chip table, or -1 */
    int take_unlisted;       /* nonzero: a function of the vendor is a candidate
                              * even when the table does not list it */
    /* Called for each candidate after "Found chip" is printed, with the
     * table row (-1 when unlisted): nonzero takes the card and ends the
     * scan, 0 goes on with the next function. */
    int (*take)(const pciinfo_s *dev, int row, void *context);
    void *context;
} pci_probe_s;

/* 0 when the driver took a card; ENXIO when none fitted (with "Can't find
 * chip" when verbose); the error of pci_scan when the scan failed. */
int pci_probe(const pci_probe_s *probe, int verbose);

#endif /* HWACCESS_PCI_PROBE_H */
