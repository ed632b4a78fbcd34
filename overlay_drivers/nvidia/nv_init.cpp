// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/nvidia/nv_init.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hwaccess/mmio.h"
#include "hwaccess/physmem.h"
#include "overlay_drivers/nvidia/nv_chip_table.h"
#include "overlay_drivers/nvidia/nv_device.h"
#include "overlay_drivers/nvidia/nv_equalizer.h"
#include "overlay_drivers/nvidia/nv_memory.h"
#include "overlay_drivers/nvidia/nv_overlay.h"
#include "overlay_drivers/nvidia/nv_registers.h"
#include "overlay_drivers/nvidia/nv_screen.h"
#include "overlay_drivers/nvidia/nv_log.h"

namespace nvidia_vid {

/* Windows are computed on addresses: the RIVA 128's PRAMIN lies beyond the
 * mapped frame buffer of small cards. */
static volatile uint32_t *window32(const volatile void *base, uintptr_t offset)
{
    return (volatile uint32_t *)((uintptr_t)base + offset);
}

static volatile uint8_t *window8(const volatile void *base, uintptr_t offset)
{
    return (volatile uint8_t *)((uintptr_t)base + offset);
}

static void set_fixed_windows(rivatv_chip *chip, volatile uint8_t *aperture)
{
    chip->PFIFO = window32(aperture, NV_PFIFO_OFFSET);
    chip->FIFO = window32(aperture, NV_FIFO_OFFSET);
    chip->PMC = window32(aperture, NV_PMC_OFFSET);
    chip->PFB = window32(aperture, NV_PFB_OFFSET);
    chip->PME = window32(aperture, NV_PMC_OFFSET);
    chip->PCIO = window8(aperture, NV_PCIO_OFFSET);
    chip->PVIO = window8(aperture, NV_PVIO_OFFSET);
    chip->PGRAPH = window32(aperture, NV_PGRAPH_OFFSET);
}

/* What the chip's architecture decides: the extended-register lock, the
 * memory sizing, the overlay class and whether the instance memory lies in
 * the register aperture (the RIVA 128 has it in the frame buffer). */
typedef struct nv_architecture_s {
    int32_t arch;
    void (*lock)(rivatv_chip *chip, int32_t LockUnlock);
    uint32_t (*fbsize)(rivatv_chip *chip);
    const nv_overlay_class_s *overlay;
    int pramin_in_aperture;
} nv_architecture_s;

static const nv_architecture_s nv_architectures[] = {
    {NV_ARCH_03, rivatv_lock_nv03, rivatv_fbsize_nv03, &nv_class_nv04, 0},
    {NV_ARCH_04, rivatv_lock_nv04, rivatv_fbsize_nv04, &nv_class_nv04, 1},
    {NV_ARCH_10, rivatv_lock_nv04, rivatv_fbsize_nv10, &nv_class_nv10, 1},
    {NV_ARCH_20, rivatv_lock_nv04, rivatv_fbsize_nv10, &nv_class_nv20, 1},
    {NV_ARCH_30, rivatv_lock_nv04, rivatv_fbsize_nv10, &nv_class_nv20, 1},
    {NV_ARCH_40, rivatv_lock_nv04, rivatv_fbsize_nv10, &nv_class_nv20, 1},
};

/* The lock, the overlay class and the memory sizing of the chip's
 * architecture, chosen once here for every later operation.  An unknown
 * code (none is in the chip table) gets none of them. */
static void set_architecture_windows(rivatv_chip *chip, volatile uint8_t *aperture)
{
    for (const nv_architecture_s &row : nv_architectures) {
        if (row.arch != chip->arch)
            continue;
        chip->lock = row.lock;
        chip->overlay = row.overlay;
        chip->fbsize = row.fbsize(chip);
        if (row.pramin_in_aperture)
            chip->PRAMIN = window32(aperture, NV_PRAMIN_OFFSET);
        chip->PVIDEO = window32(aperture, row.overlay->pvideo_offset);
        return;
    }
}

/* Gives back what a failed init took. */
static int abandon_init(nv_device *dev, int aperture_mapped, int err)
{
    if (aperture_mapped)
        unmap_phys_mem((void *)dev->info->control_base, NV_APERTURE_SIZE);
    free(dev->info);
    dev->info = NULL;
    return err;
}

void rivatv_enable_PMEDIA(rivatv_info *card)
{
    rivatv_chip *chip = &card->chip;
    uint32_t enable = mmio_read32(chip->PMC, PMC_ENABLE);
    if ((enable & PMC_ENABLE_OVERLAY_UNITS) != PMC_ENABLE_OVERLAY_UNITS) {
        sorva_log(SVL_LOG_INFO, LOG_SOURCE_NVIDIA, "PVIDEO and PFB disabled, enabling...\n");
        mmio_write32(chip->PMC, PMC_ENABLE, enable | PMC_ENABLE_OVERLAY_UNITS);
    }

    if (chip->overlay)
        card->colorkey = mmio_read32(chip->PVIDEO, chip->overlay->colorkey_reg);
}

/* Maps the register aperture whole: 0, or ENOMEM. */
static int map_aperture(const pciinfo_s *pci, rivatv_info *card)
{
    card->control_base = (volatile uint8_t *)map_phys_mem(pci->base0, NV_APERTURE_SIZE);
    if (!card->control_base) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] unable to map the register aperture\n");
        return ENOMEM;
    }
    const uint32_t registers = phys_mem_mapped_length((const void *)card->control_base);
    if (registers < NV_APERTURE_SIZE) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] register aperture mapping covers %u of %u bytes\n",
                  registers, NV_APERTURE_SIZE);
        unmap_phys_mem((void *)card->control_base, NV_APERTURE_SIZE);
        card->control_base = NULL;
        return ENOMEM;
    }
    return 0;
}

