// SPDX-License-Identifier: LGPL-2.1-or-later
/* The one table of the pixel formats the library knows. */
#include <stddef.h>

#include <sorva/formats.h>
#include <sorva/fourcc.h>

namespace {

constexpr uint8_t PLANAR = SORVA_FORMAT_PLANAR_YUV;
constexpr uint8_t LUMA = SORVA_FORMAT_LUMA;
constexpr uint8_t PACKED = SORVA_FORMAT_PACKED_YUV;
constexpr uint8_t RGB = SORVA_FORMAT_RGB;

/* The RGB codes name their channels from the low end of the pixel word:
 * RGB16 has red in bits 0-4, BGR16 red in bits 11-15. */
const sorva_format_s formats[] = {
    /* fourcc, name, kind, planes, bytes/pixel, chroma shift x, y, U first,
     * Y0 U Y1 V byte positions, R G B bits, R G B shifts */
    {SORVA_FOURCC_Y800, "Y800", LUMA, 1, 1, 0, 0, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
    {SORVA_FOURCC_YVU9, "YVU9", PLANAR, 3, 1, 2, 2, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
    {SORVA_FOURCC_IF09, "IF09", PLANAR, 3, 1, 2, 2, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
    {SORVA_FOURCC_YV12, "YV12", PLANAR, 3, 1, 1, 1, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
    {SORVA_FOURCC_I420, "I420", PLANAR, 3, 1, 1, 1, 1, {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
    {SORVA_FOURCC_IYUV, "IYUV", PLANAR, 3, 1, 1, 1, 1, {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
    {SORVA_FOURCC_UYVY, "UYVY", PACKED, 1, 2, 1, 0, 0, {1, 0, 3, 2}, 0, 0, 0, 0, 0, 0},
    {SORVA_FOURCC_YUY2, "YUY2", PACKED, 1, 2, 1, 0, 0, {0, 1, 2, 3}, 0, 0, 0, 0, 0, 0},
    {SORVA_FOURCC_YVYU, "YVYU", PACKED, 1, 2, 1, 0, 0, {0, 3, 2, 1}, 0, 0, 0, 0, 0, 0},
    {SORVA_FOURCC_RGB15, "RGB15", RGB, 1, 2, 0, 0, 0, {0, 0, 0, 0}, 5, 5, 5, 0, 5, 10},
    {SORVA_FOURCC_BGR15, "BGR15", RGB, 1, 2, 0, 0, 0, {0, 0, 0, 0}, 5, 5, 5, 10, 5, 0},
    {SORVA_FOURCC_RGB16, "RGB16", RGB, 1, 2, 0, 0, 0, {0, 0, 0, 0}, 5, 6, 5, 0, 5, 11},
    {SORVA_FOURCC_BGR16, "BGR16", RGB, 1, 2, 0, 0, 0, {0, 0, 0, 0}, 5, 6, 5, 11, 5, 0},
    {SORVA_FOURCC_RGB32, "RGB32", RGB, 1, 4, 0, 0, 0, {0, 0, 0, 0}, 8, 8, 8, 0, 8, 16},
    {SORVA_FOURCC_BGR32, "BGR32", RGB, 1, 4, 0, 0, 0, {0, 0, 0, 0}, 8, 8, 8, 16, 8, 0},
};

constexpr unsigned format_count = sizeof formats / sizeof formats[0];

} // namespace

extern "C" const sorva_format_s *sorva_format_get(unsigned index)
{
    return index < format_count ? &formats[index] : NULL;
}

extern "C" const sorva_format_s *sorva_format_find(uint32_t fourcc)
{
    for (unsigned i = 0; i < format_count; i++)
        if (formats[i].fourcc == fourcc)
            return &formats[i];
    return NULL;
}
