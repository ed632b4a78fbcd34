/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Deinterlacing of the overlay: which of the card's field patterns a
 * client's interlace flag selects (radeon_deinterlace_choice, pure), and
 * the control that loads it under the register-load lock.  Private to
 * this folder; the deinterlace operations are declared with the other
 * members of radeon_drv.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_DEINTERLACE_H
#define OVERLAY_DRIVERS_RADEON_RADEON_DEINTERLACE_H

#include <stdint.h>

#include <sorva/types.h>

namespace radeon_vid {

/* Field patterns of OV0_DEINTERLACE_PATTERN: even field first (also the
 * default installed at init) and odd field first. */
#define RADEON_DEINTERLACE_EVEN_ODD 0x900AAAAAu
#define RADEON_DEINTERLACE_ODD_EVEN 0x00055555u

typedef struct radeon_deinterlace_choice_s {
    int32_t deinterlace_on;
    uint32_t deinterlace_pattern;
} radeon_deinterlace_choice_s;

/* What info asks for, given the pattern now in force (kept when
 * deinterlacing goes off). */
radeon_deinterlace_choice_s radeon_deinterlace_choice(const sorva_deinterlace_s *info,
                                                      uint32_t current_pattern);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_DEINTERLACE_H */
