// SPDX-License-Identifier: LGPL-2.1-or-later
// The row kernels in plain C++, one column at a time: the statement of the
// scanout's arithmetic that the SIMD kernels must reproduce, and the kernels
// of every CPU that has neither SIMD set.
//
// The SIMD kernels add in int32 lanes that wrap, shift arithmetically and
// saturate when they narrow; the sums here are taken in uint32 so that a
// wrap gives the same integer without undefined behaviour.
#include <algorithm>

#include "sim/scanout/scaler_rows.h"

namespace sorva::sim::scaler_rows {

namespace {

// Two's-complement wrapping arithmetic of one int32 lane.
inline int32_t wrap(uint32_t v)
{
    return int32_t(v);
}

inline uint32_t product(int a, int b)
{
    return uint32_t(int32_t(a) * int32_t(b));
}

// An arithmetic right shift of a lane; a count of 32 or more leaves the sign.
inline int32_t shift_right(int32_t v, int count)
{
    return count >= 32 ? (v < 0 ? -1 : 0) : v >> count;
}

inline int16_t saturate16(int32_t v)
{
    return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

void widen(const uint8_t *src, unsigned stride, int16_t *out, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = int16_t(src[i * stride] << sample_shift);
}

void filter(const int16_t *line, const int32_t *first, const int16_t *weights, unsigned taps, int shift,
            int16_t *out, size_t columns)
{
    const uint32_t round = (1u << shift) >> 1;  // shift is below 31
    for (size_t k = 0; k < columns; ++k) {
        const int16_t *samples = line + first[k];
        const int16_t *w = weights + k * taps;
        uint32_t sum = 0;
        for (unsigned t = 0; t < taps; ++t)
            sum += product(samples[t], w[t]);
        out[k] = saturate16(shift_right(wrap(sum + round), shift));
    }
}

void blend(const int16_t *upper, const int16_t *lower, int weight, int16_t *out, size_t columns)
{
    // The weights go into int16 lanes: 256 - weight as well as weight.
    const int16_t upper_weight = int16_t(256 - weight), lower_weight = int16_t(weight);
    for (size_t k = 0; k < columns; ++k) {
        const uint32_t sum = product(upper[k], upper_weight) + product(lower[k], lower_weight) + 128u;
        out[k] = saturate16(wrap(sum) >> 8);
    }
}

void mix(const int16_t *const rows[4], const int16_t weights[4], int16_t *out, size_t columns)
{
    for (size_t k = 0; k < columns; ++k) {
        uint32_t sum = 128;
        for (int t = 0; t < 4; ++t)
            sum += product(rows[t][k], weights[t]);
        out[k] = saturate16(wrap(sum) >> 8);
    }
}

void convert(const int16_t *c0, const int16_t *c1, const int16_t *c2, const Conversion &conversion, uint8_t *rgb,
             size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x) {
        for (int n = 0; n < 3; ++n) {
            const auto &k = conversion.k[n];
            const uint32_t sum = product(c0[x], k[0]) + product(c1[x], k[1]) + product(c2[x], k[2]) +
                                 uint32_t(conversion.offset[n]);
            const int16_t level = saturate16(shift_right(wrap(sum), conversion.shift));
            rgb[x * 3 + size_t(n)] = uint8_t(std::clamp<int>(level, 0, 255));
        }
    }
}

}  // namespace

const Kernels &scalar_kernels()
{
    static const Kernels k = {widen, filter, blend, mix, convert};
    return k;
}

}  // namespace sorva::sim::scaler_rows
