// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/nvidia/nv_formats.h"

#include <stddef.h>

#include <sorva/fourcc.h>

#include "overlay_drivers/nvidia/nv_registers.h"

namespace nvidia_vid {

/* Both classes read packed 4:2:2 only; the YUY2 bit picks its byte order,
 * without it the engine reads UYVY. */
static const nv_format_s nv_formats[] = {
    {SORVA_FOURCC_UYVY, 0, 0},
    {SORVA_FOURCC_YUY2, PVIDEO_FORMAT0_YUY2, PVIDEO_NV04_CONTROL_YUY2},
};

const nv_format_s *nv_format_find(uint32_t fourcc)
{
    for (const nv_format_s &row : nv_formats)
        if (row.fourcc == fourcc)
            return &row;
    return NULL;
}

uint32_t nv_format_bytes_per_pixel(uint32_t fourcc)
{
    const sorva_format_s *format = sorva_format_find(fourcc);
    return format ? format->bytes_per_pixel : 0;
}

} // namespace nvidia_vid
