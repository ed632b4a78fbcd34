/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The table of supported NVIDIA chips and its lookup. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_CHIP_TABLE_H
#define OVERLAY_DRIVERS_NVIDIA_NV_CHIP_TABLE_H

#include <stdint.h>

#include "overlay_drivers/nvidia/nv_records.h"

namespace nvidia_vid {

constexpr int NV_CHIP_TABLE_ROWS = 194;

typedef struct nvidia_cards {
    uint16_t chip_id; /* PCI device id */
    uint16_t arch;    /* architecture code */
} nvidia_cards;

extern const nvidia_cards nvidia_card_ids[NV_CHIP_TABLE_ROWS];

/* Index of the first row with this device id, or -1. */
int find_chip(uint32_t chip_id);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_CHIP_TABLE_H */
