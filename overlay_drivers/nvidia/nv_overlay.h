/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* Programming the overlay engine of either class. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_OVERLAY_H
#define OVERLAY_DRIVERS_NVIDIA_NV_OVERLAY_H

#include <stdint.h>

#include "overlay_drivers/nvidia/nv_records.h"

namespace nvidia_vid {

/* The overlay engines: NV04 class (RIVA 128, TNT), NV10 class (GeForce 256,
 * GeForce2) and the NV10 class with a second plane (0x20 and later). */
extern const nv_overlay_class_s nv_class_nv04;
extern const nv_overlay_class_s nv_class_nv10;
extern const nv_overlay_class_s nv_class_nv20;

/* Programs the whole overlay from the card state to show frame bufno, or stops it
 * when the window has no visible part on the screen. */
void rivatv_overlay_start(rivatv_info *card, const nv_eq_state_s *eq, int32_t bufno);
void rivatv_overlay_stop(rivatv_info *card);
/* Writes the equalizer words alone, as a start writes them, so a change of
 * the picture controls shows without reprogramming the whole overlay. */
void rivatv_overlay_colour(rivatv_info *card, const nv_eq_state_s *eq);

/* Writes the colour key 0x00RRGGBB in the screen's pixel format. */
void rivatv_overlay_colorkey(rivatv_info *card, uint32_t chromakey);
/* The key register word for a screen depth. */
uint32_t nv_colorkey_word(uint32_t depth, uint32_t chromakey);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_OVERLAY_H */
