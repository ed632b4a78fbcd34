// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_init.h"

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "overlay_drivers/radeon/radeon_mmio.h"
#include "hwaccess/physmem.h"
#include "overlay_drivers/radeon/radeon_colour.h"
#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_engine.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "overlay_drivers/radeon/radeon_log.h"

namespace radeon_vid {

#define RADEON_DRIVER_VERSION 100
// The x86 memory-type code for write-combining, handed to mtrr_set_type for the video memory
// range.
#define MTRR_TYPE_WRCOMB 1

#define DEVICE_MOBILITY_M6_LY 0x4C59
#define DEVICE_MOBILITY_M6_LZ 0x4C5A
#define DEVICE_XPRESS_200 0x5974

/* Mapped addresses in all their hexadecimal digits. */
#define ADDRESS_DIGITS ((int)(2 * sizeof(uintptr_t)))

// Chooses how size_video_memory corrects a memory size that read as 0. The device id matters only
// in that case: a card that reports any size keeps it, even one of the ids listed above.
radeon_memsize_fix radeon_memsize_fix_for(uint16_t device_id, uint32_t masked_size)
{
    if (masked_size != 0)
        return MEMSIZE_AS_READ;
    if (device_id == DEVICE_MOBILITY_M6_LY || device_id == DEVICE_MOBILITY_M6_LZ)
        return MEMSIZE_M6_8MB;
    if (device_id == DEVICE_XPRESS_200)
        return MEMSIZE_RS482_REREAD;
    // A zero size on any other device stays 0; no default is made up here.
    return MEMSIZE_AS_READ;
}

// Scales the raw register value by four, adds 4 MiB and only then masks. Before the mask, 0 gives
// 0x400000 and 0x01F00000 gives 0x07C00000 + 0x400000 = 0x08000000, which is 128 MiB. The
// arithmetic is 32-bit unsigned, so the top two bits of the input are lost in the multiplication.
uint32_t radeon_rs482_memory_size(uint32_t config_memsize)
{
    return (config_memsize * 4u + 0x400000u) & field_mask(CONFIG_MEMSIZE_SIZE);
}

// Gives the byte count that radeon_init maps as video memory. It reads a register, so the register
// window must be mapped already, and it needs the PCI device id to pick a workaround.
static uint32_t size_video_memory(radeon_device *dev)
{
    uint32_t raw = read_reg(dev, CONFIG_MEMSIZE);
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_RADEON, "radeon ram size: %x\n", raw);
    fflush(stdout);

    uint32_t size = raw & field_mask(CONFIG_MEMSIZE_SIZE);
    switch (radeon_memsize_fix_for(dev->pci_info.device, size)) {
    case MEMSIZE_M6_8MB:
        sorva_log(SVL_LOG_WARNING, LOG_SOURCE_RADEON, "[radeon] Working around buggy Radeon Mobility M6 (0 vs. 8MB ram)\n");
        size = 0x800000;
        break;
    case MEMSIZE_RS482_REREAD:
        sorva_log(SVL_LOG_WARNING, LOG_SOURCE_RADEON, "[radeon] Working around buggy RS482 Radeon Xpress 200 Memory Detection\n");
        // The masked size is 0 on this path, so the formula is given the whole register, read
        // again, and does its own masking.
        size = radeon_rs482_memory_size(read_reg(dev, CONFIG_MEMSIZE));
        break;
    case MEMSIZE_AS_READ:
        break;
    }
    return size;
}

// Fills dev->rinfo anew and logs what is attached. The structure is cleared first so that nothing
// from an earlier session remains, and hasCRTC2 is set before radeon_get_moninfo receives it. The
// DVI line is logged only for a card with a second CRTC.
static void report_monitors(radeon_device *dev)
{
    memset(&dev->rinfo, 0, sizeof dev->rinfo);
    dev->rinfo.hasCRTC2 = dev->traits.has_crtc2;
    radeon_get_moninfo(dev, &dev->rinfo);
    if (dev->rinfo.hasCRTC2)
        sorva_log(SVL_LOG_INFO, LOG_SOURCE_RADEON, "[radeon] DVI port has %s monitor connected\n", GET_MON_NAME(dev->rinfo.dviDispType));
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_RADEON, "[radeon] CRT port has %s monitor connected\n", GET_MON_NAME(dev->rinfo.crtDispType));
}

