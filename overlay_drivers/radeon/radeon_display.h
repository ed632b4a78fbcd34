/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The desktop mode as the CRTC registers describe it, and the monitors on
 * the two output ports.  Nothing is cached: each query reads the card.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_DISPLAY_H
#define OVERLAY_DRIVERS_RADEON_RADEON_DISPLAY_H

#include <stdint.h>

namespace radeon_vid {

struct radeon_device;

/* Monitor types */
enum {
    MON_NONE = 0,
    MON_CRT = 1,
    MON_LCD = 2,
    MON_DFP = 3,
    MON_CTV = 4,
    MON_STV = 5
};

typedef struct radeon_info_s {
    int32_t hasCRTC2;    /* the chip has a second CRTC */
    int32_t crtDispType; /* monitor on the CRT port */
    int32_t dviDispType; /* monitor on the DVI port */
} radeon_info_s;

/* Desktop bits per pixel: 8, 15, 16, 24 or 32. */
uint32_t radeon_vid_get_dbpp(radeon_device *dev);
/* The desktop's pixel-format code as CRTC_GEN_CNTL holds it, and the bits
 * per pixel a code stands for (radeon_vid_get_dbpp reads one and maps it). */
uint32_t radeon_pixel_width_code(radeon_device *dev);
uint32_t radeon_bpp_of_code(uint32_t pixel_width_code);
/* 1 for a double-scanned mode, else 0. */
int radeon_is_dbl_scan(radeon_device *dev);
/* Nonzero (2) for an interlaced mode, else 0. */
int radeon_is_interlace(radeon_device *dev);
/* Displayed width and height in pixels; from the second CRTC when the
 * chip has one and it drives a TV on the DVI port (dev->rinfo). */
uint32_t radeon_get_xres(radeon_device *dev);
uint32_t radeon_get_yres(radeon_device *dev);

/* Prints the monitor bits and fills the two monitor types of info from its
 * hasCRTC2. */
void radeon_get_moninfo(radeon_device *dev, radeon_info_s *info);
/* "no", "CRT", "LCD", "DFP", "CTV", "STV", or "Unknown". */
const char *GET_MON_NAME(int type);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_DISPLAY_H */
