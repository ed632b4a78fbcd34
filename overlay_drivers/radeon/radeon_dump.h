/* The diagnostic dump of the driver's variables and the overlay registers. */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_DUMP_H
#define OVERLAY_DRIVERS_RADEON_RADEON_DUMP_H

#include <stdint.h>

namespace radeon_vid {

struct radeon_device;

typedef struct video_registers_s {
    const char *sname; /* register name */
    uint32_t name;     /* byte offset in the register window */
    uint32_t value;    /* 0 in every row: the dump prints what it reads */
} video_registers_s;

/* The overlay and related registers in dump order; two names share 0x0408. */
#define RADEON_DUMP_REGISTERS 98
extern const video_registers_s vregs[RADEON_DUMP_REGISTERS];

/* Prints the driver variables, the desktop mode and every register of
 * vregs with its current value. */
void radeon_vid_dump_regs(radeon_device *dev);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_DUMP_H */
