/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The supported ATI chips with their flag words, and what a flag word
 * means to the driver.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_CHIP_TABLE_H
#define OVERLAY_DRIVERS_RADEON_RADEON_CHIP_TABLE_H

#include <stdint.h>

#include "hwaccess/reg_field.h"

namespace radeon_vid {

#define ATI_VENDOR_ID 0x1002

/* Chip class codes in bits 0-9 of the flag word.  They are tested with
 * masks, never compared: the counted codes overlap in their low bits. */
#define CHIP_R100 0x001u
#define CHIP_RV100 0x002u
#define CHIP_RV200 0x003u
#define CHIP_R200 0x004u
#define CHIP_RV250 0x005u
#define CHIP_RV280 0x006u
#define CHIP_R300 0x007u
#define CHIP_R350 0x008u
#define CHIP_RV370 0x010u
#define CHIP_RV380 0x020u
#define CHIP_R420 0x040u
#define CHIP_R430 0x080u
#define CHIP_R480 0x100u
#define CHIP_R520 0x200u

/* Class bit 0, set in R100, RV200, RV250 and R300: these four are the
 * chips counted as having no second CRTC and as comparing the colour key
 * in the desktop's own 15/16-bit layout.  RV200, RV250 and R300 do have a
 * second CRTC; the driver reads the bit this way all the same. */
constexpr reg_field CHIP_FLAGS_CLASS_BIT0 = {0, 1};
/* Either of class bits 0-1: the first default colour transform and gamma. */
constexpr reg_field CHIP_FLAGS_R100_GAMMA = {0, 2};

/* Attribute bits */
#define CHIP_OVL_XSHIFT 0x01000000u /* overlay window x is 8 pixels off */
#define CHIP_IGP 0x02000000u        /* integrated graphics */
#define CHIP_PCIE 0x04000000u       /* PCI Express; the overlay is the same on
                                     * either bus, so nothing tests it */

/* The flag word of an unlisted chip taken by a forced probe. */
#define CHIP_FORCED_FLAGS (CHIP_R100 | CHIP_OVL_XSHIFT)

typedef struct ati_card_ids_s {
    uint16_t id;    /* PCI device id */
    uint32_t flags; /* class code and attribute bits */
} ati_card_ids_s;

#define ATI_CARD_IDS 190
extern const ati_card_ids_s ati_card_ids[ATI_CARD_IDS];

/* Index of the first row whose id is chip_id, or -1. */
int find_chip(uint32_t chip_id);

/* What the flag word means to the rest of the driver, decided once by the
 * probe: nothing else tests the flag word's bits. */
typedef struct radeon_chip_traits_s {
    int32_t has_crtc2;        /* class bit 0 clear: a second CRTC may drive the DVI port */
    int32_t packed_key;       /* class bit 0 set: a 15/16-bit key in the desktop's layout */
    int32_t r100_colour_set;  /* class bits 0-1: the first default transform and gamma */
    uint32_t window_x_shift;  /* CHIP_OVL_XSHIFT: pixels added to the window's x, 8 or 0 */
    int32_t integrated;       /* CHIP_IGP: the overlay clock is switched on at each setup */
} radeon_chip_traits_s;

radeon_chip_traits_s radeon_chip_traits(uint32_t chip_flags);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_CHIP_TABLE_H */
