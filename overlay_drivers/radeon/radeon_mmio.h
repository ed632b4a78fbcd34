/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The driver's register accesses, the only ones it makes: 32 bits (and the
 * one byte store of the PLL index) at the device's mapped register window
 * plus a byte offset, by the rules of hwaccess/mmio.h. */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_MMIO_H
#define OVERLAY_DRIVERS_RADEON_RADEON_MMIO_H

#include <stdint.h>

#include "hwaccess/mmio.h"
#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

static inline uint32_t read_reg(const radeon_device *dev, uint32_t offset)
{
    return mmio_read32(dev->radeon_mmio_base, offset);
}

static inline void write_reg(radeon_device *dev, uint32_t offset, uint32_t value)
{
    mmio_write32(dev->radeon_mmio_base, offset, value);
}

static inline void write_reg8(radeon_device *dev, uint32_t offset, uint8_t value)
{
    mmio_write8(dev->radeon_mmio_base, offset, value);
}

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_MMIO_H */
