// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/scanout/compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/scanout/desktop_pixels.h"
#include "sim/scanout/scaler_rows.h"
#include "sim/scanout/source_formats.h"

namespace sorva::sim {

namespace {

using scaler_rows::row_block;
using scaler_rows::sample_shift;

// The scaler's phases: horizontal positions to 1/4096 of a pixel, vertical
// ones to 1/256 of a line.
constexpr int weight_bits = 12;

// Where one plane's samples lie: column c of line y is the byte at
// address + y * pitch + c * stride + offset, or, for 16-bit pixels, bits
// shift.. of the little-endian word there, widened to 8 bits.
struct ColumnReader {
    uint32_t address = 0, pitch = 0;
    unsigned stride = 1, offset = 0;
    bool word16 = false;
    unsigned shift = 0, bits = 8;
};

// A signed 16.16 position split into its whole part (rounded down) and its
// fraction in 1/65536.
struct Position {
    long whole;
    int fraction;
};

Position split(int64_t position)
{
    int64_t whole = position / 65536;
    if (position % 65536 < 0)
        --whole;
    return {long(whole), int(position - whole * 65536)};
}

uint8_t widen(uint32_t v, unsigned bits)
{
    v &= (1u << bits) - 1u;
    return static_cast<uint8_t>(bits >= 8 ? v : (v << (8 - bits)) | (v >> (2 * bits - 8)));
}

size_t whole_blocks(size_t columns)
{
    return (columns + row_block - 1) / row_block * row_block;
}

// The horizontal filter in fixed point: two taps weighted by the phase in
// 1/4096, or the four-tap weights scaled to int16.  The rows it gives hold
// 1/2^row_shift of a level, as fine as the filter's largest swing allows.
struct HorizontalFilter {
    unsigned taps = 2;
    int shift = weight_bits - 1;
    int row_shift = sample_shift + 1;
    std::vector<std::array<int16_t, 4>> phases;
    std::vector<std::array<int16_t, 4>> down_phases;  // the same weights in 1/256, for filtering down
};

HorizontalFilter horizontal_filter(const std::vector<std::array<float, 4>> &weights)
{
    HorizontalFilter f;
    if (weights.empty())
        return f;
    f.taps = 4;
    float largest = 0, swing = 0;
    for (const auto &w : weights) {
        largest = std::max({largest, std::fabs(w[0]), std::fabs(w[1]), std::fabs(w[2]), std::fabs(w[3])});
        swing = std::max(swing, std::fabs(w[0]) + std::fabs(w[1]) + std::fabs(w[2]) + std::fabs(w[3]));
    }
    int bits = 14;
    while (bits > 0 && largest * float(1 << bits) > 32767.0f)
        --bits;
    while (f.row_shift > 0 && 255.0f * swing * float(1 << f.row_shift) > 32767.0f)
        --f.row_shift;
    f.shift = sample_shift + bits - f.row_shift;
    for (const auto &w : weights) {
        std::array<int16_t, 4> q{};
        std::array<int16_t, 4> down{};
        for (size_t t = 0; t < 4; ++t) {
            q[t] = int16_t(std::clamp(std::lround(w[t] * float(1 << bits)), -32768L, 32767L));
            down[t] = int16_t(std::clamp(std::lround(w[t] * 256.0f), -32768L, 32767L));
        }
        f.phases.push_back(q);
        f.down_phases.push_back(down);
    }
    return f;
}

// One plane stepped, pre-decimated and filtered horizontally for the
// visible window columns, and down either blended between two lines or
// filtered through the four taps.  The horizontal results of the last
// four source lines are kept, so that each source line is resampled once
// however often the window repeats it.
class PlaneScaler {
public:
    PlaneScaler(const OverlayPlane &plane, const ColumnReader &reader, MemorySpan vram, unsigned first_column,
                unsigned columns, const HorizontalFilter &filter)
        : plane_(plane), reader_(reader), vram_(vram), kernels_(scaler_rows::kernels()), filter_(filter)
    {
        const unsigned n = 1u << std::min(plane.step_by, 8u);
        step_ = n;
        const unsigned last = std::max(plane.last_pixel, plane.first_pixel);
        source_.resize(last - plane.first_pixel + 1);
        decimated_count_ = (source_.size() + n - 1) / n;
        padded_.resize(decimated_count_ + 2 * pad);
        // Each column's first tap, within the padded line: positions far
        // outside the source read its edge pixels like the nearer ones.
        // Columns past the window, up to a whole block, read pixel 0
        // weighted 0.
        const long count = long(decimated_count_);
        const size_t blocks = whole_blocks(columns);
        first_tap_.assign(blocks, 0);
        weights_.assign(blocks * filter.taps, 0);
        for (unsigned k = 0; k < columns; ++k) {
            const Position pos = split(int64_t{plane.h_accum} + int64_t{first_column + k} * plane.h_inc);
            const long x0 = pos.whole - (filter.taps == 4 ? 1 : 0);
            const int frac = pos.fraction >> 4;  // 1/4096
            first_tap_[k] = int32_t(std::clamp(x0, -long(pad), count) + long(pad));
            int16_t *w = &weights_[size_t{k} * filter.taps];
            if (filter.taps == 2) {
                w[0] = int16_t((1 << weight_bits) - frac);
                w[1] = int16_t(frac);
            } else {
                const size_t phases = filter.phases.size();
                const auto &q = filter.phases[std::min(phases - 1, size_t(frac) * phases >> weight_bits)];
                std::copy(q.begin(), q.end(), w);
            }
        }
        for (Row &row : rows_)
            row.values.resize(blocks);
        out_.resize(blocks);
        // The four-tap weights down, in 1/256 (the card's taps are 1/32).
        if (plane.four_tap_down && filter.taps == 4)
            for (const auto &phase : filter.down_phases)
                down_weights_.push_back(phase);
    }

