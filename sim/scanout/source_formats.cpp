/*
 * Turns a FourCC into the numbers that locate each sample: chroma subsampling for planar YUV, byte
 * positions for packed YUV, shifts and widths for RGB. One switch picks the case and three small
 * builders each fill a fresh SourceFormat, so fields of the other kinds keep their defaults. No
 * state is held, and an unlisted code leaves the caller's format untouched.
 */
#include "sim/scanout/source_formats.h"

#include <sorva/fourcc.h>

namespace sorva::sim {

namespace {

SourceFormat planar(unsigned h_shift, unsigned v_shift, bool chroma = true)
{
    SourceFormat f;
    f.kind = SourceKind::planar_yuv;
    f.chroma_h_shift = h_shift;
    f.chroma_v_shift = v_shift;
    f.has_chroma = chroma;
    return f;
}

SourceFormat packed(unsigned y0, unsigned cb, unsigned y1, unsigned cr)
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
SourceFormat rgb(unsigned bytes, unsigned r_bits, unsigned g_bits, unsigned b_bits, bool red_low)
{
    SourceFormat f;
    f.kind = SourceKind::rgb;
    f.bytes = bytes;
    f.r_bits = r_bits;
    f.g_bits = g_bits;
    f.b_bits = b_bits;
    // Green sits above the low channel, and b_bits serves as that channel's width in both orders,
    // so red and blue must be equally wide, as in each call below. For 5-6-5, green starts at bit
    // 5 and the high channel at bit 11.
    f.g_shift = b_bits;
    const unsigned high = b_bits + g_bits;
    f.r_shift = red_low ? 0 : high;
    f.b_shift = red_low ? high : 0;
    return f;
}

}  // namespace

bool source_format(uint32_t fourcc, SourceFormat &format)
{
    switch (fourcc) {
    case SORVA_FOURCC_Y800: format = planar(0, 0, false); return true;
    case SORVA_FOURCC_YVU9:
    case SORVA_FOURCC_IF09: format = planar(2, 2); return true;
    // These differ only in plane order, which SourceFormat does not record.
    case SORVA_FOURCC_YV12:
    case SORVA_FOURCC_I420:
    case SORVA_FOURCC_IYUV: format = planar(1, 1); return true;
    case SORVA_FOURCC_YUY2: format = packed(0, 1, 2, 3); return true;
    case SORVA_FOURCC_UYVY: format = packed(1, 0, 3, 2); return true;
    case SORVA_FOURCC_YVYU: format = packed(0, 3, 2, 1); return true;
    case SORVA_FOURCC_BGR15: format = rgb(2, 5, 5, 5, false); return true;
    case SORVA_FOURCC_RGB15: format = rgb(2, 5, 5, 5, true); return true;
    case SORVA_FOURCC_BGR16: format = rgb(2, 5, 6, 5, false); return true;
    case SORVA_FOURCC_RGB16: format = rgb(2, 5, 6, 5, true); return true;
    case SORVA_FOURCC_BGR32: format = rgb(4, 8, 8, 8, false); return true;
    case SORVA_FOURCC_RGB32: format = rgb(4, 8, 8, 8, true); return true;
    default: return false;
    }
}

}  // namespace sorva::sim
