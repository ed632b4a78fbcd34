/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The driver operations behind radeon_drv, one per member of the table,
 * each on the device record it is given (radeon_drv.cpp passes the
 * process's one).
 * Each is defined in the file of its concern: probe and queries in
 * radeon_probe.cpp, init and destroy in radeon_init.cpp, the playback in
 * radeon_playback.cpp, the colour, deinterlace and key controls in
 * radeon_colour.cpp, radeon_deinterlace.cpp and radeon_keys.cpp.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_OPERATIONS_H
#define OVERLAY_DRIVERS_RADEON_RADEON_OPERATIONS_H

#include <sorva/types.h>

namespace radeon_vid {

struct radeon_device;

/* Probe and queries */
int radeon_probe(radeon_device *dev, int verbose, int force);
int radeon_get_caps(const radeon_device *dev, sorva_capability_s *to);
int radeon_query_fourcc(sorva_fourcc_s *to);

/* Initialisation and teardown */
int radeon_init(radeon_device *dev);
void radeon_destroy(radeon_device *dev);

/* Playback */
int radeon_config_playback(radeon_device *dev, sorva_playback_s *info);
int radeon_playback_on(radeon_device *dev);
int radeon_playback_off(radeon_device *dev);
int radeon_frame_select(radeon_device *dev, unsigned frame);

/* Equalizer */
int radeon_get_eq(radeon_device *dev, sorva_video_eq_s *eq);
int radeon_set_eq(radeon_device *dev, sorva_video_eq_s *eq);

/* Deinterlacing */
int radeon_playback_get_deint(radeon_device *dev, sorva_deinterlace_s *info);
int radeon_playback_set_deint(radeon_device *dev, sorva_deinterlace_s *info);

/* Graphics colour key */
int radeon_get_gkey(radeon_device *dev, sorva_grkey_s *grkey);
int radeon_set_gkey(radeon_device *dev, sorva_grkey_s *grkey);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_OPERATIONS_H */
