// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/scanout/desktop_painter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sim/scanout/desktop_pixels.h"
#include "sim/scanout/glyphs.h"

namespace sorva::sim {

namespace {

// Paints a desktop into video memory one line at a time, then writes the mode over it.
// paint_desktop sorts each line into a RowKind, has build_row render it into one shared row buffer
// when the kind differs from the line before, and copies the buffer out. write_text must come
// last, since a row copy would overwrite the letters. Rows are clipped by the copy length, text
// pixels by store_desktop_raw.
constexpr unsigned grid = 64;
constexpr unsigned glyph_scale = 4;

// Maps 0..span - 1 onto 0..255, rounding down: with span 1024, 512 gives 127 and 1023 gives 255. A
// span of 0 or 1 gives 0 instead of dividing by zero. v must stay below span, or the result no
// longer fits the byte.
uint8_t ramp(unsigned v, unsigned span)
{
    return static_cast<uint8_t>(span > 1 ? v * 255 / (span - 1) : 0);
}

// A desktop row is the grid colour on grid lines and columns, the key in the
// panel, and otherwise a red ramp across with this row's green: rows that
// share the green and cross the same features are the same bytes.
struct RowKind {
    bool grid_line;
    bool in_panel;
    uint8_t green;
    bool operator==(const RowKind &other) const
    {
        return grid_line == other.grid_line && in_panel == other.in_panel && green == other.green;
    }
};

// The red of each column: a ramp across the desktop.
std::vector<uint8_t> column_reds(const DesktopView &d)
{
    std::vector<uint8_t> reds(d.width);
    for (unsigned x = 0; x < d.width; ++x)
        reds[x] = ramp(x, d.width);
    return reds;
}

void build_row(const DesktopView &d, const KeyPanel &panel, const std::vector<uint8_t> &reds, const RowKind &kind,
               std::vector<uint8_t> &row)
{
    const unsigned bytes = bytes_per_desktop_pixel(d.bits_per_pixel);
    const uint32_t grey = desktop_value(d.bits_per_pixel, {224, 224, 224});
    const uint32_t key = desktop_value(d.bits_per_pixel, key_panel_colour);
    // Neighbouring columns share a red: its value is worked out once.
    int ramp_red = -1;
    uint32_t ramp_raw = 0;
    for (unsigned x = 0; x < d.width; ++x) {
        uint32_t raw;
        // The panel is tested before the grid, so grid lines do not cross it and it stays one
        // solid key colour.
        if (kind.in_panel && x >= panel.left && x < panel.right) {
            raw = key;
        } else if (kind.grid_line || x % grid == 0) {
            raw = grey;
        } else {
            // The starting -1 matches no byte, so the first ramp pixel computes its value.
            if (reds[x] != ramp_red) {
                ramp_red = reds[x];
                ramp_raw = desktop_value(d.bits_per_pixel, {reds[x], kind.green, 96});
            }
            raw = ramp_raw;
        }
        // Low byte first, the order store_desktop_raw uses, so rows and text agree.
        for (unsigned i = 0; i < bytes; ++i)
            row[size_t{x} * bytes + i] = static_cast<uint8_t>(raw >> (8 * i));
    }
}

void write_text(const DesktopView &d, MemorySpan vram, const std::string &text, unsigned left, unsigned top)
{
    const uint32_t ink = desktop_value(d.bits_per_pixel, {255, 255, 255});
    const uint32_t shadow = desktop_value(d.bits_per_pixel, {0, 0, 0});
    for (size_t n = 0; n < text.size(); ++n) {
        // A character advances (5 + 1) * 4 = 24 pixels, which leaves a gap of one scaled column.
        const unsigned x0 = left + unsigned(n) * (glyph_width + 1) * glyph_scale;
        for (unsigned row = 0; row < glyph_height * glyph_scale; ++row)
            for (unsigned col = 0; col < glyph_width * glyph_scale; ++col) {
                const unsigned x = x0 + col, y = top + row;
                if (glyph_ink(text[n], col / glyph_scale, row / glyph_scale) && x < d.width && y < d.height) {
                    store_desktop_raw(d, vram, x, y, ink);
                    // The shadow falls one pixel right and down, on a line not yet scanned; ink
                    // that belongs there overwrites it later, so shadow remains just outside the
                    // strokes.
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
    const unsigned bytes = bytes_per_desktop_pixel(desktop.bits_per_pixel);
    const std::vector<uint8_t> reds = column_reds(desktop);
    std::vector<uint8_t> row(size_t{desktop.width} * bytes);
    RowKind built{};
    bool have_row = false;
    for (unsigned y = 0; y < desktop.height && desktop.width != 0 && bytes != 0; ++y) {
        const uint64_t at = uint64_t{desktop.start} + uint64_t{y} * desktop.line_bytes;
        // Later lines start no lower in memory, so painting can stop here. Past this check
        // vram.size - at cannot wrap.
        if (at >= vram.size)
            break;
        const RowKind kind{y % grid == 0, y >= panel.top && y < panel.bottom, ramp(y, desktop.height)};
        if (!have_row || !(kind == built)) {
            build_row(desktop, panel, reds, kind, row);
            built = kind;
            have_row = true;
        }
        // Whole pixels only, as far as video memory reaches.
        const size_t fits = std::min<uint64_t>(desktop.width, (vram.size - at) / bytes) * bytes;
        // With 10 bytes left at 24 bpp, three pixels (9 bytes) are copied.
        std::memcpy(vram.data + at, row.data(), fits);
    }
    const std::string mode = std::to_string(desktop.width) + "x" + std::to_string(desktop.height) + "x" +
                             std::to_string(desktop.bits_per_pixel);
    write_text(desktop, vram, mode, 12, 12);
}

}  // namespace sorva::sim
