// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/nvidia/nv_memory.h"

#include <errno.h>

#include "hwaccess/mmio.h"
#include "overlay_drivers/nvidia/nv_registers.h"

namespace nvidia_vid {

constexpr uint32_t MIB = 0x100000u;

/* The overlay area of NV04 and later: the top of video memory, twice as
 * much on cards above 16 MiB. */
constexpr uint32_t NV04_OVERLAY_AREA = 0x7D0000u;
constexpr uint32_t NV04_LARGE_CARD = 0x1000000u;

uint32_t rivatv_fbsize_nv03(rivatv_chip *chip)
{
    uint32_t pfb = mmio_read32(chip->PFB, PFB_BOOT_0);
    if (pfb & PFB_BOOT_0_NV03_SDRAM) {
        /* SDRAM boards: the strap gives the size only on later steppings. */
        uint32_t pmc = mmio_read32(chip->PMC, PMC_BOOT_0);
        if (field_get(PMC_BOOT_0_REVISION, pmc) == 2u && field_get(PMC_BOOT_0_STEPPING, pmc) > 1u)
            return MIB << field_get(PFB_BOOT_0_RAM_AMOUNT, pfb);
        return 8 * MIB;
    }
    static const uint32_t amount_mib[4] = {8, 2, 4, 2};
    return amount_mib[field_get(PFB_BOOT_0_RAM_AMOUNT, pfb)] * MIB;
}

uint32_t rivatv_fbsize_nv04(rivatv_chip *chip)
{
    uint32_t pfb = mmio_read32(chip->PFB, PFB_BOOT_0);
    if (pfb & PFB_BOOT_0_NV04_EXT_AMOUNT)
        return (field_get(PFB_BOOT_0_NV04_EXT_SIZE, pfb) + 1u) * 2u * MIB;
    static const uint32_t amount_mib[4] = {32, 4, 8, 16};
    return amount_mib[field_get(PFB_BOOT_0_RAM_AMOUNT, pfb)] * MIB;
}

uint32_t rivatv_fbsize_nv10(rivatv_chip *chip)
{
    return mmio_read32(chip->PFB, PFB_MEMORY_SIZE) & field_mask(PFB_MEMORY_SIZE_MIB);
}

int nv_overlay_area_offset(int32_t arch, uint32_t fbsize, uint32_t *offset)
{
    if (arch == NV_ARCH_03) {
        uint32_t start = fbsize > 4 * MIB ? 6 * MIB : 3 * MIB;
        /* 1 and 2 MiB cards end below the area. */
        if (start >= fbsize)
            return ENOMEM;
        *offset = start;
        return 0;
    }
    switch (arch) {
    case NV_ARCH_04:
    case NV_ARCH_10:
    case NV_ARCH_20:
    case NV_ARCH_30:
    case NV_ARCH_40:
        if (fbsize <= NV04_OVERLAY_AREA)
            return ENOMEM;
        *offset = fbsize - NV04_OVERLAY_AREA;
        if (fbsize > NV04_LARGE_CARD)
            *offset -= NV04_OVERLAY_AREA;
        return 0;
    default:
        return ENOMEM;
    }
}

} // namespace nvidia_vid