    // Window line j: the plane's values for the visible columns, in whole
    // blocks.
    const std::vector<int16_t> &line(unsigned j)
    {
        const Position pos = split(int64_t{plane_.v_accum} + int64_t{j} * plane_.v_inc);
        const long y0 = pos.whole;
        if (!down_weights_.empty()) {
            const size_t phase = std::min(down_weights_.size() - 1, size_t(pos.fraction) * down_weights_.size() >> 16);
            const int16_t *rows[4];
            for (int t = 0; t < 4; ++t)
                rows[t] = resampled(y0 - 1 + t).data();
            kernels_.mix(rows, down_weights_[phase].data(), out_.data(), out_.size());
            return out_;
        }
        const int wy = pos.fraction >> 8;
        const std::vector<int16_t> &upper = resampled(y0);
        if (wy == 0)
            return upper;
        const std::vector<int16_t> &lower = resampled(y0 + 1);
        kernels_.blend(upper.data(), lower.data(), wy, out_.data(), out_.size());
        return out_;
    }

private:
    const std::vector<int16_t> &resampled(long y)
    {
        y = std::clamp(y, 0L, plane_.lines == 0 ? 0L : long{plane_.lines} - 1);
        for (Row &row : rows_)
            if (row.line == y)
                return row.values;
        // The row resampled longest ago gives way: window lines go down
        // the source, so it is the one furthest up.
        Row &row = rows_[next_row_];
        next_row_ = (next_row_ + 1) % rows_.size();
        row.line = y;
        fetch(y);
        kernels_.filter(padded_.data(), first_tap_.data(), weights_.data(), filter_.taps, filter_.shift,
                        row.values.data(), row.values.size());
        return row.values;
    }

