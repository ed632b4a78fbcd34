/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The pixel formats the NVIDIA overlay takes, with the bits that name each
 * to the overlay of either class.  What a format is (its bytes per pixel,
 * its chroma) is the library's description in <sorva/formats.h>. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_FORMATS_H
#define OVERLAY_DRIVERS_NVIDIA_NV_FORMATS_H

#include <stdint.h>

#include <sorva/formats.h>

namespace nvidia_vid {

typedef struct nv_format_s {
    uint32_t fourcc;
    uint32_t nv10_format;  /* bits of PVIDEO_FORMAT0 */
    uint32_t nv04_control; /* bits of PVIDEO_NV04_CONTROL */
} nv_format_s;

/* The overlay's row for a FourCC, or NULL when the overlay does not take it. */
const nv_format_s *nv_format_find(uint32_t fourcc);

/* Bytes a pixel of a format the overlay takes occupies in a frame line. */
uint32_t nv_format_bytes_per_pixel(uint32_t fourcc);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_FORMATS_H */
