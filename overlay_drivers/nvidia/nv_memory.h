/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* Video memory sizing per architecture and the placement of the overlay area. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_MEMORY_H
#define OVERLAY_DRIVERS_NVIDIA_NV_MEMORY_H

#include <stdint.h>

#include "overlay_drivers/nvidia/nv_records.h"

namespace nvidia_vid {

/* Video memory in bytes, from the chip's strap and size registers. */
uint32_t rivatv_fbsize_nv03(rivatv_chip *chip);
uint32_t rivatv_fbsize_nv04(rivatv_chip *chip);
uint32_t rivatv_fbsize_nv10(rivatv_chip *chip);

/* Start of the overlay area in video memory for a card of this architecture
 * and memory size: 0 with *offset set, or ENOMEM when the area would not lie
 * inside video memory. */
int nv_overlay_area_offset(int32_t arch, uint32_t fbsize, uint32_t *offset);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_MEMORY_H */
