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

/* PCI record of the card accepted by the last successful probe. */
extern pciinfo_s pci_info;
/* What get_caps reports; device_id follows the probe. */
extern sorva_capability_s nvidia_cap;
/* State of the open card, between nv_init and nv_destroy. */
extern rivatv_info *info;
/* Equalizer words, reset by nv_init. */
extern nv_eq_state_s eq;

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_STATE_H */
