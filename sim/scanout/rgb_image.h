/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A picture as the screen shows it: 8-bit red, green and blue per pixel,
// rows from the top, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorva::sim {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;

    bool operator==(const Rgb &other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb &other) const { return !(*this == other); }
};

struct RgbImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> pixels;  // width * height * 3 bytes

    RgbImage() = default;
    RgbImage(unsigned w, unsigned h) : width(w), height(h), pixels(size_t{w} * h * 3) {}

    Rgb at(unsigned x, unsigned y) const
    {
        const uint8_t *p = &pixels[(size_t{y} * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    void set(unsigned x, unsigned y, Rgb c)
    {
        uint8_t *p = &pixels[(size_t{y} * width + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
};

}  // namespace sorva::sim
