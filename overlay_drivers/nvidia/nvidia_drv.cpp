// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/nvidia/nvidia_drv.h"

#include <stddef.h>

#include "overlay_drivers/nvidia/nv_device.h"
#include "overlay_drivers/nvidia/nv_operations.h"

namespace nvidia_vid {

/* The one card of the driver, made on first use. */
static nv_device *device(void)
{
    static nv_device nv = nv_device_initial();
    return &nv;
}

int nv_probe(int verbose, int force)
{
    return nv_device_probe(device(), verbose, force);
}

int nv_get_caps(sorva_capability_s *to)
{
    return nv_device_get_caps(device(), to);
}

int nv_init(void)
{
    return nv_device_init(device());
}

void nv_destroy(void)
{
    nv_device_destroy(device());
}

int nv_config_playback(sorva_playback_s *vinfo)
{
    return nv_device_config_playback(device(), vinfo);
}

int nv_playback_on(void)
{
    return nv_device_playback_on(device());
}

int nv_playback_off(void)
{
    return nv_device_playback_off(device());
}

int nv_frame_sel(unsigned frame)
{
    return nv_device_frame_sel(device(), frame);
}

int nv_set_gkeys(sorva_grkey_s *grkey)
{
    return nv_device_set_gkeys(device(), grkey);
}

int nv_set_eq(sorva_video_eq_s *eq_parm)
{
    return nv_device_set_eq(device(), eq_parm);
}

int nv_get_eq(sorva_video_eq_s *eq_parm)
{
    return nv_device_get_eq(device(), eq_parm);
}

} // namespace nvidia_vid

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
