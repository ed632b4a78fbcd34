// What a window of the screen should show: a raw frame scaled by libswscale
// to the window's size as RGB, and how close a screenshot comes to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/gst/pipeline_run.h"

namespace sorva_gst_test {

struct RgbPicture {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;  // red, green, blue bytes, rows from the top

    const uint8_t *at(unsigned x, unsigned y) const { return &rgb[(size_t{y} * width + x) * 3]; }
};

// Empty picture when the file cannot be read.
RgbPicture read_png(const std::string &path);
RgbPicture crop(const RgbPicture &picture, unsigned x, unsigned y, unsigned width, unsigned height);

// The frame scaled to width x height (BT.601 studio range for YUV);
// empty for a format the reference does not know.
RgbPicture reference_rgb(const RawFrame &frame, unsigned width, unsigned height);

// Peak signal-to-noise ratio in dB over all three colours; 99 for equal
// pictures, 0 for pictures of different sizes.
double psnr(const RgbPicture &a, const RgbPicture &b);

}  // namespace sorva_gst_test
