// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_state.h"

#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_colour.h"

namespace radeon_vid {

radeon_device radeon_device_at_start(void)
{
    static const radeon_device at_start = {
        {
            "BES driver for Radeon cards",
            "The sorva project",
            TYPE_FX,
            {0, 0, 0, 0},
            2048, /* maxwidth */
            2048, /* maxheight */
            4,    /* minwidth */
            4,    /* minheight */
            -1,   /* maxframerate */
            (sorva_dev_flag)(FLAG_UPSCALER | FLAG_DOWNSCALER | FLAG_EQUALIZER),
            ATI_VENDOR_ID,
            0, /* device_id: set by the probe */
            {0, 0, 0, 0},
        },
        {(sorva_veq_cap)RADEON_EQ_CAPS, 0, 0, 0, 0, 0, 0, 0, VEQ_FLG_ITU_R_BT_601}, /* equal */
        {},   /* radeon_grkey: none until the client sets one */
        0,    /* verbose */
        0,    /* probed */
        0,    /* in_use */
        {},   /* pci_info */
        {},   /* traits: set by the probe */
        NULL, /* radeon_mmio_base */
        NULL, /* radeon_mem_base */
        0,    /* radeon_ram_size */
        0,    /* radeon_overlay_off */
        {},   /* besr */
        0.0,  /* H_scale_ratio */
        {},   /* rinfo */
        {},   /* savreg */
        0,    /* engine_recovering */
        0,    /* engine_unresponsive */
        0,    /* flush_stuck */
        0,    /* vsync_missing */
        0,    /* lock_refused */
    };
    return at_start;
}

} // namespace radeon_vid
