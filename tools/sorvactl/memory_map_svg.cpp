// SPDX-License-Identifier: LGPL-2.1-or-later
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/sorvactl/memory_map.h"

namespace sorvactl {

namespace {

// Draws a memory map as SVG text: one bar for each kind of region, and a second, enlarged set when
// the frames and fetches fill a small part of the memory. memory_map_svg settles the enlarged view
// first, because the picture's height, written in the opening tag, depends on it. draw_section
// then appends a set of bars and returns the y below it. The height is computed apart from the
// drawing, so the spacing numbers in both functions must change together.
constexpr double label_width = 170;
constexpr double bar_width = 1000;
constexpr double row_height = 26;
constexpr double row_gap = 10;
// Room for the caption; the first section starts 16 above this, at y 40.
constexpr double top = 56;

struct Row {
    MapKind kind;
    const char *name;
    const char *css_class;
    const char *fill;
};

// The bars appear from top to bottom in this order. The number of entries also sets the height of
// a section, and a kind without an entry would not be drawn.
const Row rows[] = {
    {MapKind::desktop, "desktop", "desktop", "#7fa7d9"},
    {MapKind::driver_area, "driver's frames", "driver-frames", "#c8c8c8"},
    {MapKind::frame, "frames", "frame", "#8fd18f"},
    {MapKind::plane, "planes", "plane", "#c7e9c0"},
    {MapKind::fetch, "overlay fetch", "fetch", "#f2c744"},
    {MapKind::overlap, "overlaps", "overlap", "#e0301e"},
};

// Fits text for element content and for attributes in double quotes; single quotes pass unchanged,
// so attributes must not be delimited by them.
std::string escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Pads to eight digits, so 4096 becomes 0x00001000; a larger value takes more digits, up to 16,
// which the buffer holds.
std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

// The decimal appears only when the size is not a whole number of units: 1536 gives 1.5 KiB,
// 8388608 gives 8 MiB.
std::string size_text(uint32_t size)
{
    char text[64];
    if (size >= 1024 * 1024)
        std::snprintf(text, sizeof text, size % (1024 * 1024) ? "%.1f MiB" : "%.0f MiB", size / (1024.0 * 1024.0));
    else if (size >= 1024)
        std::snprintf(text, sizeof text, size % 1024 ? "%.1f KiB" : "%.0f KiB", size / 1024.0);
    else
        std::snprintf(text, sizeof text, "%u bytes", size);
    return text;
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Widened before adding: 0xFFFFF000 plus 0x1000 gives 0x100000000 instead of wrapping to 0.
uint64_t end_of(const MapRegion &region)
{
    return uint64_t{region.start} + region.size;
}

// A region whose memory another shares when it should not: its outline red.
bool in_conflict(const MemoryMap &map, const MapRegion &region)
{
    // Planes and the driver's area share memory with the frames by design, so they are not
    // outlined in red.
    if (region.kind != MapKind::desktop && region.kind != MapKind::frame && region.kind != MapKind::fetch)
        return false;
    for (const MapRegion &overlap : map.regions)
        if (overlap.kind == MapKind::overlap && overlap.start < end_of(region) && region.start < end_of(overlap))
            return true;
    return false;
}

std::string title_of(const MapRegion &region)
{
    // The title names the last byte, not the end: start 0x1000 and size 0x100 read
    // 0x00001000-0x000010FF. For an empty region nothing is subtracted, since that would name an
    // address before its start.
    std::string title = region.label + ": " + hex(region.start) + "-" + hex(end_of(region) - (region.size ? 1 : 0)) +
                        ", " + hex(region.size) + " bytes (" + size_text(region.size) + ")";
    if (region.pitch)
        title += ", pitch " + std::to_string(region.pitch);
    return title;
}

// A range of video memory drawn across the bar.
struct View {
    uint64_t first = 0, end = 0;
    const char *class_prefix = "";  // "detail-" for the enlarged view
};

// One set of bars with an address scale above them, from y on; returns
// where the next section starts.
double draw_section(const MemoryMap &map, const View &view, double y, std::string &svg)
{
    // Pixels per byte; an empty view gets 0 instead of a division by zero.
    const double scale = view.end > view.first ? bar_width / static_cast<double>(view.end - view.first) : 0;
    const double rows_bottom = y + 22 + (row_height + row_gap) * (sizeof rows / sizeof rows[0]);
    // Nine lines mark eight equal parts. In a view of 8 MiB from 0, tick 3 stands at x 170 + 375 =
    // 545 and reads 0x00300000. They are written before the bars, so the bars cover them.
    for (int tick = 0; tick <= 8; ++tick) {
        const double x = label_width + bar_width * tick / 8;
        svg += "<line x1=\"" + number(x) + "\" y1=\"" + number(y) + "\" x2=\"" + number(x) + "\" y2=\"" +
               number(rows_bottom) + "\" stroke=\"#e4e4e4\"/>\n";
        svg += "<text x=\"" + number(x) + "\" y=\"" + number(y + 12) + "\" text-anchor=\"middle\" font-size=\"10\">" +
               hex(view.first + (view.end - view.first) * tick / 8) + "</text>\n";
    }
    y += 22;
    for (const Row &row : rows) {
        svg += "<text x=\"10\" y=\"" + number(y + row_height * 0.65) + "\">" + escaped(row.name) + "</text>\n";
        svg += "<rect x=\"" + number(label_width) + "\" y=\"" + number(y) + "\" width=\"" + number(bar_width) +
               "\" height=\"" + number(row_height) + "\" fill=\"none\" stroke=\"#999999\"/>\n";
        for (const MapRegion &region : map.regions) {
            // Only the part inside the view is drawn, while the title and the data attributes keep
            // the region's full range.
            const uint64_t first = std::max<uint64_t>(region.start, view.first);
            const uint64_t end = std::min(end_of(region), view.end);
            if (region.kind != row.kind || end <= first)
                continue;
            const double x = label_width + static_cast<double>(first - view.first) * scale;
            // One pixel at least, so that small regions stay visible: 4096 bytes in a view of 64
            // MiB would be 0.06 pixels wide.
            const double w = std::max(static_cast<double>(end - first) * scale, 1.0);
            svg += "<rect class=\"" + std::string(view.class_prefix) + row.css_class + "\" x=\"" + number(x) +
                   "\" y=\"" + number(y) + "\" width=\"" + number(w) + "\" height=\"" + number(row_height) +
                   "\" fill=\"" + row.fill + "\" fill-opacity=\"0.85\" stroke=\"" +
                   (in_conflict(map, region) ? "#e0301e" : "#333333") + "\" data-start=\"" + hex(region.start) +
                   "\" data-size=\"" + hex(region.size) + "\"";
            if (region.pitch)
                svg += " data-pitch=\"" + std::to_string(region.pitch) + "\"";
            svg += "><title>" + escaped(title_of(region)) + "</title></rect>\n";
            // A label where it fits (about 7 pixels a character).
            if (w > 7.0 * static_cast<double>(region.label.size()) + 8)
                svg += "<text x=\"" + number(x + w / 2) + "\" y=\"" + number(y + row_height * 0.65) +
                       "\" text-anchor=\"middle\" font-size=\"11\" pointer-events=\"none\">" + escaped(region.label) +
                       "</text>\n";
        }
        y += row_height + row_gap;
    }
    // With the scale (22), six rows of 36 and this gap, a section takes 254 pixels, the same as
    // section_height in memory_map_svg.
    return y + 16;
}

// The memory the driver's frames and the overlay's fetch span, when it is a
// small part of the whole: drawn again, enlarged.
bool detail_view(const MemoryMap &map, View &view)
{
    // Reversed limits, so that the first region sets both. If no region counts, end stays below
    // first and the result is false.
    view.first = UINT64_MAX;
    view.end = 0;
    for (const MapRegion &region : map.regions) {
        if (region.kind == MapKind::desktop || region.kind == MapKind::overlap)
            continue;
        view.first = std::min<uint64_t>(view.first, region.start);
        view.end = std::max(view.end, end_of(region));
    }
    view.class_prefix = "detail-";
    // The span must be under a quarter of the memory: of 16 MiB, 3 MiB is enlarged and 4 MiB is
    // not.
    return view.end > view.first && (view.end - view.first) * 4 < map.vram_size;
}

}  // namespace

std::string memory_map_svg(const MemoryMap &map, const std::string &caption)
{
    View detail;
    const bool enlarged = detail_view(map, detail);
    const double section_height = 22 + (row_height + row_gap) * (sizeof rows / sizeof rows[0]) + 16;
    // One section gives 56 + 254 = 310 pixels, two give 588; the extra 24 makes room for the
    // heading of the enlarged view.
    const double height = top + section_height * (enlarged ? 2 : 1) + (enlarged ? 24 : 0);
    const double width = label_width + bar_width + 40;
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(height) +
           "\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\" font-family=\"sans-serif\" font-size=\"12\"" +
           " data-vram-size=\"" + hex(map.vram_size) + "\">\n";
    svg += "<title>" + escaped(caption) + "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"10\" y=\"24\" font-size=\"15\">" + escaped(caption) + ": video memory, " +
           size_text(map.vram_size) + " (" + hex(map.vram_size) + " bytes); hover for addresses</text>\n";
    double y = draw_section(map, {0, map.vram_size, ""}, top - 16, svg);
    if (enlarged) {
        // The last address can be taken as end - 1 because detail_view returns true only for a
        // span that is not empty.
        svg += "<text x=\"10\" y=\"" + number(y + 4) + "\" font-size=\"13\">enlarged: " + hex(detail.first) + "-" +
               hex(detail.end - 1) + " (" + size_text(static_cast<uint32_t>(detail.end - detail.first)) + ")</text>\n";
        draw_section(map, detail, y + 16, svg);
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace sorvactl