    // The plane's columns first_pixel..last_pixel of line y as samples,
    // pre-decimated: decimated pixel i is the rounded mean of the n source
    // pixels first_pixel + n i .. first_pixel + n i + n - 1 (the groups
    // start at the first pixel the scaler takes; the last group repeats the
    // line's last pixel), and its centre lies at first_pixel + n i +
    // (n - 1) / 2.  h_accum and h_inc count these centres, so a window
    // pixel at decimated position p samples source position n p + (n - 1)
    // / 2: with the driver's steps of 1 / (n H), pixel centres map to pixel
    // centres at any decimation, as libswscale maps them.
    void fetch(long y)
    {
        const ColumnReader &r = reader_;
        const uint64_t start = uint64_t{r.address} + uint64_t(y) * r.pitch +
                               uint64_t{plane_.first_pixel} * r.stride + r.offset;
        const uint64_t end = start + uint64_t(source_.size() - 1) * r.stride + (r.word16 ? 2 : 1);
        const bool inside = end <= vram_.size;
        int16_t *d = padded_.data() + pad;
        int16_t *samples = step_ == 1 ? d : source_.data();
        if (inside && !r.word16) {
            kernels_.widen(vram_.data + start, r.stride, samples, source_.size());
        } else {
            for (size_t c = 0; c < source_.size(); ++c) {
                const uint64_t at = start + c * r.stride;
                uint8_t v;
                if (!r.word16) {
                    v = at < vram_.size ? vram_.data[at] : 0;
                } else {
                    const uint32_t lo = at < vram_.size ? vram_.data[at] : 0;
                    const uint32_t hi = at + 1 < vram_.size ? vram_.data[at + 1] : 0;
                    v = widen((lo | hi << 8) >> r.shift, r.bits);
                }
                samples[c] = int16_t(v << sample_shift);
            }
        }
        if (step_ != 1) {
            for (size_t i = 0; i < decimated_count_; ++i) {
                unsigned sum = 0;
                for (unsigned k = 0; k < step_; ++k)
                    sum += unsigned(source_[std::min(i * step_ + k, source_.size() - 1)]);
                d[i] = int16_t((sum + step_ / 2) / step_);
            }
        }
        // The edge pixels repeated into the padding either side.
        std::fill(padded_.begin(), padded_.begin() + pad, d[0]);
        std::fill(padded_.end() - pad, padded_.end(), d[decimated_count_ - 1]);
    }

