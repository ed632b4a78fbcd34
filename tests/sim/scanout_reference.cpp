// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/sim/scanout_reference.h"

#include <algorithm>

#include "sim/scanout/source_formats.h"

namespace sorva::sim::testing_reference {

namespace {

// Where one channel's samples lie: column c of line y is the byte at
// address + y * pitch + c * stride + offset, or bits shift.. of the
// little-endian word there.
struct Reader {
    uint32_t address = 0, pitch = 0;
    unsigned stride = 1, offset = 0;
    bool word16 = false;
    unsigned shift = 0, bits = 8;
};

// The plane gives the stepping and bounds, the reader the place of the bytes. They are kept apart
// because packed chroma has bounds of its own but shares plane 0's memory.
struct Channel {
    OverlayPlane plane;
    Reader reader;
};

// Memory past the end reads as zero. The 64-bit address keeps a large address plus line offset
// from wrapping back into range.
uint8_t byte_at(MemorySpan vram, uint64_t at)
{
    return at < vram.size ? vram.data[at] : 0;
}

uint8_t raw_sample(const Channel &ch, MemorySpan vram, long column, long line)
{
    const Reader &r = ch.reader;
    const uint64_t at = uint64_t{r.address} + uint64_t(line) * r.pitch + uint64_t(column) * r.stride + r.offset;
    if (!r.word16)
        return byte_at(vram, at);
    const uint32_t v = ((byte_at(vram, at) | uint32_t{byte_at(vram, at + 1)} << 8) >> r.shift) & ((1u << r.bits) - 1);
    // Narrow fields are widened by repeating their top bits below, so full scale stays full scale:
    // 5-bit 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132. The second shift needs at least 4
    // bits.
    return uint8_t(r.bits >= 8 ? v : (v << (8 - r.bits)) | (v >> (2 * r.bits - 8)));
}

// Decimated pixel x of line y, both clamped to the plane.
float decimated(const Channel &ch, MemorySpan vram, long x, long y)
{
    const OverlayPlane &p = ch.plane;
    const long n = 1L << std::min(p.step_by, 8u);
    // Bounds in the wrong order count as one pixel, as the subtraction is unsigned.
    const long size = long(std::max(p.last_pixel, p.first_pixel) - p.first_pixel) + 1;
    // The pixel count rounds up: 5 samples in pairs make 3 pixels, and the last one averages
    // sample 4 with itself through the min below.
    x = std::clamp(x, 0L, (size + n - 1) / n - 1);
    y = std::clamp(y, 0L, std::max(long{p.lines}, 1L) - 1);
    unsigned sum = 0;
    for (long k = 0; k < n; ++k)
        sum += raw_sample(ch, vram, long{p.first_pixel} + std::min(x * n + k, size - 1), y);
    return float(sum) / float(n);
}

// Rounds down, where C++ division goes towards zero, so that the fraction is never negative:
// -114688 (-1.75) gives whole -2 and fraction 16384. Positions left of the plane depend on this.
void split(int64_t position, long &whole, int &fraction)
{
    whole = long(position / 65536);
    if (position % 65536 < 0)
        --whole;
    fraction = int(position - int64_t{whole} * 65536);
}

float horizontal(const Channel &ch, const OverlayView &o, MemorySpan vram, long i, long y)
{
    long x0;
    int fraction;
    split(int64_t{ch.plane.h_accum} + int64_t{i} * ch.plane.h_inc, x0, fraction);
    // Only the top 12 bits of the fraction are kept, 0 to 4095.
    const int f = fraction >> 4;
    if (o.four_tap_weights.empty()) {
        const float a = decimated(ch, vram, x0, y), b = decimated(ch, vram, x0 + 1, y);
        return a + (b - a) * (float(f) / 4096);
    }
    const size_t phases = o.four_tap_weights.size();
    // The phase is rounded down, not to the nearest: with 16 phases f = 255 still uses phase 0 and
    // 256 starts phase 1.
    const auto &w = o.four_tap_weights[std::min(phases - 1, size_t(f) * phases / 4096)];
    float sum = 0;
    for (long t = 0; t < 4; ++t)
        sum += w[size_t(t)] * decimated(ch, vram, x0 - 1 + t, y);
    return sum;
}

// Filters up to two lines horizontally, then blends them. Vertically it is linear in 256 steps
// even when four-tap weights are set.
float value(const Channel &ch, const OverlayView &o, MemorySpan vram, long i, long j)
{
    long y0;
    int fraction;
    split(int64_t{ch.plane.v_accum} + int64_t{j} * ch.plane.v_inc, y0, fraction);
    const float upper = horizontal(ch, o, vram, i, y0);
    const int wy = fraction >> 8;
    if (wy == 0)
        return upper;
    const float b = float(wy) / 256;
    return upper * (1 - b) + horizontal(ch, o, vram, i, y0 + 1) * b;
}

uint8_t level(float v)
{
    // Clamped before the cast, since converting a float outside the range of uint8_t is undefined.
    // The 0.5 makes the truncation round to nearest.
    return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

}  // namespace

RgbImage float_overlay_window(const ScreenState &screen, MemorySpan vram)
{
    const OverlayView &o = screen.overlay;
    SourceFormat f;
    if (!source_format(o.fourcc, f))
        return {};
    Channel ch[3];
    for (unsigned c = 0; c < 3; ++c) {
        // RGB has one plane, so its three channels step together and differ only in their reader.
        ch[c].plane = f.kind == SourceKind::rgb ? o.planes[0] : o.planes[c];
        Reader &r = ch[c].reader;
        const OverlayPlane &read_at = f.kind == SourceKind::planar_yuv ? o.planes[c] : o.planes[0];
        r.address = read_at.address;
        r.pitch = read_at.pitch;
        if (f.kind == SourceKind::packed_yuv) {
            r.stride = c == 0 ? 2 : 4;
            r.offset = c == 0 ? f.y0 : c == 1 ? f.cb : f.cr;
        } else if (f.kind == SourceKind::rgb) {
            const unsigned shifts[3] = {f.r_shift, f.g_shift, f.b_shift}, bits[3] = {f.r_bits, f.g_bits, f.b_bits};
            r.stride = f.bytes;
            r.word16 = f.bytes == 2;
            // In wider pixels each channel is a whole byte, so its bit shift divided by 8 is its
            // byte offset.
            r.offset = r.word16 ? 0 : shifts[c] / 8;
            r.shift = r.word16 ? shifts[c] : 0;
            r.bits = r.word16 ? bits[c] : 8;
        }
    }
    // The clipping is done in signed long, because a negative corner added to an unsigned width
    // would wrap.
    const long left = std::max(0L, long{o.x}), top = std::max(0L, long{o.y});
    const long right = std::min(long{screen.desktop.width}, long{o.x} + long{o.width});
    const long bottom = std::min(long{screen.desktop.height}, long{o.y} + long{o.height});
    if (left >= right || top >= bottom)
        return {};
    RgbImage image(unsigned(right - left), unsigned(bottom - top));
    for (long sy = top; sy < bottom; ++sy)
        for (long sx = left; sx < right; ++sx) {
            // Counted from the window's own corner, even off screen: with the corner at -37,
            // desktop column 0 is window column 37, so clipping does not shift the picture.
            const long i = sx - o.x, j = sy - o.y;
            float v[3];
            for (unsigned c = 0; c < 3; ++c)
                v[c] = c > 0 && !f.has_chroma ? 128.0f : value(ch[c], o, vram, i, j);
            uint8_t rgb[3];
            for (unsigned n = 0; n < 3; ++n) {
                const auto &k = o.yuv_to_rgb[n];
                rgb[n] = f.kind == SourceKind::rgb ? level(v[n])
                                                   : level(255 * (k[0] * v[0] + k[1] * v[1] + k[2] * v[2] + k[3]));
            }
            image.set(unsigned(sx - left), unsigned(sy - top), {rgb[0], rgb[1], rgb[2]});
        }
    return image;
}

}  // namespace sorva::sim::testing_reference
