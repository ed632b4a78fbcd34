// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/scanout/source_formats.h"

#include <sorva/fourcc.h>

#include <algorithm>
#include <iterator>

namespace sorva::sim {

namespace {

constexpr SourceFormat planar(unsigned h_shift, unsigned v_shift, bool chroma = true)
{
    SourceFormat f;
    f.kind = SourceKind::planar_yuv;
    f.chroma_h_shift = h_shift;
    f.chroma_v_shift = v_shift;
    f.has_chroma = chroma;
    return f;
}

constexpr SourceFormat packed(unsigned y0, unsigned cb, unsigned y1, unsigned cr)
{
    SourceFormat f;
    f.kind = SourceKind::packed_yuv;
    f.y0 = y0;
    f.cb = cb;
    f.y1 = y1;
    f.cr = cr;
    return f;
}

// The card's own order has red in the high bits of the pixel word (B, G, R
// bytes in memory for 32 bpp); the RGB-named codes have red and blue
// exchanged.
constexpr SourceFormat rgb(unsigned bytes, unsigned r_bits, unsigned g_bits, unsigned b_bits, bool red_low)
{
    SourceFormat f;
    f.kind = SourceKind::rgb;
    f.bytes = bytes;
    f.r_bits = r_bits;
    f.g_bits = g_bits;
    f.b_bits = b_bits;
    f.g_shift = b_bits;
    const unsigned high = b_bits + g_bits;
    f.r_shift = red_low ? 0 : high;
    f.b_shift = red_low ? high : 0;
    return f;
}

// Radeon surface codes.
constexpr unsigned rgb15 = 3, rgb16 = 4, rgb32 = 6, yuv410 = 9, yuv420 = 10, yuy2 = 11, uyvy = 12;
constexpr NvidiaYuy2Bit no_nv = NvidiaYuy2Bit::not_shown;

// Where two formats share a Radeon code, the first is the one its model
// shows (the card cannot tell YV12 from I420: only the planes' addresses
// differ).  OV0_TEST's U/V swap exchanges the two chroma samples of a
// packed 4:2:2 pair as it exchanges red and blue of an RGB pixel: the YUY2
// code swapped reads YVYU, the UYVY code swapped reads VYUY, which the
// library does not offer but the card shows.
constexpr uint32_t fourcc_vyuy = 0x59555956;  // V Y0 U Y1 per pixel pair

constexpr CardFormat table[] = {
    {SORVA_FOURCC_Y800, planar(0, 0, false), yuv420, false, no_nv},
    {SORVA_FOURCC_YVU9, planar(2, 2), yuv410, false, no_nv},
    {SORVA_FOURCC_IF09, planar(2, 2), yuv410, false, no_nv},
    {SORVA_FOURCC_YV12, planar(1, 1), yuv420, false, no_nv},
    {SORVA_FOURCC_I420, planar(1, 1), yuv420, false, no_nv},
    {SORVA_FOURCC_IYUV, planar(1, 1), yuv420, false, no_nv},
    {SORVA_FOURCC_YUY2, packed(0, 1, 2, 3), yuy2, false, NvidiaYuy2Bit::set},
    {SORVA_FOURCC_UYVY, packed(1, 0, 3, 2), uyvy, false, NvidiaYuy2Bit::clear},
    {SORVA_FOURCC_YVYU, packed(0, 3, 2, 1), yuy2, true, no_nv},
    {fourcc_vyuy, packed(1, 2, 3, 0), uyvy, true, no_nv},
    {SORVA_FOURCC_BGR15, rgb(2, 5, 5, 5, false), rgb15, false, no_nv},
    {SORVA_FOURCC_RGB15, rgb(2, 5, 5, 5, true), rgb15, true, no_nv},
    {SORVA_FOURCC_BGR16, rgb(2, 5, 6, 5, false), rgb16, false, no_nv},
    {SORVA_FOURCC_RGB16, rgb(2, 5, 6, 5, true), rgb16, true, no_nv},
    {SORVA_FOURCC_BGR32, rgb(4, 8, 8, 8, false), rgb32, false, no_nv},
    {SORVA_FOURCC_RGB32, rgb(4, 8, 8, 8, true), rgb32, true, no_nv},
};

}  // namespace

bool source_format(uint32_t fourcc, SourceFormat &format)
{
    const auto *f = std::find_if(std::begin(table), std::end(table), [&](const CardFormat &c) { return c.fourcc == fourcc; });
    if (f == std::end(table))
        return false;
    format = f->layout;
    return true;
}

const CardFormat *radeon_surface_format(unsigned surface, bool swap, bool has_chroma)
{
    const auto with_code = [&](bool chroma_counts) {
        return std::find_if(std::begin(table), std::end(table), [&](const CardFormat &c) {
            if (surface == 0 || c.radeon_surface != surface)
                return false;
            if (c.layout.kind != SourceKind::planar_yuv)
                return c.radeon_swap == swap;
            return !chroma_counts || c.layout.has_chroma == has_chroma;
        });
    };
    // Only the 4:2:0 code has a format without chroma planes.
    const CardFormat *f = with_code(true);
    if (f == std::end(table))
        f = with_code(false);
    return f == std::end(table) ? nullptr : f;
}

uint32_t nvidia_packed_fourcc(bool yuy2_bit)
{
    const NvidiaYuy2Bit bit = yuy2_bit ? NvidiaYuy2Bit::set : NvidiaYuy2Bit::clear;
    const auto *f = std::find_if(std::begin(table), std::end(table), [&](const CardFormat &c) { return c.nvidia == bit; });
    return f->fourcc;
}

}  // namespace sorva::sim
