#include "overlay_drivers/radeon/radeon_state.h"

#include "overlay_drivers/radeon/radeon_chip_table.h"

namespace radeon_vid {

radeon_state_s radeon;

sorva_capability_s def_cap = {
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
};

} // namespace radeon_vid