/* Both apertures, mapped by the init. */
static void release_mappings(radeon_device *dev)
{
    // The length is the one the mapping was requested with, so radeon_ram_size must not change
    // between radeon_init and this call.
    unmap_phys_mem(dev->radeon_mem_base, dev->radeon_ram_size);
    unmap_phys_mem((void *)dev->radeon_mmio_base, RADEON_REGISTER_WINDOW_SIZE);
    dev->radeon_mem_base = NULL;
    // The null register base is what makes a later radeon_destroy return at once.
    dev->radeon_mmio_base = NULL;
}

// Brings the card up in a fixed order: register window, memory size read through it, video memory,
// defaults, monitors, saved registers. Returns 0 or a positive errno value. Each failure after a
// mapping succeeded undoes the mappings made so far and nulls their pointers, and in_use is set
// only when everything worked.
int radeon_init(radeon_device *dev)
{
    if (dev->verbose > 0)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon_vid] version %d\n", RADEON_DRIVER_VERSION);
    if (!dev->probed) {
        sorva_log(SVL_LOG_WARNING, LOG_SOURCE_RADEON, "[radeon] Driver was not probed but is being initializing\n");
        return EINTR;
    }
    /* A new session gives a dead engine one more recovery, and every
     * other wait its whole poll again. */
    dev->engine_unresponsive = 0;
    dev->flush_stuck = 0;
    dev->vsync_missing = 0;
    dev->lock_refused = 0;

    dev->radeon_mmio_base =
        (volatile uint8_t *)map_phys_mem(dev->pci_info.base2, RADEON_REGISTER_WINDOW_SIZE);
    if (dev->radeon_mmio_base == NULL) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON, "no phys mem: %x\n", dev->pci_info.base2);
        return ENOMEM;
    }
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_RADEON, "virt mem: %0*" PRIxPTR "\n", ADDRESS_DIGITS, (uintptr_t)dev->radeon_mmio_base);
    // A mapping can succeed yet be shorter than requested. This is checked before
    // size_video_memory makes the first register read, so no access lands beyond the mapped part.
    const uint32_t registers = phys_mem_mapped_length((const void *)dev->radeon_mmio_base);
    if (registers < RADEON_REGISTERS_END) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON, "[radeon] register window mapping covers %u of the %u bytes the driver uses\n", registers,
               RADEON_REGISTERS_END);
        unmap_phys_mem((void *)dev->radeon_mmio_base, RADEON_REGISTER_WINDOW_SIZE);
        dev->radeon_mmio_base = NULL;
        return ENOMEM;
    }

    // From here on this is the length used for mapping, for the coverage check, for the MTRR range
    // and for unmapping.
    dev->radeon_ram_size = size_video_memory(dev);

    dev->radeon_mem_base = (uint8_t *)map_phys_mem(dev->pci_info.base0, dev->radeon_ram_size);
    if (dev->radeon_mem_base == NULL) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON, "cant map phys mem: %x, size: %i\n", dev->pci_info.base0, (int)dev->radeon_ram_size);
        /* The loader drops a driver whose init failed without a destroy. */
        unmap_phys_mem((void *)dev->radeon_mmio_base, RADEON_REGISTER_WINDOW_SIZE);
        dev->radeon_mmio_base = NULL;
        return ENOMEM;
    }
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_RADEON, "mapped phys mem: %x, to %0*" PRIxPTR " size: %i\n", dev->pci_info.base0, ADDRESS_DIGITS,
           (uintptr_t)dev->radeon_mem_base, (int)dev->radeon_ram_size);
    fflush(stdout);

    /* A memory BAR smaller than the memory the card reports: frames placed
     * near the top would lie past what is mapped. */
    const uint32_t covered = phys_mem_mapped_length(dev->radeon_mem_base);
    if (covered < dev->radeon_ram_size) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON, "[radeon] video memory mapping covers %u of %u bytes\n", covered, dev->radeon_ram_size);
        release_mappings(dev);
        return ENOMEM;
    }

    radeon_vid_make_default(dev);
    // Shifting by 20 turns bytes into whole mebibytes: 0x800000 is logged as 8.
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_RADEON, "[radeon] Video memory = %uMb\n", dev->radeon_ram_size >> 20);

    // Write-combining is optional: a failure is neither logged nor returned, and the init goes on.
    if (mtrr_set_type(dev->pci_info.base0, dev->radeon_ram_size, MTRR_TYPE_WRCOMB) == 0)
        sorva_log(SVL_LOG_INFO, LOG_SOURCE_RADEON, "[radeon] Set write-combining type of video memory\n");

    report_monitors(dev);
    save_regs(dev);
    /* An engine that never makes room would swallow every register write
     * the driver makes from here on. */
    if (radeon_engine_result(dev) != 0) {
        // The verdict tested above is that of the latest engine wait, here the one in save_regs.
        // The registers are not written back on this path; only the mappings go.
        release_mappings(dev);
        return ETIMEDOUT;
    }
    dev->in_use = 1;
    return 0;
}

