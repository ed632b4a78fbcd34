/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The graphics colour key and the alpha key of the overlay.  The key words
 * follow from the client's key record, the desktop depth and the chip
 * class (radeon_plan_key, pure); set_gr_key stores them in besr and writes
 * them to the card.  Private to this folder; the key operations are
 * declared with the other members of radeon_drv.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_KEYS_H
#define OVERLAY_DRIVERS_RADEON_RADEON_KEYS_H

#include <stdint.h>

#include <sorva/types.h>

namespace radeon_vid {

struct radeon_device;

/* The key colour as the card compares it with desktop pixels of depth
 * bpp (15, 16, 24 or 32), in the desktop's own 15/16-bit layout when
 * packed_key (the chip trait); 0 for an 8-bit desktop, which has no such
 * colour. */
uint32_t radeon_key_colour(uint32_t bpp, int packed_key, uint8_t red, uint8_t green, uint8_t blue);

/* What a key record asks of the card. */
typedef struct radeon_key_plan_s {
    int32_t ckey_on;
    uint32_t graphics_key_clr;
    uint32_t graphics_key_msk;
    uint32_t ckey_cntl;  /* OV0_KEY_CNTL */
    uint32_t merge_cntl; /* DISP_MERGE_CNTL */
    int result;          /* 1 when an alpha key cannot be used */
} radeon_key_plan_s;

radeon_key_plan_s radeon_plan_key(const sorva_color_key_s *ckey, uint32_t bpp, int packed_key);

/* Programs the key from dev->radeon_grkey: 0, or 1 when an alpha key
 * was asked for on a desktop that is not 32 bits per pixel. */
int set_gr_key(radeon_device *dev);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_KEYS_H */
