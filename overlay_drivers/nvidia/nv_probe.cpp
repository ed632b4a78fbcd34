#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <sorva/fourcc.h>

#include "hwaccess/pci.h"
#include "hwaccess/pci_names.h"
#include "overlay_drivers/nvidia/nv_chip_table.h"
#include "overlay_drivers/nvidia/nv_operations.h"
#include "overlay_drivers/nvidia/nv_registers.h"
#include "overlay_drivers/nvidia/nv_state.h"
#include "hwaccess/log.h"

namespace nvidia_vid {

#define VENDOR_NVIDIA 0x10DE
#define VENDOR_NVIDIA_SGS 0x12D2 /* RIVA 128 joint venture */
#define PCI_COMMAND_IO 0x1u

nv_state_s nv = {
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
    {},   /* eq: set by nv_init */
};

int nv_probe(int verbose, int force)
{
    if (force)
        sorva_log(SVL_LOG_WARNING, LOG_SOURCE_NVIDIA, "[nvidia_vid]: warning: forcing not supported yet!\n");

    pciinfo_s list[PCI_MAX_CARDS];
    unsigned count = 0;
    int err = pci_scan(list, &count);
    if (err) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] Error occurred during pci scan: %s\n", strerror(err));
        return err;
    }

    int result = ENXIO;
    for (unsigned i = 0; i < count; i++) {
        const pciinfo_s *dev = &list[i];
        if (dev->vendor != VENDOR_NVIDIA_SGS && dev->vendor != VENDOR_NVIDIA)
            continue;
        if (find_chip(dev->device) < 0)
            continue;
        const char *name = pci_device_name(dev->vendor, dev->device);
        sorva_log(SVL_LOG_INFO, LOG_SOURCE_NVIDIA, "[nvidia_vid] Found chip: %s\n", name ? name : "Unknown chip");
        if (!(dev->command & PCI_COMMAND_IO)) {
            sorva_log(SVL_LOG_WARNING, LOG_SOURCE_NVIDIA, "[nvidia_vid] Device is disabled, ignoring\n");
            continue;
        }
        nv.nvidia_cap.device_id = dev->device;
        nv.pci_info = *dev;
        result = 0;
        break;
    }

    if (result != 0 && verbose)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_NVIDIA, "[nvidia_vid] Can't find chip\n");
    return result;
}

int nv_get_caps(sorva_capability_s *to)
{
    *to = nv.nvidia_cap;
    return 0;
}

int nv_query_fourcc(sorva_fourcc_s *to)
{
    if (to->fourcc == SORVA_FOURCC_UYVY || to->fourcc == SORVA_FOURCC_YUY2) {
        to->depth = VID_DEPTH_ALL;
        to->flags = (sorva_cap)(VID_CAP_EXPAND | VID_CAP_SHRINK | VID_CAP_COLORKEY);
        return 0;
    }
    to->depth = VID_DEPTH_NONE;
    to->flags = VID_CAP_NONE;
    return ENOSYS;
}

} // namespace nvidia_vid
