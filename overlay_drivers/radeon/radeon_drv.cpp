// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * The driver's entry points and its operations table.  The table's
 * members take no device, so the one device record of the process lives
 * here and each entry point passes it down; nothing below reads it
 * otherwise.
 */
#include "overlay_drivers/radeon/radeon_drv.h"

#include <stddef.h>

#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {
namespace {

radeon_device radeon_card = radeon_device_at_start();

int probe(int verbose, int force) { return radeon_probe(&radeon_card, verbose, force); }
int get_caps(sorva_capability_s *to) { return radeon_get_caps(&radeon_card, to); }
int init(void) { return radeon_init(&radeon_card); }
void destroy(void) { radeon_destroy(&radeon_card); }
int config_playback(sorva_playback_s *info) { return radeon_config_playback(&radeon_card, info); }
int playback_on(void) { return radeon_playback_on(&radeon_card); }
int playback_off(void) { return radeon_playback_off(&radeon_card); }
int frame_select(unsigned frame) { return radeon_frame_select(&radeon_card, frame); }
int get_eq(sorva_video_eq_s *eq) { return radeon_get_eq(&radeon_card, eq); }
int set_eq(sorva_video_eq_s *eq) { return radeon_set_eq(&radeon_card, eq); }
int get_deint(sorva_deinterlace_s *info) { return radeon_playback_get_deint(&radeon_card, info); }
int set_deint(sorva_deinterlace_s *info) { return radeon_playback_set_deint(&radeon_card, info); }
int get_gkey(sorva_grkey_s *grkey) { return radeon_get_gkey(&radeon_card, grkey); }
int set_gkey(sorva_grkey_s *grkey) { return radeon_set_gkey(&radeon_card, grkey); }

} // namespace
} // namespace radeon_vid

SVXDriver radeon_drv = {
    "radeon",
    NULL, /* linked by the registry */
    radeon_vid::probe,
    radeon_vid::get_caps,
    radeon_vid::radeon_query_fourcc,
    radeon_vid::init,
    radeon_vid::destroy,
    radeon_vid::config_playback,
    radeon_vid::playback_on,
    radeon_vid::playback_off,
    radeon_vid::frame_select,
    radeon_vid::get_eq,
    radeon_vid::set_eq,
    radeon_vid::get_deint,
    radeon_vid::set_deint,
    NULL, /* copy_frame */
    radeon_vid::get_gkey,
    radeon_vid::set_gkey,
    NULL, /* get_num_fx */
    NULL, /* get_fx */
    NULL, /* set_fx */
};
