/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The driver operations behind nvidia_drv: each hands the driver's one
 * device record to its nv_device_ twin (nv_device.h); nv_query_fourcc
 * answers from the overlay's formats alone. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_OPERATIONS_H
#define OVERLAY_DRIVERS_NVIDIA_NV_OPERATIONS_H

#include <stdint.h>

#include <sorva/types.h>

namespace nvidia_vid {

int nv_probe(int verbose, int force);
int nv_get_caps(sorva_capability_s *to);
int nv_query_fourcc(sorva_fourcc_s *to);
int nv_init(void);
void nv_destroy(void);

int nv_config_playback(sorva_playback_s *vinfo);
int nv_playback_on(void);
int nv_playback_off(void);
int nv_frame_sel(unsigned frame);
int nv_set_gkeys(sorva_grkey_s *grkey);
int nv_set_eq(sorva_video_eq_s *eq_parm);
int nv_get_eq(sorva_video_eq_s *eq_parm);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_OPERATIONS_H */