    const OverlayPlane &plane_;
    ColumnReader reader_;
    MemorySpan vram_;
    const scaler_rows::Kernels &kernels_;
    const HorizontalFilter &filter_;
    unsigned step_ = 1;
    std::vector<int16_t> source_;
    // The decimated line with pad copies of its edge pixels either side.
    static constexpr size_t pad = 4;
    size_t decimated_count_ = 0;
    std::vector<int16_t> padded_;
    std::vector<int32_t> first_tap_;  // per column, its first tap in padded_
    std::vector<int16_t> weights_;    // per column, its taps' weights
    // The horizontal results of the last source lines: four for the four
    // taps down, which two-line blending uses two of.
    struct Row {
        long line = -1;
        std::vector<int16_t> values;
    };
    std::array<Row, 4> rows_;
    size_t next_row_ = 0;
    std::vector<std::array<int16_t, 4>> down_weights_;  // per phase, empty: blend two lines
    std::vector<int16_t> out_;
};

// The readers of the three channels (Y, Cb, Cr or R, G, B) and, for RGB32,
// the alpha byte, with the plane geometry each is stepped by.
struct Channels {
    ColumnReader reader[4];
    OverlayPlane plane[4];
    unsigned count = 3;
};

Channels channels_of(const OverlayView &o, const SourceFormat &f)
{
    Channels ch;
    switch (f.kind) {
    case SourceKind::planar_yuv:
        for (size_t p = 0; p < 3; ++p) {
            ch.plane[p] = o.planes[p];
            ch.reader[p].address = o.planes[p].address;
            ch.reader[p].pitch = o.planes[p].pitch;
        }
        ch.count = f.has_chroma ? 3 : 1;
        break;
    case SourceKind::packed_yuv: {
        // Luma pixel c is byte 2c (+ y0) of the line; chroma is read pair
        // by pair, as the chroma planes' geometry says.
        const OverlayPlane &p = o.planes[0];
        for (size_t c = 0; c < 3; ++c)
            ch.plane[c] = o.planes[c];
        const unsigned offsets[3] = {f.y0, f.cb, f.cr};
        for (size_t c = 0; c < 3; ++c) {
            ch.reader[c].address = p.address;
            ch.reader[c].pitch = p.pitch;
            ch.reader[c].stride = c == 0 ? 2 : 4;
            ch.reader[c].offset = offsets[c];
        }
        break;
    }
    case SourceKind::rgb: {
        const OverlayPlane &p = o.planes[0];
        const unsigned shifts[4] = {f.r_shift, f.g_shift, f.b_shift, 24};
        const unsigned bits[4] = {f.r_bits, f.g_bits, f.b_bits, 8};
        ch.count = o.alpha_key && f.bytes == 4 ? 4 : 3;
        for (size_t c = 0; c < 4; ++c) {
            ch.plane[c] = p;
            ColumnReader &r = ch.reader[c];
            r.address = p.address;
            r.pitch = p.pitch;
            r.stride = f.bytes;
            if (f.bytes == 4) {
                r.offset = shifts[c] / 8;
            } else {
                r.word16 = true;
                r.shift = shifts[c];
                r.bits = bits[c];
            }
        }
        break;
    }
    }
    return ch;
}

// Draws the desktop but for the rectangle [hide_left, hide_right) x
// [hide_top, hide_bottom), which an opaque overlay covers.
void draw_desktop(const DesktopView &d, MemorySpan vram, RgbImage &image, long hide_left, long hide_top,
                  long hide_right, long hide_bottom)
{
    const unsigned bytes = bytes_per_desktop_pixel(d.bits_per_pixel);
    for (unsigned y = 0; y < d.height; ++y) {
        const uint64_t row = uint64_t{d.start} + uint64_t{y} * d.line_bytes;
        const bool inside = bytes != 0 && row + uint64_t{d.width} * bytes <= vram.size;
        const bool hidden_row = long{y} >= hide_top && long{y} < hide_bottom;
        uint8_t *out = &image.pixels[size_t{y} * d.width * 3];
        if (inside && d.bits_per_pixel == 32 && !hidden_row) {
            const uint8_t *p = vram.data + row;
            for (unsigned x = 0; x < d.width; ++x, out += 3, p += 4) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            }
            continue;
        }
        for (unsigned x = 0; x < d.width; ++x, out += 3) {
            if (hidden_row && long{x} >= hide_left && long{x} < hide_right) {
                const unsigned skip = unsigned(std::min<long>(hide_right, d.width)) - x;
                x += skip - 1;
                out += size_t{skip - 1} * 3;
                continue;
            }
            uint32_t raw = 0;
            if (inside) {
                const uint8_t *p = vram.data + row + size_t{x} * bytes;
                for (unsigned i = 0; i < bytes; ++i)
                    raw |= uint32_t{p[i]} << (8 * i);
            } else {
                raw = desktop_raw(d, vram, x, y);
            }
            const Rgb c = desktop_colour(d.bits_per_pixel, raw);
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
        }
    }
}

// The colour conversion in fixed point for rows of 1/2^row_shift levels:
// coefficients scaled to int16 as finely as the sums allow in 32 bits,
// the offset with half a level so that the shift rounds.
scaler_rows::Conversion fixed_conversion(const std::array<std::array<float, 4>, 3> &m, int row_shift)
{
    constexpr double largest_sample = 32767, limit = 2147483647.0;
    int bits = 14;
    const auto fits = [&](int b) {
        for (const auto &row : m) {
            double sum = std::fabs(double(row[3]) * 255 + 0.5) * std::ldexp(1.0, b + row_shift);
            for (size_t c = 0; c < 3; ++c) {
                const double k = std::fabs(double(row[c]) * 255) * std::ldexp(1.0, b);
                if (k > 32767)
                    return false;
                sum += std::round(k) * largest_sample;
            }
            if (sum > limit)
                return false;
        }
        return true;
    };
    while (bits > 0 && !fits(bits))
        --bits;
    scaler_rows::Conversion q{};
    q.shift = bits + row_shift;
    for (size_t n = 0; n < 3; ++n) {
        for (size_t c = 0; c < 3; ++c)
            q.k[n][c] = int16_t(std::clamp(std::lround(double(m[n][c]) * 255 * std::ldexp(1.0, bits)), -32768L, 32767L));
        q.offset[n] = int32_t(std::clamp(std::llround((double(m[n][3]) * 255 + 0.5) * std::ldexp(1.0, q.shift)),
                                         -(1LL << 30), 1LL << 30));
    }
    return q;
}

// RGB sources are shown as they are: the identity, rounded.
constexpr std::array<std::array<float, 4>, 3> rgb_as_it_is = {{{1.0f / 255, 0, 0, 0},
                                                                {0, 1.0f / 255, 0, 0},
                                                                {0, 0, 1.0f / 255, 0}}};

}  // namespace

