/* The driver's register accesses: 32 bits at the mapped register window
 * plus a byte offset, by the rules of hwaccess/mmio.h. */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_MMIO_H
#define OVERLAY_DRIVERS_RADEON_RADEON_MMIO_H

#include <stdint.h>

#include "hwaccess/mmio.h"
#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

static inline uint32_t read_reg(uint32_t offset)
{
    return mmio_read32(radeon.radeon_mmio_base, offset);
}

static inline void write_reg(uint32_t offset, uint32_t value)
{
    mmio_write32(radeon.radeon_mmio_base, offset, value);
}

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_MMIO_H */
