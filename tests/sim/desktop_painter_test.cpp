// SPDX-License-Identifier: LGPL-2.1-or-later
// The desktop painter against the picture pixel by pixel: the gradient, the
// grid, the key panel and the mode text, at every depth, in a pitch wider
// than the mode, from a start address, and cut off where video memory ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/scanout/desktop_painter.h"
#include "sim/scanout/desktop_pixels.h"
#include "sim/scanout/glyphs.h"

namespace sorva::sim {
namespace {

// What each pixel shows, one at a time.
void paint_pixel_by_pixel(const DesktopView &d, MemorySpan vram)
{
    const auto ramp = [](unsigned v, unsigned span) { return static_cast<uint8_t>(span > 1 ? v * 255 / (span - 1) : 0); };
    const KeyPanel panel = key_panel(d);
    for (unsigned y = 0; y < d.height; ++y)
        for (unsigned x = 0; x < d.width; ++x) {
            Rgb colour{ramp(x, d.width), ramp(y, d.height), 96};
            if (x % 64 == 0 || y % 64 == 0)
                colour = {224, 224, 224};
            if (x >= panel.left && x < panel.right && y >= panel.top && y < panel.bottom)
                colour = key_panel_colour;
            store_desktop_raw(d, vram, x, y, desktop_value(d.bits_per_pixel, colour));
        }
    const std::string mode =
        std::to_string(d.width) + "x" + std::to_string(d.height) + "x" + std::to_string(d.bits_per_pixel);
    for (size_t n = 0; n < mode.size(); ++n)
        for (unsigned row = 0; row < glyph_height * 4; ++row)
            for (unsigned col = 0; col < glyph_width * 4; ++col) {
                const unsigned x = 12 + unsigned(n) * (glyph_width + 1) * 4 + col, y = 12 + row;
                if (!glyph_ink(mode[n], col / 4, row / 4) || x >= d.width || y >= d.height)
                    continue;
                store_desktop_raw(d, vram, x, y, desktop_value(d.bits_per_pixel, {255, 255, 255}));
                if (x + 1 < d.width && y + 1 < d.height)
                    store_desktop_raw(d, vram, x + 1, y + 1, desktop_value(d.bits_per_pixel, {0, 0, 0}));
            }
}

TEST(DesktopPainter, PaintsWhatEachPixelShows)
{
    struct Case {
        DesktopView desktop;
        size_t vram_bytes;
    };
    const Case cases[] = {
        {{640, 480, 8, 0, 640}, 640 * 480},
        {{640, 480, 15, 0, 1280}, 1280 * 480},
        {{800, 600, 16, 4096, 1664}, 4096 + 1664 * 600},
        {{1024, 768, 24, 0, 3072}, 3072 * 768},
        {{1280, 1024, 32, 0, 5120}, 5120 * 1024},
        {{1920, 1080, 32, 64, 7680}, 7680 * 700 + 2},  // video memory ends inside a pixel
        {{1, 1, 32, 0, 4}, 4},
        {{300, 200, 16, 0, 0}, 600},  // every line at the start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop.width) + "x" + std::to_string(c.desktop.height) + "x" +
                     std::to_string(c.desktop.bits_per_pixel));
        std::vector<uint8_t> painted(c.vram_bytes, 0x5A), expected(c.vram_bytes, 0x5A);
        paint_desktop(c.desktop, {painted.data(), painted.size()});
        paint_pixel_by_pixel(c.desktop, {expected.data(), expected.size()});
        EXPECT_TRUE(painted == expected);
    }
}

}  // namespace
}  // namespace sorva::sim
