/* SPDX-License-Identifier: LGPL-2.1-or-later */
// What each overlay source format is on the virtual cards' side: how it
// lays its samples out in video memory, and what each family's overlay
// calls it.  One table, read by the card models and the scanout; it is
// written from the cards' point of view and shares nothing with the
// library's format table, so that tests hold the drivers against it.
#pragma once

#include <cstddef>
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

// What the NVIDIA overlays call a packed format: the state of their YUY2
// bit (NV10 class: PVIDEO_FORMAT bit 16, NV04 class: the control's bit 8).
enum class NvidiaYuy2Bit { not_shown, set, clear };

struct CardFormat {
    uint32_t fourcc;
    SourceFormat layout;
    // The Radeon scaler's surface code (OV0_SCALE_CNTL SURFACE_FORMAT; 0:
    // none) and, for RGB and packed YUV, OV0_TEST SWAP_UV (set: U and V
    // exchanged; red in the low bits of RGB).
    unsigned radeon_surface;
    bool radeon_swap;
    NvidiaYuy2Bit nvidia;
};

// false for a FourCC the overlay cannot show.
bool source_format(uint32_t fourcc, SourceFormat &format);

// What the Radeon shows for a surface code: the first format of the table
// with that code (and, for RGB and packed YUV, that swap; for planar YUV,
// chroma planes or none, where the code has both: the 4:2:0 code without
// them is Y800).  nullptr for a code no format has.
const CardFormat *radeon_surface_format(unsigned surface, bool swap, bool has_chroma);

// The packed format an NVIDIA overlay shows for its YUY2 bit.
uint32_t nvidia_packed_fourcc(bool yuy2_bit);

}  // namespace sorva::sim
