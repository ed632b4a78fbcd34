// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/scanout/frame_pictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sim/scanout/glyphs.h"
#include "sim/scanout/source_formats.h"

namespace sorva::sim {

namespace {

// Fills overlay frame buffers in video memory from an RGB picture or from planar YCbCr, and draws
// the test picture. store_frame and store_yuv_frame look up the format by its fourcc, refuse
// unsuitable input before writing, and then pick a writer by the format's kind. The RGB path
// converts colours and averages blocks for chroma, while the YCbCr path copies samples unchanged.
// Both send their bytes through put, which drops those beyond video memory, so a frame that lies
// partly outside is still written where it fits and still reported as stored.
void put(MemorySpan vram, uint64_t at, uint8_t value)
{
    if (at < vram.size)
        vram.data[at] = value;
}

uint8_t studio(double v)
{
    // Clamping comes before the cast, which would otherwise wrap values outside a byte. The limits
    // are those of the byte, not of the studio range.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// The mean colour of a block of the picture (for subsampled chroma).
Rgb block_mean(const RgbImage &p, unsigned x0, unsigned y0, unsigned w, unsigned h)
{
    unsigned r = 0, g = 0, b = 0, n = 0;
    // The block is cut at the picture's edge, so an odd last column or line averages the pixels
    // that exist.
    for (unsigned y = y0; y < std::min(p.height, y0 + h); ++y)
        for (unsigned x = x0; x < std::min(p.width, x0 + w); ++x) {
            const Rgb c = p.at(x, y);
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    // A block wholly outside the picture has no pixels to divide by.
    if (n == 0)
        return {};
    // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 3, not 2.
    return {uint8_t((r + n / 2) / n), uint8_t((g + n / 2) / n), uint8_t((b + n / 2) / n)};
}

void store_planar(const FrameLayout &f, const SourceFormat &format, const RgbImage &p, MemorySpan vram)
{
    for (unsigned y = 0; y < f.height; ++y)
        for (unsigned x = 0; x < f.width; ++x) {
            uint8_t luma, cb, cr;
            rgb_to_ycbcr(p.at(x, y), luma, cb, cr);
            put(vram, uint64_t{f.offset[0]} + uint64_t{y} * f.pitch[0] + x, luma);
        }
    // Luma-only formats end here; their chroma offsets and pitches are not used.
    if (!format.has_chroma)
        return;
    const unsigned bw = 1u << format.chroma_h_shift, bh = 1u << format.chroma_v_shift;
    // Testing the block's first line rounds the plane size up: a height of 5 with blocks of 2
    // gives 3 chroma lines.
    for (unsigned cy = 0; cy * bh < f.height; ++cy)
        for (unsigned cx = 0; cx * bw < f.width; ++cx) {
            uint8_t luma, cb, cr;
            // The block is averaged in RGB and then converted; its luma is discarded, having been
            // stored per pixel above.
            rgb_to_ycbcr(block_mean(p, cx * bw, cy * bh, bw, bh), luma, cb, cr);
            put(vram, uint64_t{f.offset[1]} + uint64_t{cy} * f.pitch[1] + cx, cb);
            put(vram, uint64_t{f.offset[2]} + uint64_t{cy} * f.pitch[2] + cx, cr);
        }
}

// Two neighbouring pixels share four bytes: a luma for each and one Cb and Cr from their mean. The
// format says where in the four each byte goes.
void store_packed(const FrameLayout &f, const SourceFormat &format, const RgbImage &p, MemorySpan vram)
{
    for (unsigned y = 0; y < f.height; ++y)
        for (unsigned x = 0; x < f.width; x += 2) {
            const uint64_t at = uint64_t{f.offset[0]} + uint64_t{y} * f.pitch[0] + uint64_t{x} * 2;
            uint8_t y0, y1, cb, cr, unused_cb, unused_cr;
            rgb_to_ycbcr(p.at(x, y), y0, unused_cb, unused_cr);
            // An odd width repeats the last pixel's luma to complete the pair, so a width of 5
            // writes 12 bytes per line.
            rgb_to_ycbcr(x + 1 < f.width ? p.at(x + 1, y) : p.at(x, y), y1, unused_cb, unused_cr);
            rgb_to_ycbcr(block_mean(p, x, y, 2, 1), unused_cb, cb, cr);
            put(vram, at + format.y0, y0);
            put(vram, at + format.y1, y1);
            put(vram, at + format.cb, cb);
            put(vram, at + format.cr, cr);
        }
}

uint32_t narrow(uint8_t v, unsigned bits)
{
    // Keeps the top bits, so 255 in 5 bits becomes 31; bits must not exceed 8.
    return uint32_t{v} >> (8 - bits);
}

void store_rgb(const FrameLayout &f, const SourceFormat &format, const RgbImage &p, MemorySpan vram)
{
    for (unsigned y = 0; y < f.height; ++y)
        for (unsigned x = 0; x < f.width; ++x) {
            const Rgb c = p.at(x, y);
            // Four-byte formats get their top byte set to 255; smaller ones leave it out. The word
            // is then stored low byte first.
            const uint32_t word = narrow(c.r, format.r_bits) << format.r_shift |
                                  narrow(c.g, format.g_bits) << format.g_shift |
                                  narrow(c.b, format.b_bits) << format.b_shift |
                                  (format.bytes == 4 ? 0xFF000000u : 0);
            const uint64_t at = uint64_t{f.offset[0]} + uint64_t{y} * f.pitch[0] + uint64_t{x} * format.bytes;
            for (unsigned b = 0; b < format.bytes; ++b)
                put(vram, at + b, uint8_t(word >> (8 * b)));
        }
}

unsigned subsampled(unsigned size, unsigned shift)
{
    // Divides by 1 << shift, rounding up: 5 samples at shift 1 give 3, and shift 0 changes
    // nothing.
    return (size + (1u << shift) - 1) >> shift;
}

// Copies width x height samples of rows (row_length apart) into a plane.
void copy_plane(MemorySpan vram, uint32_t offset, uint32_t pitch, const uint8_t *rows, unsigned row_length,
                unsigned width, unsigned height)
{
    // Source rows and plane lines advance by their own lengths, so a wider picture is cropped on
    // the right and the padding up to the pitch is left untouched.
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            put(vram, uint64_t{offset} + uint64_t{y} * pitch + x, rows[size_t{y} * row_length + x]);
}

}  // namespace

bool store_yuv_frame(const FrameLayout &frame, const YuvPicture &p, MemorySpan vram)
{
    SourceFormat format;
    // A larger picture is accepted and its top left part used; a smaller one would be read past
    // its end.
    if (!source_format(frame.fourcc, format) || p.width < frame.width || p.height < frame.height)
        return false;
    // The length of a source chroma row follows the picture's width, not the frame's: a picture 8
    // wide has rows of 4 even when a frame 5 wide takes just 3 samples from each.
    const unsigned cw = subsampled(p.width, p.chroma_h_shift);
    switch (format.kind) {
    case SourceKind::planar_yuv:
        // Subsampling is compared only when there is chroma, so the default shifts in a luma-only
        // picture do not matter.
        if (format.has_chroma != p.has_chroma ||
            (p.has_chroma && (format.chroma_h_shift != p.chroma_h_shift || format.chroma_v_shift != p.chroma_v_shift)))
            return false;
        copy_plane(vram, frame.offset[0], frame.pitch[0], p.y, p.width, frame.width, frame.height);
        if (p.has_chroma) {
            const unsigned w = subsampled(frame.width, p.chroma_h_shift);
            const unsigned h = subsampled(frame.height, p.chroma_v_shift);
            copy_plane(vram, frame.offset[1], frame.pitch[1], p.cb, cw, w, h);
            copy_plane(vram, frame.offset[2], frame.pitch[2], p.cr, cw, w, h);
        }
        return true;
    case SourceKind::packed_yuv:
        // A packed pair shares chroma across but not down, so the source must be halved
        // horizontally and full height.
        if (!p.has_chroma || p.chroma_h_shift != 1 || p.chroma_v_shift != 0)
            return false;
        for (unsigned y = 0; y < frame.height; ++y)
            for (unsigned x = 0; x < frame.width; x += 2) {
                const uint64_t at = uint64_t{frame.offset[0]} + uint64_t{y} * frame.pitch[0] + uint64_t{x} * 2;
                // Chroma has a row for each luma line here, hence y is not shifted, while x / 2
                // picks the pair's sample.
                const size_t luma = size_t{y} * p.width + x, chroma = size_t{y} * cw + x / 2;
                put(vram, at + format.y0, p.y[luma]);
                // The test is against the picture's width: an odd frame inside a wider picture
                // takes the real next luma, and the last one is repeated only where the source row
                // ends.
                put(vram, at + format.y1, x + 1 < p.width ? p.y[luma + 1] : p.y[luma]);
                put(vram, at + format.cb, p.cb[chroma]);
                put(vram, at + format.cr, p.cr[chroma]);
            }
        return true;
    case SourceKind::rgb:
        // RGB would need a conversion, which this path does not do.
        return false;
    }
    return false;
}

void rgb_to_ycbcr(Rgb c, uint8_t &y, uint8_t &cb, uint8_t &cr)
{
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    // The luma weights add up to 219, so black gives 16 and white 235. Each chroma row sums to
    // zero, so greys give 128. Pure red gives 81, 90, 240.
    y = studio(16 + 65.481 * r + 128.553 * g + 24.966 * b);
    cb = studio(128 - 37.797 * r - 74.203 * g + 112.0 * b);
    cr = studio(128 + 112.0 * r - 93.786 * g - 18.214 * b);
}

RgbImage colour_bars(unsigned width, unsigned height, unsigned frame_number)
{
    static constexpr Rgb bars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                    {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    RgbImage picture(width, height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            picture.set(x, y, bars[size_t{x} * 8 / width]);

    // The frame number, white on black, as large as a quarter of the height
    // allows.
    const std::string digits = std::to_string(frame_number);
    // The box is glyph_height + 2 = 9 units high: a height of 480 gives scale 13. Below 36 lines
    // the division gives 0, which would break the divisions by scale below.
    const unsigned scale = std::max(1u, height / 4 / (glyph_height + 2));
    // Six units per digit plus one for the left margin: three digits at scale 13 take 247 pixels.
    const unsigned box_w = unsigned(digits.size()) * (glyph_width + 1) * scale + scale;
    const unsigned box_h = (glyph_height + 2) * scale;
    for (unsigned y = 0; y < std::min(height, box_h); ++y)
        for (unsigned x = 0; x < std::min(width, box_w); ++x) {
            const unsigned gx = x / scale, gy = y / scale;
            // In the margin gx is 0 and the subtraction wraps to a huge number. That is harmless
            // because the test below checks gx, gy and n before digits[n] is read.
            const unsigned n = (gx - 1) / (glyph_width + 1);
            const bool ink = gx >= 1 && gy >= 1 && n < digits.size() &&
                             glyph_ink(digits[n], (gx - 1) % (glyph_width + 1), gy - 1);
            picture.set(x, y, ink ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
        }
    return picture;
}

bool store_frame(const FrameLayout &frame, const RgbImage &picture, MemorySpan vram)
{
    SourceFormat format;
    // Checking the size first keeps the writers' reads of the picture inside it.
    if (!source_format(frame.fourcc, format) || picture.width < frame.width || picture.height < frame.height)
        return false;
    switch (format.kind) {
    case SourceKind::planar_yuv: store_planar(frame, format, picture, vram); break;
    case SourceKind::packed_yuv: store_packed(frame, format, picture, vram); break;
    case SourceKind::rgb: store_rgb(frame, format, picture, vram); break;
    }
    return true;
}

}  // namespace sorva::sim
