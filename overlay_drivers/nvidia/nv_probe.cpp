// SPDX-License-Identifier: LGPL-2.1-or-later
#include <errno.h>
#include <stddef.h>


#include "hwaccess/pci_probe.h"
#include "overlay_drivers/nvidia/nv_chip_table.h"
#include "overlay_drivers/nvidia/nv_device.h"
#include "overlay_drivers/nvidia/nv_formats.h"
#include "overlay_drivers/nvidia/nv_operations.h"
#include "overlay_drivers/nvidia/nv_registers.h"
#include "overlay_drivers/nvidia/nv_log.h"

namespace nvidia_vid {

constexpr uint16_t VENDOR_NVIDIA = 0x10DE;
constexpr uint16_t VENDOR_NVIDIA_SGS = 0x12D2; /* RIVA 128 joint venture */
constexpr uint16_t PCI_COMMAND_IO = 0x1u;

nv_device nv_device_initial(void)
{
    nv_device dev = {
        {}, /* pci_info: no card probed yet */
        {
            "NVIDIA RIVA OVERLAY DRIVER",
            "The sorva project",
            TYPE_OUTPUT,
            {0, 0, 0, 0},
            NV_MAX_SOURCE_SIDE, /* maxwidth */
            NV_MAX_SOURCE_SIDE, /* maxheight */
            4,                  /* minwidth */
            4,                  /* minheight */
            -1,                 /* maxframerate */
            (sorva_dev_flag)(FLAG_UPSCALER | FLAG_DOWNSCALER),
            VENDOR_NVIDIA_SGS,
            0xFFFF, /* device_id: set by the probe */
            {0, 0, 0, 0},
        },
        NULL, /* info */
        {},   /* eq: set by init */
    };
    return dev;
}

/* A card whose I/O decoding is off is named and passed over. */
static int take_card(const pciinfo_s *card, int, void *context)
{
    if (!(card->command & PCI_COMMAND_IO)) {
        sorva_log(SVL_LOG_WARNING, LOG_SOURCE_NVIDIA, "[nvidia_vid] Device is disabled, ignoring\n");
        return 0;
    }
    *(pciinfo_s *)context = *card;
    return 1;
}

/* While a card is open its record stays the one that init mapped: a probe
 * then only answers whether a card is there (a second open that the loader
 * refuses probes too). */
int nv_device_probe(nv_device *dev, int verbose, int force)
{
    if (force)
        sorva_log(SVL_LOG_WARNING, LOG_SOURCE_NVIDIA, "[nvidia_vid]: warning: forcing not supported yet!\n");

    static const uint16_t vendors[] = {VENDOR_NVIDIA_SGS, VENDOR_NVIDIA};
    pciinfo_s found = {};
    const pci_probe_s probe = {"[nvidia_vid]", LOG_SOURCE_NVIDIA, vendors, 2, find_chip, 0, take_card, &found};
    int err = pci_probe(&probe, verbose);
    if (err == 0 && !dev->info) {
        dev->pci_info = found;
        dev->nvidia_cap.device_id = found.device;
    }
    return err;
}

int nv_device_get_caps(const nv_device *dev, sorva_capability_s *to)
{
    *to = dev->nvidia_cap;
    return 0;
}

int nv_query_fourcc(sorva_fourcc_s *to)
{
    if (nv_format_find(to->fourcc)) {
        to->depth = VID_DEPTH_ALL;
        to->flags = (sorva_cap)(VID_CAP_EXPAND | VID_CAP_SHRINK | VID_CAP_COLORKEY);
        return 0;
    }
    to->depth = VID_DEPTH_NONE;
    to->flags = VID_CAP_NONE;
    return ENOSYS;
}

} // namespace nvidia_vid
