#include "sim/scanout/compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/scanout/desktop_pixels.h"
#include "sim/scanout/source_formats.h"

namespace sorva::sim {

namespace {

// Fixed point of the scaler arithmetic: tap weights in 1/4096, vertical
// blend in 1/256.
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
        decimated_.resize((source_.size() + n - 1) / n);
        taps_ = taps.empty() ? 2 : 4;
        index_.resize(size_t{columns} * taps_);
        weights_.resize(size_t{columns} * taps_);
        const long top = long(decimated_.size()) - 1;
        for (unsigned k = 0; k < columns; ++k) {
            const uint64_t pos = uint64_t{plane.h_accum} + uint64_t{first_column + k} * plane.h_inc;
            const long x0 = long(pos >> 16) - (taps_ == 4 ? 1 : 0);
            const int frac = int((pos & 0xFFFF) >> 4);  // 1/4096
            int *w = &weights_[size_t{k} * taps_];
            for (unsigned t = 0; t < taps_; ++t)
                index_[size_t{k} * taps_ + t] = unsigned(std::clamp(x0 + long(t), 0L, top));
            if (taps_ == 2) {
                w[0] = weight_one - frac;
                w[1] = frac;
            } else {
                const auto &phase = taps[std::min(taps.size() - 1, size_t(frac) * taps.size() / weight_one)];
                for (size_t t = 0; t < 4; ++t)
                    w[t] = int(std::lround(phase[t] * weight_one));
            }
        }
        rows_[0].resize(columns);
        rows_[1].resize(columns);
    }

