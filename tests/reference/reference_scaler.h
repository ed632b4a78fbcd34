/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The reference for what an overlay should show: libswscale scaling a
// source frame, in any format the cards take, to an RGB window, and the
// measures that compare a card's picture with it.  Tests of the virtual
// cards, and of anything that puts frames on them, hold their screenshots
// against this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "sim/scanout/rgb_image.h"

namespace sorva::reference {

using sim::Rgb;
using sim::RgbImage;

// A frame as it lies in memory: plane 0 is Y (or the packed or RGB
// picture), plane 1 Cb (U) and plane 2 Cr (V) of a planar format,
// whatever their order in memory.  Lines are stride bytes apart.
struct SourceFrame {
    uint32_t fourcc = 0;             // SORVA_FOURCC_*
    unsigned width = 0, height = 0;  // pixels of plane 0
    const uint8_t *plane[3] = {nullptr, nullptr, nullptr};
    size_t stride[3] = {0, 0, 0};
};

enum class Filter {
    bilinear,  // two taps, widened to the scale when shrinking
    bicubic,   // four taps (B = 0, C = 0.6), widened likewise
};

// YCbCr to RGB, studio range in (16-235 luma, 16-240 chroma), full range out.
enum class ColourStandard { bt601, bt709 };

// Where a subsampled chroma sample sits among the luma samples it serves.
enum class ChromaSiting {
    centred,   // between them: chroma pixel k of 4:2:x at luma 2k + 0.5
    co_sited,  // on the first: chroma pixel k at luma 2k
};

struct ScaleRequest {
    unsigned width = 0, height = 0;  // the window
    Filter filter = Filter::bicubic;
    ColourStandard standard = ColourStandard::bt601;
    ChromaSiting horizontal_siting = ChromaSiting::centred;
    ChromaSiting vertical_siting = ChromaSiting::centred;  // 4:2:0 and 4:1:0 only
};

class ReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The frame scaled to the window as libswscale does it: pixel centres map
// to pixel centres (window pixel i samples the source at (i + 1/2) * w / W
// - 1/2), edges repeat the outermost pixels, chroma is interpolated to
// every pixel, with accurate rounding and no dithering.  Throws
// ReferenceError for a format it does not know or sizes it cannot scale.
RgbImage scale_to_rgb(const SourceFrame &frame, const ScaleRequest &request);

// Peak signal-to-noise ratio per channel in dB, over 8-bit levels;
// infinity where the channels are equal.
struct ChannelPsnr {
    double red = 0, green = 0, blue = 0;
    double worst() const;
};

// The two pictures must have the same size (ReferenceError otherwise).
ChannelPsnr psnr(const RgbImage &a, const RgbImage &b);

// The rectangle of picture with its top left corner at (x, y); it must lie
// inside the picture (ReferenceError otherwise).
RgbImage crop(const RgbImage &picture, unsigned x, unsigned y, unsigned width, unsigned height);

// A picture whose every misplaced pixel shows: a one-pixel white border,
// colour blocks with sharp vertical and horizontal edges, stripes one to
// four pixels wide, and single white dots on grey.  At least 16 x 16.
RgbImage test_pattern(unsigned width, unsigned height);

// "2.5 dB" style text of a measure, for failure messages.
std::string describe(const ChannelPsnr &measure);

}  // namespace sorva::reference
