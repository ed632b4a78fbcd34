/*
 * The registers the driver changes and puts back at teardown: the video
 * and graphics keys, the key control and the display merge control.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_INIT_H
#define OVERLAY_DRIVERS_RADEON_RADEON_INIT_H

#include <stdint.h>

namespace radeon_vid {

typedef struct saved_regs_s {
    uint32_t ov0_vid_key_clr;
    uint32_t ov0_vid_key_msk;
    uint32_t ov0_graphics_key_clr;
    uint32_t ov0_graphics_key_msk;
    uint32_t ov0_key_cntl;
    uint32_t disp_merge_cntl;
} saved_regs_s;

/* The registers as init found them. */
extern saved_regs_s savreg;

/* After a FIFO wait for 6 entries: the six registers into savreg, or back. */
void save_regs(void);
void restore_regs(void);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_INIT_H */
