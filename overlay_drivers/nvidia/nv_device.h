/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The device record of the NVIDIA overlay driver: everything the driver
 * knows of its one card.  The operations table takes no device pointer, so
 * its entry points (nvidia_drv.cpp) hold the one record and hand it down;
 * no function below them reaches for it on its own.
 */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_DEVICE_H
#define OVERLAY_DRIVERS_NVIDIA_NV_DEVICE_H

#include <sorva/types.h>

#include "hwaccess/pci.h"
#include "overlay_drivers/nvidia/nv_records.h"

namespace nvidia_vid {

struct nv_device {
    /* PCI record of the card accepted by the last successful probe. */
    pciinfo_s pci_info;
    /* What get_caps reports; device_id follows the probe. */
    sorva_capability_s nvidia_cap;
    /* State of the open card, between init and destroy; NULL otherwise. */
    rivatv_info *info;
    /* Equalizer words, reset by init. */
    nv_eq_state_s eq;
};

/* A record as before any probe: no card, device_id 0xFFFF. */
nv_device nv_device_initial(void);

/* The driver operations on a device record (nv_operations.h has the
 * entry points of the operations table). */
int nv_device_probe(nv_device *dev, int verbose, int force);
int nv_device_get_caps(const nv_device *dev, sorva_capability_s *to);
int nv_device_init(nv_device *dev);
void nv_device_destroy(nv_device *dev);

int nv_device_config_playback(nv_device *dev, sorva_playback_s *vinfo);
int nv_device_playback_on(nv_device *dev);
int nv_device_playback_off(nv_device *dev);
int nv_device_frame_sel(nv_device *dev, unsigned frame);
int nv_device_set_gkeys(nv_device *dev, const sorva_grkey_s *grkey);
int nv_device_set_eq(nv_device *dev, const sorva_video_eq_s *eq_parm);
int nv_device_get_eq(const nv_device *dev, sorva_video_eq_s *eq_parm);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_DEVICE_H */
