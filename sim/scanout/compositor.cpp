#include "sim/scanout/compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/scanout/desktop_pixels.h"
#include "sim/scanout/source_formats.h"

namespace sorva::sim {

namespace {

// The scaler's phases: horizontal positions to 1/4096 of a pixel, vertical
// ones to 1/256 of a line.  Samples are floats in levels (0 to 255), which
// the row loops can work on four at a time.
constexpr int weight_one = 4096;
constexpr int blend_one = 256;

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

// One plane stepped, pre-decimated and interpolated horizontally for the
// visible window columns, and blended between two lines vertically.  The
// horizontal results of the last two source lines are kept, so that each
// source line is resampled once however often the window repeats it.
class PlaneScaler {
public:
    PlaneScaler(const OverlayPlane &plane, const ColumnReader &reader, MemorySpan vram, unsigned first_column,
                unsigned columns, const std::vector<std::array<float, 4>> &taps)
        : plane_(plane), reader_(reader), vram_(vram)
    {
        const unsigned n = 1u << std::min(plane.step_by, 8u);
        step_ = n;
        const unsigned last = std::max(plane.last_pixel, plane.first_pixel);
        source_.resize(last - plane.first_pixel + 1);
        decimated_count_ = (source_.size() + n - 1) / n;
        padded_.resize(decimated_count_ + 2 * pad);
        taps_ = taps.empty() ? 2 : 4;
        // Each column's first tap, within the padded line: positions far
        // outside the source read its edge pixels like the nearer ones.
        const long count = long(decimated_count_);
        first_tap_.resize(columns);
        fraction_.resize(columns);
        phase_.resize(columns);
        for (unsigned k = 0; k < columns; ++k) {
            const Position pos = split(int64_t{plane.h_accum} + int64_t{first_column + k} * plane.h_inc);
            const long x0 = pos.whole - (taps_ == 4 ? 1 : 0);
            const int frac = pos.fraction >> 4;  // 1/4096
            first_tap_[k] = int(std::clamp(x0, -long(pad), count));
            fraction_[k] = float(frac) / weight_one;
            phase_[k] = taps.empty() ? 0 : uint8_t(std::min(taps.size() - 1, size_t(frac) * taps.size() / weight_one));
        }
        taps_table_ = taps;
        rows_[0].resize(columns);
        rows_[1].resize(columns);
    }

    // Window line j: the plane's values for the visible columns.
    const std::vector<float> &line(unsigned j)
    {
        const Position pos = split(int64_t{plane_.v_accum} + int64_t{j} * plane_.v_inc);
        const long y0 = pos.whole;
        const int wy = pos.fraction >> 8;
        const std::vector<float> &upper = resampled(y0);
        if (wy == 0)
            return upper;
        const std::vector<float> &lower = resampled(y0 + 1);
        out_.resize(upper.size());
        const float b = float(wy) / blend_one, a = 1.0f - b;
        const float *__restrict u = upper.data();
        const float *__restrict l = lower.data();
        float *__restrict o = out_.data();
        for (size_t k = 0; k < out_.size(); ++k)
            o[k] = u[k] * a + l[k] * b;
        return out_;
    }

private:
    const std::vector<float> &resampled(long y)
    {
        y = std::clamp(y, 0L, plane_.lines == 0 ? 0L : long{plane_.lines} - 1);
        for (int r = 0; r < 2; ++r)
            if (row_line_[r] == y)
                return rows_[r];
        const int r = next_row_;
        next_row_ ^= 1;
        row_line_[r] = y;
        fetch(y);
        std::vector<float> &row = rows_[r];
        const float *d = padded_.data() + pad;
        const int *first = first_tap_.data();
        if (taps_ == 2) {
            const float *f = fraction_.data();
            for (size_t k = 0; k < row.size(); ++k) {
                const float *p = d + first[k];
                row[k] = p[0] + (p[1] - p[0]) * f[k];
            }
        } else {
            const auto *table = taps_table_.data();
            const uint8_t *phase = phase_.data();
            for (size_t k = 0; k < row.size(); ++k) {
                const float *p = d + first[k];
                const auto &w = table[phase[k]];
                row[k] = w[0] * p[0] + w[1] * p[1] + w[2] * p[2] + w[3] * p[3];
            }
        }
        return row;
    }

