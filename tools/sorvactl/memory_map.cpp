// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/memory_map.h"

#include <algorithm>

#include <sorva/fourcc.h>

#include "sim/scanout/source_formats.h"
#include "sorvatst/test_program_road.h"

namespace sorvactl {

namespace {

using sorva::sim::SourceFormat;
using sorva::sim::SourceKind;

// Turns the screen state and the driver's layout into one flat list of regions, then derives the
// overlaps from that same list. The add_ functions append to map.regions, and build_memory_map
// calls them in the order in which the regions are to stand. add_overlaps must come last, because
// it reads the desktop, frame and fetch regions already in the list. Ends are exclusive and held
// in 64 bits, since a start plus a size may not fit in 32.
uint64_t end_of(const MapRegion &region)
{
    return uint64_t{region.start} + region.size;
}

// Size of the range from start up to but not including end: 0 when end is not above start, and at
// most UINT32_MAX. Called with start 0 it narrows a 64-bit product, such as line bytes times
// lines.
uint32_t clamp_size(uint64_t start, uint64_t end)
{
    return end > start ? static_cast<uint32_t>(std::min<uint64_t>(end - start, UINT32_MAX)) : 0;
}

// A desktop without width or height adds no region. The size counts whole lines with their
// padding: 768 lines of 2048 bytes make 1572864 bytes.
void add_desktop(const sorva::sim::DesktopView &desktop, MemoryMap &map)
{
    if (desktop.width == 0 || desktop.height == 0)
        return;
    map.regions.push_back({MapKind::desktop,
                           "desktop " + std::to_string(desktop.width) + "x" + std::to_string(desktop.height) + "x" +
                               std::to_string(desktop.bits_per_pixel),
                           desktop.start, clamp_size(0, uint64_t{desktop.line_bytes} * desktop.height),
                           desktop.line_bytes});
}

// The planes of one frame: Y (or the packed picture), then the chroma planes
// of a planar format, each its lines at the pitch the client writes with.
void add_planes(const sorva_playback_s &play, uint32_t frame_start, const std::string &frame, MemoryMap &map)
{
    SourceFormat format;
    const bool known = sorva::sim::source_format(play.fourcc, format);
    // Bytes per pixel of the first plane: 1 for planar formats and for an unknown fourcc, the
    // format's own count for RGB, 2 for every other kind.
    const uint32_t bytes = !known || format.kind == SourceKind::planar_yuv ? 1
                           : format.kind == SourceKind::rgb               ? format.bytes
                                                                          : 2;
    const uint32_t y_line = calcScanLength(play.src.w * bytes, play.dest.pitch.y);
    map.regions.push_back({MapKind::plane, frame + (known && format.kind != SourceKind::planar_yuv ? " picture" : " Y plane"),
                           frame_start + play.offset.y, clamp_size(0, uint64_t{y_line} * play.src.h), y_line});
    // An unknown format stops here with its Y plane alone, as it has no shifts to derive chroma
    // planes from.
    if (!known || format.kind != SourceKind::planar_yuv || !format.has_chroma)
        return;
    // The shifts shrink both directions: with both at 1, a Y plane of 480 lines of 720 bytes gives
    // chroma planes of 240 lines of 360 bytes, 86400 bytes each.
    const uint32_t chroma_line = y_line >> format.chroma_h_shift;
    const uint32_t chroma_size = clamp_size(0, uint64_t{chroma_line} * (play.src.h >> format.chroma_v_shift));
    map.regions.push_back({MapKind::plane, frame + " U plane", frame_start + play.offset.u, chroma_size, chroma_line});
    map.regions.push_back({MapKind::plane, frame + " V plane", frame_start + play.offset.v, chroma_size, chroma_line});
}

// The bytes the scaler reads of each plane it fetches, as one span from
// the first pixel of the first line to the last pixel of the last line.
void add_fetch(const sorva::sim::OverlayView &overlay, MemoryMap &map)
{
    SourceFormat format;
    if (!overlay.on || !sorva::sim::source_format(overlay.fourcc, format))
        return;
    const unsigned planes = format.kind == SourceKind::planar_yuv && format.has_chroma ? 3 : 1;
    const uint32_t bytes = format.kind == SourceKind::planar_yuv ? 1 : format.kind == SourceKind::rgb ? format.bytes : 2;
    static const char *const names[] = {"Y", "U", "V"};
    for (unsigned i = 0; i < planes; ++i) {
        const sorva::sim::OverlayPlane &plane = overlay.planes[i];
        // A plane without lines must be skipped, because lines - 1 below would wrap round.
        if (plane.lines == 0)
            continue;
        const uint64_t first = uint64_t{plane.address} + uint64_t{plane.first_pixel} * bytes;
        // The end is one past the last pixel read, so padding after it is not counted. From
        // address 4096, with pitch 1440, 240 lines and pixels 0 to 719 of 2 bytes, it is 4096 +
        // 239 * 1440 + 1440 = 349696.
        const uint64_t end =
            uint64_t{plane.address} + uint64_t{plane.lines - 1} * plane.pitch + (uint64_t{plane.last_pixel} + 1) * bytes;
        const std::string label =
            planes == 1 ? "fetch window of buffer " + std::to_string(overlay.buffer)
                        : std::string("fetch window, ") + names[i] + " plane of buffer " + std::to_string(overlay.buffer);
        map.regions.push_back({MapKind::fetch, label, static_cast<uint32_t>(std::min<uint64_t>(first, UINT32_MAX)),
                               clamp_size(first, end), plane.pitch});
    }
}

// Records the bytes that a and b share, if there are any. Ranges that only touch do not count:
// when one ends at 0x1000 and the other starts there, start equals end.
void add_overlap(const MapRegion &a, const MapRegion &b, const std::string &what, MemoryMap &map)
{
    const uint64_t start = std::max<uint64_t>(a.start, b.start), end = std::min(end_of(a), end_of(b));
    if (end > start)
        map.regions.push_back({MapKind::overlap, what, static_cast<uint32_t>(start), clamp_size(start, end), 0});
}

// Frames over the desktop or each other, and fetches that leave the frame
// they start in (or start in none).
void add_overlaps(MemoryMap &map)
{
    // These are copies because add_overlap appends to map.regions, which may move its elements and
    // leave references dangling.
    std::vector<MapRegion> occupants, fetches;
    for (const MapRegion &region : map.regions) {
        if (region.kind == MapKind::desktop || region.kind == MapKind::frame)
            occupants.push_back(region);
        else if (region.kind == MapKind::fetch)
            fetches.push_back(region);
    }
    // Each pair is compared once. The desktop stands first in the list, so a frame is reported as
    // overlapping the desktop and not the reverse.
    for (size_t i = 0; i < occupants.size(); ++i)
        for (size_t j = i + 1; j < occupants.size(); ++j)
            add_overlap(occupants[i], occupants[j], occupants[j].label + " overlaps " + occupants[i].label, map);
    const bool has_frames = std::any_of(occupants.begin(), occupants.end(),
                                        [](const MapRegion &region) { return region.kind == MapKind::frame; });
    for (const MapRegion &fetch : fetches) {
        // The home of a fetch is the first frame that contains its first byte; the buffer number
        // in its label plays no part.
        const auto home = std::find_if(occupants.begin(), occupants.end(), [&](const MapRegion &region) {
            return region.kind == MapKind::frame && fetch.start >= region.start && fetch.start < end_of(region);
        });
        if (home == occupants.end()) {
            // With no frames in the map there is nothing to measure a fetch against, so it is not
            // reported.
            if (has_frames)
                map.regions.push_back({MapKind::overlap, fetch.label + " lies outside every frame", fetch.start,
                                       fetch.size, 0});
        } else if (end_of(fetch) > end_of(*home)) {
            // Only the part beyond the frame is marked: a fetch up to 0x2100 from a frame that
            // ends at 0x2000 gives 0x100 bytes from 0x2000.
            map.regions.push_back({MapKind::overlap, fetch.label + " reads past " + home->label,
                                   static_cast<uint32_t>(end_of(*home)), clamp_size(end_of(*home), end_of(fetch)), 0});
        }
    }
}

}  // namespace

MemoryMap build_memory_map(const sorva::sim::ScreenState &screen, uint32_t vram_size, const DriverLayout &layout)
{
    MemoryMap map;
    map.vram_size = vram_size;
    add_desktop(screen.desktop, map);
    if (layout.play && layout.play->num_frames > 0) {
        const sorva_playback_s &play = *layout.play;
        // The cap keeps the index into offsets below SORVA_MAX_FRAMES, whatever num_frames says.
        const uint32_t frames = std::min<uint32_t>(play.num_frames, SORVA_MAX_FRAMES);
        uint64_t area_end = layout.frames_offset;
        // The area ends with the frame that reaches highest, which need not be the last one. With
        // frames_offset 0x100000, offsets 0 and 0x80000 and a frame_size of 0x70000, it ends at
        // 0x1F0000.
        for (uint32_t i = 0; i < frames; ++i)
            area_end = std::max<uint64_t>(area_end, uint64_t{layout.frames_offset} + play.offsets[i] + play.frame_size);
        map.regions.push_back({MapKind::driver_area, "the driver's frames (" + std::to_string(frames) + ")",
                               layout.frames_offset, clamp_size(layout.frames_offset, area_end), 0});
        for (uint32_t i = 0; i < frames; ++i)
            map.regions.push_back({MapKind::frame, "frame " + std::to_string(i), layout.frames_offset + play.offsets[i],
                                   play.frame_size, 0});
        // A loop of its own, so that the planes follow all the frames in the list.
        for (uint32_t i = 0; i < frames; ++i)
            add_planes(play, layout.frames_offset + play.offsets[i], "frame " + std::to_string(i), map);
    }
    add_fetch(screen.overlay, map);
    add_overlaps(map);
    return map;
}

}  // namespace sorvactl
