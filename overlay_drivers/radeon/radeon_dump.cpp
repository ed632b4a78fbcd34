// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_dump.h"

#include <stdio.h>

#include "overlay_drivers/radeon/radeon_mmio.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "overlay_drivers/radeon/radeon_log.h"

namespace radeon_vid {

// Writes the driver's addresses, the current mode and a list of overlay registers to the verbose
// log. The register table is expanded from RADEON_DUMPED_REGISTERS, and the dump walks it, reading
// each register just as its line is logged. The mode and register values come from the card, so
// its registers must be mapped before the dump is called.
#define RADEON_DUMP_ROW(name, offset) {#name, name, 0},
// Each row takes its printed name and its register from the same token, so the two cannot
// disagree. The list must have exactly RADEON_DUMP_REGISTERS entries: more would not compile, and
// fewer would leave rows with a null name.
const video_registers_s vregs[RADEON_DUMP_REGISTERS] = {RADEON_DUMPED_REGISTERS(RADEON_DUMP_ROW)};
#undef RADEON_DUMP_ROW

void radeon_vid_dump_regs(radeon_device *dev)
{
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]*** Begin of DRIVER variables dump ***\n");
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]radeon_mmio_base=%p\n", (void *)dev->radeon_mmio_base);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]radeon_mem_base=%p\n", (void *)dev->radeon_mem_base);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]radeon_overlay_off=%08X\n", (uint32_t)dev->radeon_overlay_off);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]radeon_ram_size=%08X\n", dev->radeon_ram_size);
    /* The mode registers are read in the order the line shows them. */
    uint32_t xres = radeon_get_xres(dev);
    uint32_t yres = radeon_get_yres(dev);
    uint32_t bpp = radeon_vid_get_dbpp(dev);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]video mode: %ux%u@%u\n", xres, yres, bpp);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]H_scale_ratio=%8.2f\n", dev->H_scale_ratio);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]*** Begin of OV0 registers dump ***\n");
    for (unsigned i = 0; i < RADEON_DUMP_REGISTERS; i++)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]%s = %08X\n", vregs[i].sname, read_reg(dev, vregs[i].name));
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]*** End of OV0 registers dump ***\n");
}

} // namespace radeon_vid
