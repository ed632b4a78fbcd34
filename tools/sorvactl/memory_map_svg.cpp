#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/sorvactl/memory_map.h"

namespace sorvactl {

namespace {

constexpr double label_width = 170;
constexpr double bar_width = 1000;
constexpr double row_height = 26;
constexpr double row_gap = 10;
constexpr double top = 56;

struct Row {
    MapKind kind;
    const char *name;
    const char *css_class;
    const char *fill;
};

const Row rows[] = {
    {MapKind::desktop, "desktop", "desktop", "#7fa7d9"},
    {MapKind::driver_area, "driver's frames", "driver-frames", "#c8c8c8"},
    {MapKind::frame, "frames", "frame", "#8fd18f"},
    {MapKind::plane, "planes", "plane", "#c7e9c0"},
    {MapKind::fetch, "overlay fetch", "fetch", "#f2c744"},
    {MapKind::overlap, "overlaps", "overlap", "#e0301e"},
};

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

std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

std::string size_text(uint32_t size)
{
    char text[64];
    if (size >= 1024 * 1024 && size % (1024 * 1024) == 0)
        std::snprintf(text, sizeof text, "%u MiB", size / (1024 * 1024));
    else if (size >= 1024)
        std::snprintf(text, sizeof text, "%.1f KiB", size / 1024.0);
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

// A region whose memory another shares when it should not: its outline red.
bool in_conflict(const MemoryMap &map, const MapRegion &region)
{
    if (region.kind != MapKind::desktop && region.kind != MapKind::frame && region.kind != MapKind::fetch)
        return false;
    for (const MapRegion &overlap : map.regions)
        if (overlap.kind == MapKind::overlap && overlap.start < uint64_t{region.start} + region.size &&
            region.start < uint64_t{overlap.start} + overlap.size)
            return true;
    return false;
}

}  // namespace

std::string memory_map_svg(const MemoryMap &map, const std::string &caption)
{
    const double scale = map.vram_size ? bar_width / map.vram_size : 0;
    const double height = top + (row_height + row_gap) * (sizeof rows / sizeof rows[0]) + 20;
    const double width = label_width + bar_width + 30;
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(height) +
           "\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\" font-family=\"sans-serif\" font-size=\"12\"" +
           " data-vram-size=\"" + hex(map.vram_size) + "\">\n";
    svg += "<title>" + escaped(caption) + "</title>\n";
    svg += "<text x=\"10\" y=\"20\" font-size=\"14\">" + escaped(caption) + ": video memory " + size_text(map.vram_size) +
           " (" + hex(map.vram_size) + " bytes)</text>\n";
    for (int tick = 0; tick <= 8; ++tick) {
        const double x = label_width + bar_width * tick / 8;
        svg += "<line x1=\"" + number(x) + "\" y1=\"30\" x2=\"" + number(x) + "\" y2=\"" + number(height - 20) +
               "\" stroke=\"#e4e4e4\"/>\n";
        svg += "<text x=\"" + number(x) + "\" y=\"44\" text-anchor=\"middle\" font-size=\"10\">" +
               hex(uint64_t{map.vram_size} * tick / 8) + "</text>\n";
    }
    double y = top;
    for (const Row &row : rows) {
        svg += "<text x=\"10\" y=\"" + number(y + row_height * 0.65) + "\">" + escaped(row.name) + "</text>\n";
        svg += "<rect x=\"" + number(label_width) + "\" y=\"" + number(y) + "\" width=\"" + number(bar_width) +
               "\" height=\"" + number(row_height) + "\" fill=\"none\" stroke=\"#999999\"/>\n";
        for (const MapRegion &region : map.regions) {
            if (region.kind != row.kind)
                continue;
            const double x = label_width + region.start * scale;
            const double w = std::max(region.size * scale, 1.0);
            std::string title = region.label + ": " + hex(region.start) + "-" +
                                hex(uint64_t{region.start} + region.size - (region.size ? 1 : 0)) + ", " +
                                hex(region.size) + " bytes (" + size_text(region.size) + ")";
            if (region.pitch)
                title += ", pitch " + std::to_string(region.pitch);
            svg += "<rect class=\"" + std::string(row.css_class) +
                   "\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) + "\" height=\"" +
                   number(row_height) + "\" fill=\"" + row.fill + "\" fill-opacity=\"0.85\" stroke=\"" +
                   (in_conflict(map, region) ? "#e0301e" : "#333333") + "\" data-start=\"" + hex(region.start) +
                   "\" data-size=\"" + hex(region.size) + "\"";
            if (region.pitch)
                svg += " data-pitch=\"" + std::to_string(region.pitch) + "\"";
            svg += "><title>" + escaped(title) + "</title></rect>\n";
        }
        y += row_height + row_gap;
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace sorvactl
