#include "gst/frame_layout.h"

#include <algorithm>

#include <sorva/fourcc.h>

namespace sorva_gst {

namespace {

// Chroma subsampling of the planar formats, as a shift; 0: one plane.
unsigned chroma_shift(uint32_t fourcc)
{
    switch (fourcc) {
    case SORVA_FOURCC_YVU9: return 2;
    case SORVA_FOURCC_YV12:
    case SORVA_FOURCC_I420:
    case SORVA_FOURCC_IYUV: return 1;
    default: return 0;
    }
}

// Bytes a packed line of width pixels holds; 0 for a format not known here.
uint64_t packed_line_bytes(uint32_t fourcc, uint64_t width)
{
    switch (fourcc) {
    case SORVA_FOURCC_Y800: return width;
    case SORVA_FOURCC_YUY2:
    case SORVA_FOURCC_UYVY:
    case SORVA_FOURCC_YVYU: return (width + 1) / 2 * 4;  // a last odd pixel fills a whole pair
    case SORVA_FOURCC_RGB15:
    case SORVA_FOURCC_BGR15:
    case SORVA_FOURCC_RGB16:
    case SORVA_FOURCC_BGR16: return width * 2;
    case SORVA_FOURCC_RGB32:
    case SORVA_FOURCC_BGR32: return width * 4;
    default: return 0;
    }
}

uint64_t bytes_per_pixel(uint32_t fourcc)
{
    if (fourcc == SORVA_FOURCC_Y800 || chroma_shift(fourcc) != 0)
        return 1;
    return fourcc >> 24 == 32 ? 4 : 2;
}

uint64_t round_up(uint64_t value, uint64_t align)
{
    return align == 0 ? value : (value + align - 1) / align * align;
}

uint64_t subsampled(uint64_t size, unsigned shift)
{
    return (size + (uint64_t{1} << shift) - 1) >> shift;
}

uint32_t clamp32(uint64_t value)
{
    return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

}  // namespace

FrameLayout frame_layout(const sorva_playback_s &play)
{
    FrameLayout layout;
    const uint32_t fourcc = play.fourcc;
    const unsigned shift = chroma_shift(fourcc);
    const uint64_t pitch = round_up(uint64_t{play.src.w} * bytes_per_pixel(fourcc), play.dest.pitch.y);
    if (shift == 0) {
        const uint64_t line = packed_line_bytes(fourcc, play.src.w);
        if (line == 0)
            return layout;
        // A line longer than the pitch would run into the next one.
        layout.planes[0] = {play.offset.y, clamp32(pitch), clamp32(std::min(line, pitch)), play.src.h, -1};
        layout.count = 1;
        return layout;
    }
    const uint64_t chroma_pitch = pitch >> shift;
    const uint32_t chroma_line = clamp32(std::min(subsampled(play.src.w, shift), chroma_pitch));
    const uint32_t chroma_rows = clamp32(subsampled(play.src.h, shift));
    layout.planes[0] = {play.offset.y, clamp32(pitch), clamp32(std::min<uint64_t>(play.src.w, pitch)), play.src.h, 0};
    layout.planes[1] = {play.offset.u, clamp32(chroma_pitch), chroma_line, chroma_rows, 1};
    layout.planes[2] = {play.offset.v, clamp32(chroma_pitch), chroma_line, chroma_rows, 2};
    layout.count = 3;
    return layout;
}

std::string layout_misfit(const FrameLayout &layout, const sorva_playback_s &play)
{
    if (layout.count == 0)
        return "no frame layout is known for this format";
    for (unsigned i = 0; i < layout.count; ++i) {
        const PlaneLayout &p = layout.planes[i];
        if (p.rows == 0 || p.row_bytes == 0)
            continue;
        const uint64_t end = uint64_t{p.offset} + uint64_t{p.rows - 1} * p.pitch + p.row_bytes;
        if (end > play.frame_size)
            return "plane " + std::to_string(i) + " ends at byte " + std::to_string(end) +
                   ", past the frame buffer of " + std::to_string(play.frame_size) + " bytes";
    }
    return "";
}

}  // namespace sorva_gst