    // Window line j: the plane's values for the visible columns, in 1/(4096 * 256).
    const std::vector<int> &line(unsigned j)
    {
        const uint64_t pos = uint64_t{plane_.v_accum} + uint64_t{j} * plane_.v_inc;
        const long y0 = long(pos >> 16);
        const int wy = int((pos & 0xFFFF) >> 8);
        const std::vector<int> &upper = resampled(y0);
        out_.resize(upper.size());
        if (wy == 0) {
            for (size_t k = 0; k < upper.size(); ++k)
                out_[k] = upper[k] * blend_one;
            return out_;
        }
        const std::vector<int> &lower = resampled(y0 + 1);
        for (size_t k = 0; k < upper.size(); ++k)
            out_[k] = upper[k] * (blend_one - wy) + lower[k] * wy;
        return out_;
    }

private:
    const std::vector<int> &resampled(long y)
    {
        y = std::clamp(y, 0L, plane_.lines == 0 ? 0L : long{plane_.lines} - 1);
        for (int r = 0; r < 2; ++r)
            if (row_line_[r] == y)
                return rows_[r];
        const int r = next_row_;
        next_row_ ^= 1;
        row_line_[r] = y;
        fetch(y);
        std::vector<int> &row = rows_[r];
        const int *d = decimated_.data();
        const unsigned *at = index_.data();
        const int *w = weights_.data();
        if (taps_ == 2) {
            for (size_t k = 0; k < row.size(); ++k, at += 2, w += 2)
                row[k] = w[0] * d[at[0]] + w[1] * d[at[1]];
        } else {
            for (size_t k = 0; k < row.size(); ++k, at += 4, w += 4)
                row[k] = w[0] * d[at[0]] + w[1] * d[at[1]] + w[2] * d[at[2]] + w[3] * d[at[3]];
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
        if (step_ == 1) {
            std::copy(source_.begin(), source_.end(), decimated_.begin());
            return;
        }
        for (size_t d = 0; d < decimated_.size(); ++d) {
            unsigned sum = 0;
            for (unsigned k = 0; k < step_; ++k)
                sum += source_[std::min(d * step_ + k, source_.size() - 1)];
            decimated_[d] = int(sum / step_);
        }
    }

    const OverlayPlane &plane_;
    ColumnReader reader_;
    MemorySpan vram_;
    unsigned step_ = 1;
    unsigned taps_ = 2;
    std::vector<uint8_t> source_;
    std::vector<int> decimated_;
    std::vector<unsigned> index_;  // per column, its taps' decimated pixels
    std::vector<int> weights_;
    std::vector<int> rows_[2];
    long row_line_[2] = {-1, -1};
    int next_row_ = 0;
    std::vector<int> out_;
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
        // by pair at half the luma position.
        const OverlayPlane &p = o.planes[0];
        OverlayPlane pairs = p;
        pairs.first_pixel = p.first_pixel / 2;
        pairs.last_pixel = p.last_pixel / 2;
        pairs.h_inc = p.h_inc / 2;
        pairs.h_accum = p.h_accum / 2;
        ch.plane[0] = p;
        ch.plane[1] = ch.plane[2] = pairs;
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
            if (hidden_row && long{x} >= hide_left && long{x} < hide_right)
                continue;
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

// The colour conversion in fixed point: samples in 1/256 of a level,
// coefficients in 1/256 of an output level per sample level, sums in
// 1/65536 of a level.
struct FixedConversion {
    int k[3][4];

    explicit FixedConversion(const std::array<std::array<float, 4>, 3> &m)
    {
        for (size_t n = 0; n < 3; ++n) {
            for (size_t c = 0; c < 3; ++c)
                k[n][c] = int(std::lround(m[n][c] * 255.0f * 256.0f));
            k[n][3] = int(std::lround(m[n][3] * 255.0f * 65536.0f)) + 32768;
        }
    }
};

inline int sample_256(int v)
{
    return (v + 2048) >> 12;
}

inline int clamp_level(int sum)
{
    const int v = sum >> 16;
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

inline uint8_t to_level(int sum)
{
    return uint8_t(clamp_level(sum));
}

// One window line of YUV samples to RGB, for the common case: no key, no
// alpha.  The coefficients are copied into locals (the byte stores could
// alias them) and the channels computed apart from their interleaving, so
// that the compiler can vectorise both loops.
void convert_row(const int *y, const int *cb, const int *cr, uint8_t *out, unsigned n, const FixedConversion &f,
                 std::vector<int> &scratch)
{
    scratch.resize(size_t{n} * 3);
    int *r = scratch.data(), *g = r + n, *b = g + n;
    const int k00 = f.k[0][0], k01 = f.k[0][1], k02 = f.k[0][2], k03 = f.k[0][3];
    const int k10 = f.k[1][0], k11 = f.k[1][1], k12 = f.k[1][2], k13 = f.k[1][3];
    const int k20 = f.k[2][0], k21 = f.k[2][1], k22 = f.k[2][2], k23 = f.k[2][3];
    for (unsigned x = 0; x < n; ++x) {
        const int a = sample_256(y[x]), u = sample_256(cb[x]), v = sample_256(cr[x]);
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
        scalers.emplace_back(ch.plane[c], ch.reader[c], vram, first_column, columns,
                             format.kind == SourceKind::packed_yuv && c > 0 ? std::vector<std::array<float, 4>>{}
                                                                            : overlay.four_tap_weights);
    const float scale = 1.0f / float(weight_one * blend_one);
    const FixedConversion conversion(overlay.yuv_to_rgb);
    std::vector<int> scratch;
    const bool keyed = overlay.key == KeyMode::colour_key;
    const uint32_t key = overlay.key_colour & overlay.key_mask;
    const std::vector<int> grey(columns, 128 * weight_one * blend_one);

    for (long sy = top; sy < bottom; ++sy) {
        const unsigned j = unsigned(sy - overlay.y);
        const std::vector<int> *v[4] = {&scalers[0].line(j), &grey, &grey, nullptr};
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
            const int a = sample_256((*v[0])[x]), b = sample_256((*v[1])[x]), c = sample_256((*v[2])[x]);
            uint8_t rgb[3];
            if (format.kind == SourceKind::rgb) {
                rgb[0] = to_level(a << 8);
                rgb[1] = to_level(b << 8);
                rgb[2] = to_level(c << 8);
            } else {
                const auto &k = conversion.k;
                for (size_t n = 0; n < 3; ++n)
                    rgb[n] = to_level(k[n][0] * a + k[n][1] * b + k[n][2] * c + k[n][3]);
            }
            if (ch.count == 4) {
                const float alpha = std::clamp(float((*v[3])[x]) * scale / 255.0f, 0.0f, 1.0f);
                for (size_t n = 0; n < 3; ++n)
                    rgb[n] = uint8_t(float(out[n]) * (1 - alpha) + float(rgb[n]) * alpha + 0.5f);
            }
            std::memcpy(out, rgb, 3);
        }
    }
    return image;
}

}  // namespace sorva::sim
