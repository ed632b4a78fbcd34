/*
 * Fills the driver's operations table. The initialisers are matched to the members of SVXDriver by
 * position, so their order must follow that struct; NULL marks an operation for which this driver
 * supplies no function.
 */
#include "overlay_drivers/radeon/radeon_drv.h"

#include <stddef.h>

#include "overlay_drivers/radeon/radeon_operations.h"

using namespace radeon_vid;

SVXDriver radeon_drv = {
    "radeon",
    NULL, /* linked by the registry */
    radeon_probe,
    radeon_get_caps,
    radeon_query_fourcc,
    radeon_init,
    radeon_destroy,
    radeon_config_playback,
    radeon_playback_on,
    radeon_playback_off,
    radeon_frame_select,
    radeon_get_eq,
    radeon_set_eq,
    radeon_playback_get_deint,
    radeon_playback_set_deint,
    NULL, /* copy_frame */
    radeon_get_gkey,
    radeon_set_gkey,
    NULL, /* get_num_fx */
    NULL, /* get_fx */
    NULL, /* set_fx */
};
