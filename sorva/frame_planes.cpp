// SPDX-License-Identifier: LGPL-2.1-or-later
/* The frame layout a client paints by, worked out from a configured
 * playback record alone. */
#include <stddef.h>

#include <sorva/formats.h>
#include <sorva/sorva.h>

// Works out from a playback record where each plane of a frame lies: its offset, pitch, used bytes
// per line and line count. svlGetFramePlanes finds the format by fourcc and returns the number of
// planes filled, 0 for NULL or an unknown code. Sizes are computed in 64 bits, so a wide source
// cannot wrap before clamp32 saturates them.
static uint64_t round_up(uint64_t value, uint64_t align)
{
    return align == 0 ? value : (value + align - 1) / align * align;
}

static uint32_t clamp32(uint64_t value)
{
    return value > UINT32_MAX ? UINT32_MAX : (uint32_t)value;
}

static uint64_t smaller(uint64_t a, uint64_t b)
{
    return a < b ? a : b;
}

extern "C" unsigned svlGetFramePlanes(const sorva_playback_s *p, sorva_plane_s planes[3])
{
    if (p == NULL || planes == NULL)
        return 0;
    const sorva_format_s *format = sorva_format_find(p->fourcc);
    if (format == NULL)
        return 0;
    // dest.pitch.y is an alignment here, not a pitch: 638 pixels of 2 bytes make 1276, which an
    // alignment of 64 rounds up to 1280.
    const uint64_t pitch = round_up((uint64_t)p->src.w * format->bytes_per_pixel, p->dest.pitch.y);
    if (format->kind != SORVA_FORMAT_PLANAR_YUV) {
        /* A packed line holds whole pixel groups (pairs for 4:2:2). */
        const uint64_t group = (uint64_t)1 << format->chroma_shift_x;
        const uint64_t line = ((uint64_t)p->src.w + group - 1) / group * group * format->bytes_per_pixel;
        planes[0] = {p->offset.y, clamp32(pitch), clamp32(smaller(line, pitch)), p->src.h};
        return 1;
    }
    const unsigned shift_x = format->chroma_shift_x, shift_y = format->chroma_shift_y;
    const uint64_t chroma_pitch = pitch >> shift_x;
    const uint64_t round_x = ((uint64_t)1 << shift_x) - 1, round_y = ((uint64_t)1 << shift_y) - 1;
    // Odd sizes round up, so the last column keeps its chroma: width 5 at shift 1 gives 3 samples.
    const uint32_t chroma_line = clamp32(smaller(((uint64_t)p->src.w + round_x) >> shift_x, chroma_pitch));
    const uint32_t chroma_lines = clamp32(((uint64_t)p->src.h + round_y) >> shift_y);
    planes[0] = {p->offset.y, clamp32(pitch), clamp32(smaller(p->src.w, pitch)), p->src.h};
    planes[1] = {p->offset.u, clamp32(chroma_pitch), chroma_line, chroma_lines};
    planes[2] = {p->offset.v, clamp32(chroma_pitch), chroma_line, chroma_lines};
    return 3;
}
