#include "sim/scanout/desktop_painter.h"

#include <cstdint>
#include <string>

#include "sim/scanout/desktop_pixels.h"
#include "sim/scanout/glyphs.h"

namespace sorva::sim {

namespace {

constexpr unsigned grid = 64;
constexpr unsigned glyph_scale = 4;

Rgb background(const DesktopView &d, unsigned x, unsigned y)
{
    const auto ramp = [](unsigned v, unsigned span) { return static_cast<uint8_t>(span > 1 ? v * 255 / (span - 1) : 0); };
    if (x % grid == 0 || y % grid == 0)
        return {224, 224, 224};
    return {ramp(x, d.width), ramp(y, d.height), 96};
}

void write_text(const DesktopView &d, MemorySpan vram, const std::string &text, unsigned left, unsigned top)
{
    const uint32_t ink = desktop_value(d.bits_per_pixel, {255, 255, 255});
    const uint32_t shadow = desktop_value(d.bits_per_pixel, {0, 0, 0});
    for (size_t n = 0; n < text.size(); ++n) {
        const unsigned x0 = left + unsigned(n) * (glyph_width + 1) * glyph_scale;
        for (unsigned row = 0; row < glyph_height * glyph_scale; ++row)
            for (unsigned col = 0; col < glyph_width * glyph_scale; ++col) {
                const unsigned x = x0 + col, y = top + row;
                if (glyph_ink(text[n], col / glyph_scale, row / glyph_scale) && x < d.width && y < d.height) {
                    store_desktop_raw(d, vram, x, y, ink);
                    if (x + 1 < d.width && y + 1 < d.height)
                        store_desktop_raw(d, vram, x + 1, y + 1, shadow);
                }
            }
    }
}

}  // namespace

KeyPanel key_panel(const DesktopView &d)
{
    return {d.width * 3 / 5, d.height * 11 / 20, d.width * 23 / 25, d.height * 9 / 10};
}

void paint_desktop(const DesktopView &desktop, MemorySpan vram)
{
    const KeyPanel panel = key_panel(desktop);
    const uint32_t key = desktop_value(desktop.bits_per_pixel, key_panel_colour);
    for (unsigned y = 0; y < desktop.height; ++y)
        for (unsigned x = 0; x < desktop.width; ++x) {
            const bool in_panel = x >= panel.left && x < panel.right && y >= panel.top && y < panel.bottom;
            store_desktop_raw(desktop, vram, x, y,
                              in_panel ? key : desktop_value(desktop.bits_per_pixel, background(desktop, x, y)));
        }
    const std::string mode = std::to_string(desktop.width) + "x" + std::to_string(desktop.height) + "x" +
                             std::to_string(desktop.bits_per_pixel);
    write_text(desktop, vram, mode, 12, 12);
}

}  // namespace sorva::sim
