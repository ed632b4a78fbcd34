#include "sim/scanout/compositor.h"

#include <algorithm>
#include <cmath>

#include "sim/scanout/desktop_pixels.h"
#include "sim/scanout/source_formats.h"

namespace sorva::sim {

namespace {

using Taps = std::vector<std::array<float, 4>>;

uint8_t vram_byte(MemorySpan vram, uint64_t at)
{
    return at < vram.size ? vram.data[at] : 0;
}

// One plane's samples: read(column, line) gives the value of a source pixel
// (column and line already within the plane); sample() steps, decimates and
// interpolates as the scaler does for window pixel (i, j).
template <class Read>
class PlaneSampler {
public:
    PlaneSampler(const OverlayPlane &plane, const Read &read) : p_(plane), read_(read) {}

    float sample(unsigned i, unsigned j, const Taps &taps) const
    {
        const double fx = (double(p_.h_accum) + double(i) * p_.h_inc) / 65536.0;
        const double fy = (double(p_.v_accum) + double(j) * p_.v_inc) / 65536.0;
        const long y0 = long(std::floor(fy));
        const float wy = float(fy - double(y0));
        const float upper = line(fx, y0, taps);
        return wy == 0 ? upper : upper * (1 - wy) + line(fx, y0 + 1, taps) * wy;
    }

private:
    float line(double fx, long y, const Taps &taps) const
    {
        const long x0 = long(std::floor(fx));
        const float wx = float(fx - double(x0));
        if (taps.empty()) {
            const float left = decimated(x0, y);
            return wx == 0 ? left : left * (1 - wx) + decimated(x0 + 1, y) * wx;
        }
        const auto &w = taps[std::min(taps.size() - 1, size_t(wx * float(taps.size())))];
        float sum = 0;
        for (long k = 0; k < 4; ++k)
            sum += w[size_t(k)] * decimated(x0 - 1 + k, y);
        return sum;
    }

    // Decimated pixel d: the mean of 1 << step_by source pixels.
    float decimated(long d, long y) const
    {
        const long n = 1L << p_.step_by;
        const long first = p_.first_pixel;
        const long last = std::max<long>(p_.last_pixel, first);
        const long line = std::clamp(y, 0L, p_.lines == 0 ? 0L : long{p_.lines} - 1);
        float sum = 0;
        for (long k = 0; k < n; ++k)
            sum += float(read_(std::clamp(first + d * n + k, first, last), line));
        return n == 1 ? sum : sum / float(n);
    }

