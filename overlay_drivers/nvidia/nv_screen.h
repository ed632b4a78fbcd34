/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The extended CRTC lock and what the CRTC tells about the desktop. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_SCREEN_H
#define OVERLAY_DRIVERS_NVIDIA_NV_SCREEN_H

#include <stdint.h>

#include "overlay_drivers/nvidia/nv_records.h"

namespace nvidia_vid {

/* Lock (non-zero) or unlock (zero) the extended CRTC registers: through the
 * VGA sequencer on the RIVA 128, through the CRTC ports on later chips. */
void rivatv_lock_nv03(rivatv_chip *chip, int32_t LockUnlock);
void rivatv_lock_nv04(rivatv_chip *chip, int32_t LockUnlock);

/* Fills depth, screen_x, screen_y and bps from the current mode. */
void nv_getscreenproperties(rivatv_info *card);

/* Byte offset in video memory of the first visible pixel of the screen. */
uint32_t rivatv_overlay_pan(rivatv_info *card);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_SCREEN_H */