RgbImage compose(const ScreenState &screen, MemorySpan vram)
{
    const DesktopView &desktop = screen.desktop;
    RgbImage image(desktop.width, desktop.height);
    const OverlayView &overlay = screen.overlay;
    SourceFormat format;
    const bool shown = overlay.on && source_format(overlay.fourcc, format);
    const long left = std::max(0L, long{overlay.x});
    const long top = std::max(0L, long{overlay.y});
    const long right = std::min(long{desktop.width}, long{overlay.x} + long{overlay.width});
    const long bottom = std::min(long{desktop.height}, long{overlay.y} + long{overlay.height});
    const bool opaque = shown && overlay.key == KeyMode::none && !(overlay.alpha_key && format.bytes == 4);
    if (opaque)
        draw_desktop(desktop, vram, image, left, top, right, bottom);
    else
        draw_desktop(desktop, vram, image, 0, 0, 0, 0);
    if (!shown || left >= right || top >= bottom)
        return image;

    const unsigned first_column = unsigned(left - overlay.x);
    const unsigned columns = unsigned(right - left);
    const Channels ch = channels_of(overlay, format);
    const HorizontalFilter filter = horizontal_filter(overlay.four_tap_weights);
    std::vector<PlaneScaler> scalers;
    scalers.reserve(ch.count);
    for (unsigned c = 0; c < ch.count; ++c)
        scalers.emplace_back(ch.plane[c], ch.reader[c], vram, first_column, columns, filter);
    const scaler_rows::Kernels &kernels = scaler_rows::kernels();
    const scaler_rows::Conversion conversion =
        fixed_conversion(format.kind == SourceKind::rgb ? rgb_as_it_is : overlay.yuv_to_rgb, filter.row_shift);
    const bool keyed = overlay.key == KeyMode::colour_key;
    const uint32_t key = overlay.key_colour & overlay.key_mask;
    const size_t blocks = whole_blocks(columns), whole = columns / row_block * row_block;
    const std::vector<int16_t> grey(blocks, int16_t(128 << filter.row_shift));
    // The window's line as RGB, where the overlay does not simply cover the
    // desktop, and the last part block otherwise.
    std::vector<uint8_t> converted(blocks * 3);
    const float alpha_unit = 255.0f * float(1 << filter.row_shift);

    for (long sy = top; sy < bottom; ++sy) {
        const unsigned j = unsigned(sy - overlay.y);
        const int16_t *v[4] = {scalers[0].line(j).data(), grey.data(), grey.data(), nullptr};
        for (unsigned c = 1; c < ch.count; ++c)
            v[c] = scalers[c].line(j).data();
        uint8_t *out = &image.pixels[(size_t(sy) * desktop.width + size_t(left)) * 3];
        if (!keyed && ch.count < 4) {
            kernels.convert(v[0], v[1], v[2], conversion, out, whole);
            if (whole < columns) {
                kernels.convert(v[0] + whole, v[1] + whole, v[2] + whole, conversion, converted.data(), row_block);
                std::memcpy(out + whole * 3, converted.data(), (columns - whole) * 3);
            }
            continue;
        }
        kernels.convert(v[0], v[1], v[2], conversion, converted.data(), blocks);
        const uint8_t *rgb = converted.data();
        for (unsigned x = 0; x < columns; ++x, out += 3, rgb += 3) {
            if (keyed && (desktop_raw(desktop, vram, unsigned(left) + x, unsigned(sy)) & overlay.key_mask) != key)
                continue;
            if (ch.count == 4) {
                const float alpha = std::clamp(float(v[3][x]) / alpha_unit, 0.0f, 1.0f);
                for (size_t n = 0; n < 3; ++n)
                    out[n] = uint8_t(float(out[n]) * (1 - alpha) + float(rgb[n]) * alpha + 0.5f);
            } else {
                std::memcpy(out, rgb, 3);
            }
        }
    }
    return image;
}

}  // namespace sorva::sim
