/*
 * Module-wide state of the NVIDIA overlay driver: one card, one open driver
 * at a time.  Private to this folder.
 */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_STATE_H
#define OVERLAY_DRIVERS_NVIDIA_NV_STATE_H

#include <sorva/types.h>

#include "hwaccess/pci.h"
#include "overlay_drivers/nvidia/nv_records.h"

namespace nvidia_vid {

typedef struct nv_state_s {
    /* PCI record of the card accepted by the last successful probe. */
    pciinfo_s pci_info;
    /* What get_caps reports; device_id follows the probe. */
    sorva_capability_s nvidia_cap;
    /* State of the open card, between nv_init and nv_destroy. */
    rivatv_info *info;
    /* Equalizer words, reset by nv_init. */
    nv_eq_state_s eq;
} nv_state_s;

extern nv_state_s nv;

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_STATE_H */