    // The plane's columns first_pixel..last_pixel of line y, pre-decimated.
    void fetch(long y)
    {
        const ColumnReader &r = reader_;
        const uint64_t start = uint64_t{r.address} + uint64_t(y) * r.pitch +
                               uint64_t{plane_.first_pixel} * r.stride + r.offset;
        const uint64_t end = start + uint64_t(source_.size() - 1) * r.stride + (r.word16 ? 2 : 1);
        const bool inside = end <= vram_.size;
        if (inside && !r.word16) {
            const uint8_t *p = vram_.data + start;
            for (size_t c = 0; c < source_.size(); ++c, p += r.stride)
                source_[c] = *p;
        }
        for (size_t c = 0; c < source_.size() && !(inside && !r.word16); ++c) {
            const uint64_t at = start + c * r.stride;
            if (!r.word16) {
                source_[c] = inside || at < vram_.size ? vram_.data[at] : 0;
                continue;
            }
            const uint32_t lo = inside || at < vram_.size ? vram_.data[at] : 0;
            const uint32_t hi = inside || at + 1 < vram_.size ? vram_.data[at + 1] : 0;
            source_[c] = widen((lo | hi << 8) >> r.shift, r.bits);
        }
        float *d = padded_.data() + pad;
        if (step_ == 1) {
            std::copy(source_.begin(), source_.end(), d);
        } else {
            for (size_t i = 0; i < decimated_count_; ++i) {
                unsigned sum = 0;
                for (unsigned k = 0; k < step_; ++k)
                    sum += source_[std::min(i * step_ + k, source_.size() - 1)];
                d[i] = float(sum) / float(step_);
            }
        }
        // The edge pixels repeated into the padding either side.
        std::fill(padded_.begin(), padded_.begin() + pad, d[0]);
        std::fill(padded_.end() - pad, padded_.end(), d[decimated_count_ - 1]);
    }

    const OverlayPlane &plane_;
    ColumnReader reader_;
    MemorySpan vram_;
    unsigned step_ = 1;
    unsigned taps_ = 2;
    std::vector<uint8_t> source_;
    // The decimated line with pad copies of its edge pixels either side.
    static constexpr size_t pad = 4;
    size_t decimated_count_ = 0;
    std::vector<float> padded_;
    std::vector<int> first_tap_;    // per column, its first tap's decimated pixel
    std::vector<float> fraction_;   // two taps: the weight of the second
    std::vector<uint8_t> phase_;    // four taps: the row of taps_table_
    std::vector<std::array<float, 4>> taps_table_;
    std::vector<float> rows_[2];
    long row_line_[2] = {-1, -1};
    int next_row_ = 0;
    std::vector<float> out_;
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

// The colour conversion for samples in levels, as the scaler's lines hold
// them, to output levels: an offset of half a level so that the conversion
// to an integer rounds.
struct Conversion {
    float k[3][4];