    const OverlayPlane &p_;
    const Read &read_;
};

template <class Read>
float sample(const OverlayPlane &plane, const Read &read, unsigned i, unsigned j, const Taps &taps)
{
    return PlaneSampler<Read>(plane, read).sample(i, j, taps);
}

uint8_t to_byte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Rgb convert(const OverlayView &overlay, float y, float cb, float cr)
{
    float out[3];
    for (size_t c = 0; c < 3; ++c) {
        const auto &m = overlay.yuv_to_rgb[c];
        out[c] = m[0] * y + m[1] * cb + m[2] * cr + m[3];
    }
    return {to_byte(out[0]), to_byte(out[1]), to_byte(out[2])};
}

// An n-bit channel widened to 8 bits, top bits repeated.
uint8_t channel(uint32_t word, unsigned shift, unsigned bits)
{
    const uint32_t v = (word >> shift) & ((1u << bits) - 1u);
    return static_cast<uint8_t>(bits >= 8 ? v : (v << (8 - bits)) | (v >> (2 * bits - 8)));
}

Rgb planar_pixel(const OverlayView &o, const SourceFormat &format, MemorySpan vram, unsigned i, unsigned j)
{
    const auto reader = [vram](const OverlayPlane &p) {
        return [vram, &p](long column, long line) {
            return vram_byte(vram, uint64_t{p.address} + uint64_t(line) * p.pitch + uint64_t(column));
        };
    };
    const auto &taps = o.four_tap_weights;
    const float y = sample(o.planes[0], reader(o.planes[0]), i, j, taps);
    if (!format.has_chroma)
        return convert(o, y, 128, 128);
    return convert(o, y, sample(o.planes[1], reader(o.planes[1]), i, j, taps),
                   sample(o.planes[2], reader(o.planes[2]), i, j, taps));
}

// Packed 4:2:2: luma pixel c lies in pair c / 2; chroma is sampled pair by
// pair at half the luma position.
Rgb packed_pixel(const OverlayView &o, const SourceFormat &format, MemorySpan vram, unsigned i, unsigned j)
{
    const OverlayPlane &p = o.planes[0];
    const auto at = [&p](long pair, long line) { return uint64_t{p.address} + uint64_t(line) * p.pitch + uint64_t(pair) * 4; };
    const auto luma = [&](long column, long line) {
        return vram_byte(vram, at(column / 2, line) + ((column & 1) ? format.y1 : format.y0));
    };
    OverlayPlane pairs = p;
    pairs.first_pixel = p.first_pixel / 2;
    pairs.last_pixel = p.last_pixel / 2;
    pairs.h_inc = p.h_inc / 2;
    pairs.h_accum = p.h_accum / 2;
    const auto cb = [&](long pair, long line) { return vram_byte(vram, at(pair, line) + format.cb); };
    const auto cr = [&](long pair, long line) { return vram_byte(vram, at(pair, line) + format.cr); };
    return convert(o, sample(p, luma, i, j, o.four_tap_weights), sample(pairs, cb, i, j, {}),
                   sample(pairs, cr, i, j, {}));
}

Rgb rgb_pixel(const OverlayView &o, const SourceFormat &format, MemorySpan vram, unsigned i, unsigned j,
              float &alpha)
{
    const OverlayPlane &p = o.planes[0];
    const auto word = [&](long column, long line) {
        const uint64_t start = uint64_t{p.address} + uint64_t(line) * p.pitch + uint64_t(column) * format.bytes;
        uint32_t w = 0;
        for (unsigned b = 0; b < format.bytes; ++b)
            w |= uint32_t{vram_byte(vram, start + b)} << (8 * b);
        return w;
    };
    const auto part = [&](unsigned shift, unsigned bits) {
        return [&word, shift, bits](long column, long line) { return channel(word(column, line), shift, bits); };
    };
    const auto &taps = o.four_tap_weights;
    if (o.alpha_key && format.bytes == 4)
        alpha = std::clamp(sample(p, part(24, 8), i, j, taps) / 255.0f, 0.0f, 1.0f);
    const auto level = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    return {level(sample(p, part(format.r_shift, format.r_bits), i, j, taps)),
            level(sample(p, part(format.g_shift, format.g_bits), i, j, taps)),
            level(sample(p, part(format.b_shift, format.b_bits), i, j, taps))};
}

Rgb blend(Rgb under, Rgb over, float alpha)
{
    const auto mix = [alpha](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(float(a) * (1 - alpha) + float(b) * alpha));
    };
    return {mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b)};
}

}  // namespace

RgbImage compose(const ScreenState &screen, MemorySpan vram)
{
    const DesktopView &desktop = screen.desktop;
    RgbImage image(desktop.width, desktop.height);
    for (unsigned y = 0; y < desktop.height; ++y)
        for (unsigned x = 0; x < desktop.width; ++x)
            image.set(x, y, desktop_colour(desktop.bits_per_pixel, desktop_raw(desktop, vram, x, y)));

    const OverlayView &overlay = screen.overlay;
    SourceFormat format;
    if (!overlay.on || !source_format(overlay.fourcc, format))
        return image;
    const long left = std::max(0L, long{overlay.x});
    const long top = std::max(0L, long{overlay.y});
    const long right = std::min(long{desktop.width}, long{overlay.x} + long{overlay.width});
    const long bottom = std::min(long{desktop.height}, long{overlay.y} + long{overlay.height});
    for (long sy = top; sy < bottom; ++sy) {
        for (long sx = left; sx < right; ++sx) {
            const unsigned ux = unsigned(sx), uy = unsigned(sy);
            if (overlay.key == KeyMode::colour_key) {
                const uint32_t raw = desktop_raw(desktop, vram, ux, uy);
                if ((raw & overlay.key_mask) != (overlay.key_colour & overlay.key_mask))
                    continue;
            }
            const unsigned i = unsigned(sx - overlay.x), j = unsigned(sy - overlay.y);
            float alpha = 1;
            Rgb colour;
            switch (format.kind) {
            case SourceKind::planar_yuv: colour = planar_pixel(overlay, format, vram, i, j); break;
            case SourceKind::packed_yuv: colour = packed_pixel(overlay, format, vram, i, j); break;
            case SourceKind::rgb: colour = rgb_pixel(overlay, format, vram, i, j, alpha); break;
            }
            image.set(ux, uy, alpha >= 1 ? colour : blend(image.at(ux, uy), colour, alpha));
        }
    }
    return image;
}

}  // namespace sorva::sim