/* Without a mapped register window (no init, or destroyed already) there
 * is nothing to put back or release. */
void radeon_destroy(radeon_device *dev)
{
    if (dev->radeon_mmio_base == NULL)
        return;
    // The restore writes through the register window, so it has to come before the unmapping.
    restore_regs(dev);
    release_mappings(dev);
    dev->in_use = 0;
}

// Keeps the overlay's key registers and the display merge control in dev->savreg for restore_regs.
// The wait's result is dropped here because radeon_init asks radeon_engine_result straight
// afterwards.
void save_regs(radeon_device *dev)
{
    saved_regs_s *saved = &dev->savreg;
    _radeon_fifo_wait(dev, 6);
    saved->ov0_vid_key_clr = read_reg(dev, OV0_VID_KEY_CLR);
    saved->ov0_vid_key_msk = read_reg(dev, OV0_VID_KEY_MSK);
    saved->ov0_graphics_key_clr = read_reg(dev, OV0_GRAPHICS_KEY_CLR);
    saved->ov0_graphics_key_msk = read_reg(dev, OV0_GRAPHICS_KEY_MSK);
    saved->ov0_key_cntl = read_reg(dev, OV0_KEY_CNTL);
    saved->disp_merge_cntl = read_reg(dev, DISP_MERGE_CNTL);
}

// Writes back what save_regs stored, so it must not run before it. The six FIFO entries waited for
// match the six writes below; a register added to the set needs a place in saved_regs_s, a line in
// both functions and a higher count.
void restore_regs(radeon_device *dev)
{
    const saved_regs_s *saved = &dev->savreg;
    _radeon_fifo_wait(dev, 6);
    write_reg(dev, OV0_VID_KEY_CLR, saved->ov0_vid_key_clr);
    write_reg(dev, OV0_VID_KEY_MSK, saved->ov0_vid_key_msk);
    write_reg(dev, OV0_GRAPHICS_KEY_CLR, saved->ov0_graphics_key_clr);
    write_reg(dev, OV0_GRAPHICS_KEY_MSK, saved->ov0_graphics_key_msk);
    write_reg(dev, OV0_KEY_CNTL, saved->ov0_key_cntl);
    write_reg(dev, DISP_MERGE_CNTL, saved->disp_merge_cntl);
}

} // namespace radeon_vid