    explicit Conversion(const std::array<std::array<float, 4>, 3> &m)
    {
        for (size_t n = 0; n < 3; ++n) {
            for (size_t c = 0; c < 3; ++c)
                k[n][c] = m[n][c] * 255.0f;
            k[n][3] = m[n][3] * 255.0f + 0.5f;
        }
    }
};

inline float clamp_level(float v)
{
    return v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v;
}

inline void convert_pixel(const Conversion &f, float y, float cb, float cr, uint8_t *out)
{
    for (size_t n = 0; n < 3; ++n)
        out[n] = uint8_t(clamp_level(f.k[n][0] * y + f.k[n][1] * cb + f.k[n][2] * cr + f.k[n][3]));
}

// One window line of YUV samples to RGB, for the common case: no key, no
// alpha.  The coefficients are copied into locals (the byte stores could
// alias them) and the channels computed apart from their interleaving, so
// that the compiler can vectorise the arithmetic.
void convert_row(const float *__restrict y, const float *__restrict cb, const float *__restrict cr, uint8_t *out,
                 unsigned n, const Conversion &f, std::vector<float> &scratch)
{
    scratch.resize(size_t{n} * 3);
    float *__restrict r = scratch.data();
    float *__restrict g = r + n;
    float *__restrict b = g + n;
    const float k00 = f.k[0][0], k01 = f.k[0][1], k02 = f.k[0][2], k03 = f.k[0][3];
    const float k10 = f.k[1][0], k11 = f.k[1][1], k12 = f.k[1][2], k13 = f.k[1][3];
    const float k20 = f.k[2][0], k21 = f.k[2][1], k22 = f.k[2][2], k23 = f.k[2][3];
    for (unsigned x = 0; x < n; ++x) {
        const float a = y[x], u = cb[x], v = cr[x];
        r[x] = clamp_level(k00 * a + k01 * u + k02 * v + k03);
        g[x] = clamp_level(k10 * a + k11 * u + k12 * v + k13);
        b[x] = clamp_level(k20 * a + k21 * u + k22 * v + k23);
    }
    for (unsigned x = 0; x < n; ++x) {
        out[3 * x] = uint8_t(r[x]);
        out[3 * x + 1] = uint8_t(g[x]);
        out[3 * x + 2] = uint8_t(b[x]);
    }
}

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
    std::vector<PlaneScaler> scalers;
    scalers.reserve(ch.count);
    for (unsigned c = 0; c < ch.count; ++c)
        scalers.emplace_back(ch.plane[c], ch.reader[c], vram, first_column, columns, overlay.four_tap_weights);
    const Conversion conversion(overlay.yuv_to_rgb);
    std::vector<float> scratch;
    const bool keyed = overlay.key == KeyMode::colour_key;
    const uint32_t key = overlay.key_colour & overlay.key_mask;
    const std::vector<float> grey(columns, 128.0f);

    for (long sy = top; sy < bottom; ++sy) {
        const unsigned j = unsigned(sy - overlay.y);
        const std::vector<float> *v[4] = {&scalers[0].line(j), &grey, &grey, nullptr};
        for (unsigned c = 1; c < ch.count; ++c)
            v[c] = &scalers[c].line(j);
        uint8_t *out = &image.pixels[(size_t(sy) * desktop.width + size_t(left)) * 3];
        if (!keyed && ch.count == 3 && format.kind != SourceKind::rgb) {
            convert_row(v[0]->data(), v[1]->data(), v[2]->data(), out, columns, conversion, scratch);
            continue;
        }
        for (unsigned x = 0; x < columns; ++x, out += 3) {
            if (keyed && (desktop_raw(desktop, vram, unsigned(left) + x, unsigned(sy)) & overlay.key_mask) != key)
                continue;
            uint8_t rgb[3];
            if (format.kind == SourceKind::rgb) {
                for (size_t n = 0; n < 3; ++n)
                    rgb[n] = uint8_t(clamp_level((*v[n])[x] + 0.5f));
            } else {
                convert_pixel(conversion, (*v[0])[x], (*v[1])[x], (*v[2])[x], rgb);
            }
            if (ch.count == 4) {
                const float alpha = std::clamp((*v[3])[x] / 255.0f, 0.0f, 1.0f);
                for (size_t n = 0; n < 3; ++n)
                    rgb[n] = uint8_t(float(out[n]) * (1 - alpha) + float(rgb[n]) * alpha + 0.5f);
            }
            std::memcpy(out, rgb, 3);
        }
    }
    return image;
}

}  // namespace sorva::sim
