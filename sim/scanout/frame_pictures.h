/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Pictures for the overlay's frame buffers: a frame of any source format
// filled from an RGB picture (colour bars with the frame number, or a
// client's own) through BT.601 studio-range YCbCr for the YUV formats, or
// from planar YCbCr as video files hold it.
#pragma once

#include <cstdint>

#include "sim/address_space.h"
#include "sim/scanout/rgb_image.h"

namespace sorva::sim {

// Where one frame lies in video memory: plane 0 is Y (or the packed
// picture), plane 1 Cb (U), plane 2 Cr (V), whatever their order there.
struct FrameLayout {
    uint32_t fourcc = 0;
    unsigned width = 0, height = 0;  // pixels
    uint32_t offset[3] = {0, 0, 0};  // bytes from the start of video memory
    uint32_t pitch[3] = {0, 0, 0};   // bytes per line
};

// Eight vertical bars (white, yellow, cyan, green, magenta, red, blue,
// black) with the frame number in a black box in the top left corner.
RgbImage colour_bars(unsigned width, unsigned height, unsigned frame_number);

// Writes the picture (of the frame's size) into the frame in its format;
// bytes that would fall outside video memory are not written.  False for a
// format the writer does not know.
bool store_frame(const FrameLayout &frame, const RgbImage &picture, MemorySpan vram);

// Planar YCbCr: Y of width x height, and (unless luma only) Cb and Cr
// subsampled by 1 << shift, sizes rounded up.
struct YuvPicture {
    unsigned width = 0, height = 0;
    bool has_chroma = true;
    unsigned chroma_h_shift = 1, chroma_v_shift = 1;
    const uint8_t *y = nullptr, *cb = nullptr, *cr = nullptr;
};

// Writes the picture into the frame without conversion: into planar
// buffers of the same subsampling, packed 4:2:2 buffers from 4:2:2, Y800
// from luma only.  False for any other pairing.
bool store_yuv_frame(const FrameLayout &frame, const YuvPicture &picture, MemorySpan vram);

// BT.601 studio range: 8-bit YCbCr of an RGB colour, and back.
void rgb_to_ycbcr(Rgb c, uint8_t &y, uint8_t &cb, uint8_t &cr);

}  // namespace sorva::sim
