/* The frame layout a client paints by, worked out from a configured
 * playback record alone. */
#include <stddef.h>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

/* Chroma subsampling of the planar formats as a shift; -1: not planar. */
static int chroma_shift(uint32_t fourcc)
{
    switch (fourcc) {
    case SORVA_FOURCC_YVU9:
    case SORVA_FOURCC_IF09: return 2;
    case SORVA_FOURCC_YV12:
    case SORVA_FOURCC_I420:
    case SORVA_FOURCC_IYUV: return 1;
    default: return -1;
    }
}

/* Bytes of a packed line of width pixels; 0 for a format not listed. */
static uint64_t packed_line_bytes(uint32_t fourcc, uint64_t width)
{
    switch (fourcc) {
    case SORVA_FOURCC_Y800: return width;
    case SORVA_FOURCC_YUY2:
    case SORVA_FOURCC_UYVY:
    case SORVA_FOURCC_YVYU: return (width + 1) / 2 * 4;
    case SORVA_FOURCC_RGB15:
    case SORVA_FOURCC_BGR15:
    case SORVA_FOURCC_RGB16:
    case SORVA_FOURCC_BGR16: return width * 2;
    case SORVA_FOURCC_RGB32:
    case SORVA_FOURCC_BGR32: return width * 4;
    default: return 0;
    }
}

/* Bytes per pixel of the Y line pitch, before its alignment. */
static uint64_t pitch_bytes_per_pixel(uint32_t fourcc)
{
    if (fourcc == SORVA_FOURCC_Y800 || chroma_shift(fourcc) >= 0)
        return 1;
    return fourcc >> 24 == 32 ? 4 : 2;
}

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
    const uint32_t fourcc = p->fourcc;
    const uint64_t pitch = round_up((uint64_t)p->src.w * pitch_bytes_per_pixel(fourcc), p->dest.pitch.y);
    const int shift = chroma_shift(fourcc);
    if (shift < 0) {
        uint64_t line = packed_line_bytes(fourcc, p->src.w);
        if (line == 0)
            return 0;
        planes[0] = {p->offset.y, clamp32(pitch), clamp32(smaller(line, pitch)), p->src.h};
        return 1;
    }
    const uint64_t chroma_pitch = pitch >> shift;
    const uint64_t round = ((uint64_t)1 << shift) - 1;
    const uint32_t chroma_line = clamp32(smaller(((uint64_t)p->src.w + round) >> shift, chroma_pitch));
    const uint32_t chroma_lines = clamp32(((uint64_t)p->src.h + round) >> shift);
    planes[0] = {p->offset.y, clamp32(pitch), clamp32(smaller(p->src.w, pitch)), p->src.h};
    planes[1] = {p->offset.u, clamp32(chroma_pitch), chroma_line, chroma_lines};
    planes[2] = {p->offset.v, clamp32(chroma_pitch), chroma_line, chroma_lines};
    return 3;
}
