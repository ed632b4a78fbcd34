// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_formats.h"

#include <stddef.h>

#include <sorva/formats.h>
#include <sorva/fourcc.h>

namespace radeon_vid {

/* The RGB and BGR rows differ only in the swap: the scaler reads them in
 * one order and the card swaps the outer channels of the RGB ones. */
const fourcc_desc_s supported_fourcc[SUPPORTED_FOURCCS] = {
    /* fourcc, rated width, surface, U/V order, program-load start, pitch rule */
    {SORVA_FOURCC_Y800, 1567, SURF_YUV420, RADEON_UV_AS_READ, RADEON_NO_PROGRAM_START, RADEON_PITCH_ONE_PLANE},
    {SORVA_FOURCC_YVU9, 1567, SURF_YUV410, RADEON_UV_AS_READ, RADEON_NO_PROGRAM_START, RADEON_PITCH_410},
    {SORVA_FOURCC_IF09, 1567, SURF_YUV410, RADEON_UV_AS_READ, RADEON_NO_PROGRAM_START, RADEON_PITCH_410},
    {SORVA_FOURCC_YV12, 1567, SURF_YUV420, RADEON_UV_AS_READ, RADEON_NO_PROGRAM_START, RADEON_PITCH_420},
    {SORVA_FOURCC_I420, 1567, SURF_YUV420, RADEON_UV_AS_READ, RADEON_NO_PROGRAM_START, RADEON_PITCH_420},
    {SORVA_FOURCC_IYUV, 1567, SURF_YUV420, RADEON_UV_AS_READ, RADEON_NO_PROGRAM_START, RADEON_PITCH_420},
    {SORVA_FOURCC_UYVY, 1551, SURF_UYVY, RADEON_UV_AS_READ, RADEON_NO_PROGRAM_START, RADEON_PITCH_ONE_PLANE},
    {SORVA_FOURCC_YUY2, 1551, SURF_YUY2, RADEON_UV_AS_READ, RADEON_NO_PROGRAM_START, RADEON_PITCH_ONE_PLANE},
    {SORVA_FOURCC_YVYU, 1551, SURF_YUY2, RADEON_UV_SWAPPED, RADEON_NO_PROGRAM_START, RADEON_PITCH_ONE_PLANE},
    {SORVA_FOURCC_RGB15, 1551, SURF_RGB15, RADEON_UV_SWAPPED, RADEON_PROGRAM_START, RADEON_PITCH_ONE_PLANE},
    {SORVA_FOURCC_BGR15, 1551, SURF_RGB15, RADEON_UV_AS_READ, RADEON_PROGRAM_START, RADEON_PITCH_ONE_PLANE},
    {SORVA_FOURCC_RGB16, 1551, SURF_RGB16, RADEON_UV_SWAPPED, RADEON_PROGRAM_START, RADEON_PITCH_ONE_PLANE},
    {SORVA_FOURCC_BGR16, 1551, SURF_RGB16, RADEON_UV_AS_READ, RADEON_PROGRAM_START, RADEON_PITCH_ONE_PLANE},
    {SORVA_FOURCC_RGB32, 775, SURF_RGB32, RADEON_UV_SWAPPED, RADEON_PROGRAM_START, RADEON_PITCH_ONE_PLANE},
    {SORVA_FOURCC_BGR32, 775, SURF_RGB32, RADEON_UV_AS_READ, RADEON_PROGRAM_START, RADEON_PITCH_ONE_PLANE},
};

const fourcc_desc_s *radeon_find_format(uint32_t fourcc)
{
    for (int i = 0; i < SUPPORTED_FOURCCS; i++)
        if (supported_fourcc[i].fourcc == fourcc)
            return &supported_fourcc[i];
    return NULL;
}

/* How the planes of a format lie, from the library's description. */
static radeon_plane_layout plane_layout(const sorva_format_s *format)
{
    switch (format->kind) {
    case SORVA_FORMAT_LUMA:
        return RADEON_LUMA_ONLY;
    case SORVA_FORMAT_PLANAR_YUV:
        return format->chroma_shift_x == 2 ? RADEON_PLANAR_410 : RADEON_PLANAR_420;
    default:
        return RADEON_PACKED;
    }
}

radeon_format_s radeon_format_for(uint32_t fourcc)
{
    const fourcc_desc_s *row = radeon_find_format(fourcc);
    if (row == NULL)
        row = radeon_find_format(SORVA_FOURCC_YUY2);
    const sorva_format_s *is = sorva_format_find(row->fourcc);

    radeon_format_s f;
    f.surf_id = row->surf_id;
    f.swap_uv = row->uv_order == RADEON_UV_SWAPPED;
    f.load_prg_start = row->program_start == RADEON_PROGRAM_START;
    f.pitch_rule = row->pitch_rule;
    f.layout = plane_layout(is);
    f.bytes_per_pixel = is->bytes_per_pixel;
    f.line_bytes_per_pixel = is->bytes_per_pixel;
    f.u_plane_first = is->u_plane_first;
    f.horz_uv_subsample = 1u << is->chroma_shift_x;
    f.vert_uv_subsample = 1u << is->chroma_shift_y;
    f.bytes_per_uv_pixel = 0;
    f.chroma_lines_divisor = 0;
    switch (f.layout) {
    case RADEON_LUMA_ONLY:
        /* Shown as a 4:2:0 surface whose chroma planes are not read. */
        f.horz_uv_subsample = 2;
        f.vert_uv_subsample = 2;
        f.bytes_per_uv_pixel = 1;
        break;
    case RADEON_PLANAR_420:
    case RADEON_PLANAR_410:
        /* Two chroma planes of h >> shift_y lines at the pitch >> shift_x:
         * as many bytes as h / divisor lines of the luma pitch. */
        f.bytes_per_uv_pixel = 1;
        f.chroma_lines_divisor = 1u << (is->chroma_shift_x + is->chroma_shift_y - 1);
        break;
    case RADEON_PACKED:
        /* A 4:2:2 line carries its chroma in the pixels' own bytes. */
        f.bytes_per_uv_pixel = is->kind == SORVA_FORMAT_PACKED_YUV ? is->bytes_per_pixel : 0;
        break;
    }
    return f;
}

/* The client's alignment for one plane, or 0 when it is none the scaler
 * takes. */
static uint32_t plane_pitch_request(uint32_t pitch)
{
    return (pitch == 16 || pitch == 32 || pitch == 64 || pitch == 128 || pitch == 256) ? pitch
                                                                                        : 0;
}

uint32_t radeon_query_pitch(uint32_t fourcc, const sorva_yuv_s *spitch)
{
    uint32_t spy = plane_pitch_request(spitch->y);
    uint32_t spu = plane_pitch_request(spitch->u);
    uint32_t spv = plane_pitch_request(spitch->v);

    switch (radeon_format_for(fourcc).pitch_rule) {
    case RADEON_PITCH_420:
        return (spy > 16 && spu == spy / 2 && spv == spu) ? spy : 32;
    case RADEON_PITCH_410:
        return (spy > 63 && spu == spy / 4 && spv == spu) ? spy : 64;
    case RADEON_PITCH_ONE_PLANE:
        break;
    }
    return spy >= 16 ? spy : 16;
}

} // namespace radeon_vid
