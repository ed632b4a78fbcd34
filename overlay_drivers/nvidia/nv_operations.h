/* The driver operations behind nvidia_drv. */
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

// Needs a successful nv_init, since it works on nv.info. Until it has accepted a window,
// nv_playback_on and nv_frame_sel return EINVAL, while nv_set_gkeys only stores the key.
int nv_config_playback(sorva_playback_s *vinfo);
int nv_playback_on(void);
int nv_playback_off(void);
int nv_frame_sel(unsigned frame);
int nv_set_gkeys(sorva_grkey_s *grkey);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_OPERATIONS_H */
