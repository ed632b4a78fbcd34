// How each overlay source format lays its samples out in video memory.
#pragma once

#include <cstdint>

namespace sorva::sim {

enum class SourceKind { planar_yuv, packed_yuv, rgb };

struct SourceFormat {
    SourceKind kind = SourceKind::planar_yuv;
    // Planar: chroma planes are subsampled by 1 << shift (0 for Y800,
    // which has no chroma planes: chroma reads as 128).
    unsigned chroma_h_shift = 0, chroma_v_shift = 0;
    bool has_chroma = true;
    // Packed 4:2:2: byte positions of Y0, Cb, Y1, Cr within a pixel pair.
    unsigned y0 = 0, cb = 1, y1 = 2, cr = 3;
    // RGB: bytes per pixel and the bit position and width of each channel
    // in the little-endian pixel word.
    unsigned bytes = 0;
    unsigned r_shift = 0, r_bits = 0, g_shift = 0, g_bits = 0, b_shift = 0, b_bits = 0;
};

// false for a FourCC the overlay cannot show.
bool source_format(uint32_t fourcc, SourceFormat &format);

}  // namespace sorva::sim
