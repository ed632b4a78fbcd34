/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The diagnostic dump of the driver's variables and the overlay registers. */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_DUMP_H
#define OVERLAY_DRIVERS_RADEON_RADEON_DUMP_H

#include <stdint.h>

#include "overlay_drivers/radeon/radeon_registers.h"

namespace radeon_vid {

struct radeon_device;

typedef struct video_registers_s {
    const char *sname; /* register name */
    uint32_t name;     /* byte offset in the register window */
    uint32_t value;    /* 0 in every row: the dump prints what it reads */
} video_registers_s;

/* The registers of RADEON_DUMPED_REGISTERS, in its order; two names share
 * 0x0408. */
#define RADEON_DUMP_COUNT_ONE(name, offset) +1
constexpr unsigned RADEON_DUMP_REGISTERS = 0 RADEON_DUMPED_REGISTERS(RADEON_DUMP_COUNT_ONE);
#undef RADEON_DUMP_COUNT_ONE
extern const video_registers_s vregs[RADEON_DUMP_REGISTERS];

/* Prints the driver variables, the desktop mode and every register of
 * vregs with its current value. */
void radeon_vid_dump_regs(radeon_device *dev);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_DUMP_H */
