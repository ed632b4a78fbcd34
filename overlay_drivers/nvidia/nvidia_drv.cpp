/*
 * Binds the NVIDIA overlay functions into the table through which the driver is called. Entries
 * are matched by position, so they must follow the member order of SVXDriver, with NULL holding
 * each unfilled place.
 */
#include "overlay_drivers/nvidia/nvidia_drv.h"

#include <stddef.h>

#include "overlay_drivers/nvidia/nv_equalizer.h"
#include "overlay_drivers/nvidia/nv_operations.h"

using namespace nvidia_vid;

SVXDriver nvidia_drv = {
    "nvidia",
    NULL, /* linked by the registry */
    nv_probe,
    nv_get_caps,
    nv_query_fourcc,
    nv_init,
    nv_destroy,
    nv_config_playback,
    nv_playback_on,
    nv_playback_off,
    nv_frame_sel,
    nv_get_eq,
    nv_set_eq,
    NULL, /* get_deint */
    NULL, /* set_deint */
    NULL, /* copy_frame */
    NULL, /* get_gkey */
    nv_set_gkeys,
    NULL, /* get_num_fx */
    NULL, /* get_fx */
    NULL, /* set_fx */
};
