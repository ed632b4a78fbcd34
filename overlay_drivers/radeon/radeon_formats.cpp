#include "overlay_drivers/radeon/radeon_formats.h"

#include <stddef.h>

#include <sorva/fourcc.h>

namespace radeon_vid {

/* The RGB and BGR rows differ only in swap_uv: the scaler reads them in
 * one order and the card swaps the outer channels of the RGB ones. */
const fourcc_desc_s supported_fourcc[SUPPORTED_FOURCCS] = {
    /* fourcc, max_srcw, surf_id, swap_uv, load_prg_start, bytes_per_pixel,
     * bytes_per_uv_pixel, horz/vert_uv_subsample, line_bytes_per_pixel,
     * chroma_lines_divisor, layout, pitch_rule, u_plane_first */
    {SORVA_FOURCC_Y800, 1567, SURF_YUV420, 0, 0, 1, 1, 2, 2, 1, 0, RADEON_LUMA_ONLY, RADEON_PITCH_ONE_PLANE, 0},
    {SORVA_FOURCC_YVU9, 1567, SURF_YUV410, 0, 0, 1, 1, 4, 4, 1, 8, RADEON_PLANAR_410, RADEON_PITCH_410, 0},
    {SORVA_FOURCC_IF09, 1567, SURF_YUV410, 0, 0, 1, 1, 4, 4, 1, 8, RADEON_PLANAR_410, RADEON_PITCH_410, 0},
    {SORVA_FOURCC_YV12, 1567, SURF_YUV420, 0, 0, 1, 1, 2, 2, 1, 2, RADEON_PLANAR_420, RADEON_PITCH_420, 0},
    {SORVA_FOURCC_I420, 1567, SURF_YUV420, 0, 0, 1, 1, 2, 2, 1, 2, RADEON_PLANAR_420, RADEON_PITCH_420, 1},
    {SORVA_FOURCC_IYUV, 1567, SURF_YUV420, 0, 0, 1, 1, 2, 2, 1, 2, RADEON_PLANAR_420, RADEON_PITCH_420, 1},
    {SORVA_FOURCC_UYVY, 1551, SURF_UYVY, 0, 0, 2, 2, 2, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
    {SORVA_FOURCC_YUY2, 1551, SURF_YUY2, 0, 0, 2, 2, 2, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
    {SORVA_FOURCC_YVYU, 1551, SURF_UYVY, 0, 0, 2, 2, 2, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
    {SORVA_FOURCC_RGB15, 1551, SURF_RGB15, 1, 1, 2, 0, 1, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
    {SORVA_FOURCC_BGR15, 1551, SURF_RGB15, 0, 1, 2, 0, 1, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
    {SORVA_FOURCC_RGB16, 1551, SURF_RGB16, 1, 1, 2, 0, 1, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
    {SORVA_FOURCC_BGR16, 1551, SURF_RGB16, 0, 1, 2, 0, 1, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
    {SORVA_FOURCC_RGB32, 775, SURF_RGB32, 1, 1, 4, 0, 1, 1, 4, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
    {SORVA_FOURCC_BGR32, 775, SURF_RGB32, 0, 1, 4, 0, 1, 1, 4, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
};

/* Row of YUY2 in the table above. */
#define YUY2_ROW 7

const fourcc_desc_s *radeon_find_format(uint32_t fourcc)
{
    for (int i = 0; i < SUPPORTED_FOURCCS; i++)
        if (supported_fourcc[i].fourcc == fourcc)
            return &supported_fourcc[i];
    return NULL;
}

const fourcc_desc_s *radeon_format_for(uint32_t fourcc)
{
    const fourcc_desc_s *format = radeon_find_format(fourcc);
    return format ? format : &supported_fourcc[YUY2_ROW];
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

    switch (radeon_format_for(fourcc)->pitch_rule) {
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