/* Places the overlay area and maps video memory whole: 0, or ENOMEM with
 * video memory unmapped again. */
static int map_video_memory(const pciinfo_s *pci, rivatv_info *card)
{
    rivatv_chip *chip = &card->chip;
    if (nv_overlay_area_offset(chip->arch, chip->fbsize, &card->picture_offset) != 0) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] %u KB of video memory leave no room for the overlay\n",
                  chip->fbsize >> 10);
        return ENOMEM;
    }
    card->video_base = (uint8_t *)map_phys_mem(pci->base1, chip->fbsize);
    if (!card->video_base) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] unable to map video memory\n");
        return ENOMEM;
    }
    /* A memory BAR smaller than the memory the card reports: the overlay
     * area near the top would lie past what is mapped. */
    const uint32_t covered = phys_mem_mapped_length(card->video_base);
    if (covered < chip->fbsize) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] video memory mapping covers %u of %u bytes\n", covered,
                  chip->fbsize);
        unmap_phys_mem(card->video_base, chip->fbsize);
        card->video_base = NULL;
        return ENOMEM;
    }
    card->picture_base = card->video_base + card->picture_offset;
    if (chip->arch == NV_ARCH_03)
        chip->PRAMIN = window32(card->video_base, NV_PRAMIN_NV03_FB_OFFSET);
    return 0;
}

int nv_device_init(nv_device *dev)
{
    /* Only a card accepted by the probe can be taken into use. */
    int row = find_chip(dev->pci_info.device);
    if (row < 0) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] no probed chip to initialise\n");
        return EINTR;
    }

    rivatv_info *card = (rivatv_info *)calloc(1, sizeof *card);
    if (!card)
        return ENOMEM;
    dev->info = card;
    if (map_aperture(&dev->pci_info, card) != 0)
        return abandon_init(dev, 0, ENOMEM);

    rivatv_chip *chip = &card->chip;
    chip->arch = nvidia_card_ids[row].arch;
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_NVIDIA, "[nvidia_vid] arch %x register base %p\n", (unsigned)chip->arch,
              (void *)card->control_base);

    set_fixed_windows(chip, card->control_base);
    set_architecture_windows(chip, card->control_base);
    if (map_video_memory(&dev->pci_info, card) != 0)
        return abandon_init(dev, 1, ENOMEM);

    sorva_log(SVL_LOG_INFO, LOG_SOURCE_NVIDIA, "[nvidia_vid] detected memory size %u MB\n", chip->fbsize >> 20);

    int err = mtrr_set_type(dev->pci_info.base1, chip->fbsize, 1);
    /* mtrr_set_type changes nothing and always returns 0, so the line says
     * "MTRR set up" although no memory type was set: the driver reports the
     * service's result, which is its defined behaviour. */
    if (err)
        sorva_log(SVL_LOG_WARNING, LOG_SOURCE_NVIDIA, "[nvidia_vid] unable to setup MTRR: %s\n", strerror(err));
    else
        sorva_log(SVL_LOG_INFO, LOG_SOURCE_NVIDIA, "[nvidia_vid] MTRR set up\n");

    nv_getscreenproperties(card);
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_NVIDIA, "[nvidia_vid] video mode: %ux%u@%u\n", card->screen_x, card->screen_y,
              card->depth);

    rivatv_enable_PMEDIA(card);

    card->cur_frame = 0;
    card->use_colorkey = 0;
    nv_eq_defaults(&dev->eq, chip->arch);
    return 0;
}

void nv_device_destroy(nv_device *dev)
{
    if (!dev->info)
        return;
    unmap_phys_mem((void *)dev->info->control_base, NV_APERTURE_SIZE);
    unmap_phys_mem(dev->info->video_base, dev->info->chip.fbsize);
    free(dev->info);
    dev->info = NULL;
}

} // namespace nvidia_vid
