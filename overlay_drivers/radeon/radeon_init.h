/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The registers the driver changes and puts back at teardown: the video
 * and graphics keys, the key control and the display merge control.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_INIT_H
#define OVERLAY_DRIVERS_RADEON_RADEON_INIT_H

#include <stdint.h>

namespace radeon_vid {

struct radeon_device;

typedef struct saved_regs_s {
    uint32_t ov0_vid_key_clr;
    uint32_t ov0_vid_key_msk;
    uint32_t ov0_graphics_key_clr;
    uint32_t ov0_graphics_key_msk;
    uint32_t ov0_key_cntl;
    uint32_t disp_merge_cntl;
} saved_regs_s;

/* What the masked CONFIG_MEMSIZE needs: two chips report 0 wrongly. */
typedef enum radeon_memsize_fix {
    MEMSIZE_AS_READ,      /* the masked value, even 0 */
    MEMSIZE_M6_8MB,       /* Mobility M6: 8 MiB */
    MEMSIZE_RS482_REREAD  /* Xpress 200: read again and scale */
} radeon_memsize_fix;

radeon_memsize_fix radeon_memsize_fix_for(uint16_t device_id, uint32_t masked_size);

/* The Xpress 200's size from its second CONFIG_MEMSIZE reading:
 * (value + 1 MiB) times 4, kept to bits 24-28, in 32-bit arithmetic. */
uint32_t radeon_rs482_memory_size(uint32_t config_memsize);

/* After a FIFO wait for 6 entries: the six registers into dev->savreg, or back. */
void save_regs(radeon_device *dev);
void restore_regs(radeon_device *dev);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_INIT_H */
