/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* Bringing the open card's media units up. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_INIT_H
#define OVERLAY_DRIVERS_NVIDIA_NV_INIT_H

#include "overlay_drivers/nvidia/nv_records.h"

namespace nvidia_vid {

/* Enables PMEDIA, PVIDEO and PFB and saves the overlay's colour key. */
void rivatv_enable_PMEDIA(rivatv_info *card);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_INIT_H */
