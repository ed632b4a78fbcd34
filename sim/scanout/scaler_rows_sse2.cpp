// SPDX-License-Identifier: LGPL-2.1-or-later
// The row kernels for every x86-64 CPU: SSE2, eight int16 lanes.
#include <emmintrin.h>

#include <cstring>

#include "sim/scanout/scaler_rows.h"

namespace sorva::sim::scaler_rows {

namespace {

// Provides the five row kernels with 128-bit vectors and collects them in the table that
// sse2_kernels() returns. Filter, blend and mix take eight columns per step, so a row block is two
// steps, while widen and convert advance by a whole block. With a single 128-bit lane, unpack and
// pack keep the columns in order and no permutes are needed. SSE2 lacks a horizontal add and a
// byte shuffle, so pair_sums stands in for the first and convert interleaves its bytes in a plain
// loop. Only widen accepts a length that is not a multiple of the block.
inline __m128i load(const int16_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

inline void store(int16_t *p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
}

inline __m128i load_bytes(const uint8_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

template <typename T>
inline T load_unaligned(const int16_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Zero-extends each sample to int16 before scaling it; the largest, 255 << 6 = 16320, still fits.
// A stride that is neither 1 nor 2 is read as 4 by the vector steps.
void widen(const uint8_t *src, unsigned stride, int16_t *out, size_t n)
{
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    // Each step reads 16 samples' bytes; the last sample's byte is read
    // alone, so that nothing past it is touched.
    for (; i + row_block + 1 <= n; i += row_block) {
        const uint8_t *p = src + i * stride;
        __m128i lo, hi;
        if (stride == 1) {
            const __m128i v = load_bytes(p);
            lo = _mm_unpacklo_epi8(v, zero);
            hi = _mm_unpackhi_epi8(v, zero);
        } else if (stride == 2) {
            const __m128i mask = _mm_set1_epi16(0xFF);
            // x86 is little-endian and each load starts on a sample, so the wanted byte is the low
            // one of its 16-bit lane; the mask drops the byte between samples.
            lo = _mm_and_si128(load_bytes(p), mask);
            hi = _mm_and_si128(load_bytes(p + 16), mask);
        } else {
            const __m128i mask = _mm_set1_epi32(0xFF);
            // The four loads span 64 bytes, three of them beyond the sixteenth sample; the loop
            // condition guarantees a seventeenth sample, which keeps those inside the source.
            // Masked values are at most 255, so the signed pack never saturates.
            lo = _mm_packs_epi32(_mm_and_si128(load_bytes(p), mask), _mm_and_si128(load_bytes(p + 16), mask));
            hi = _mm_packs_epi32(_mm_and_si128(load_bytes(p + 32), mask), _mm_and_si128(load_bytes(p + 48), mask));
        }
        store(out + i, _mm_slli_epi16(lo, sample_shift));
        store(out + i + 8, _mm_slli_epi16(hi, sample_shift));
    }
    // Takes the last one to sixteen samples, or none when n is 0. With n = 40 the vector steps
    // start at 0 and 16, and eight samples are left.
    for (; i < n; ++i)
        out[i] = int16_t(src[i * stride] << sample_shift);
}

// Sums of the two halves of each 64-bit lane pair: [a0 a1 a2 a3], [b0 b1
// b2 b3] to [a0+a1 a2+a3 b0+b1 b2+b3].
inline __m128i pair_sums(__m128i a, __m128i b)
{
    // The float shuffle is used because it can draw from two registers at once; the casts only
    // relabel the bits and convert nothing.
    const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
    // The first shuffle gathers the even elements and the second the odd ones, so one addition
    // finishes all four sums.
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Four columns' sums, not yet shifted.
inline __m128i four_tap_sums(const int16_t *line, const int32_t *first, const int16_t *w)
{
    // Arguments run from high to low, so the column of first[0] lands in the low half, where its
    // four weights are in w.
    const __m128i a = _mm_set_epi64x(load_unaligned<long long>(line + first[1]),
                                     load_unaligned<long long>(line + first[0]));
    const __m128i b = _mm_set_epi64x(load_unaligned<long long>(line + first[3]),
                                     load_unaligned<long long>(line + first[2]));
    return pair_sums(_mm_madd_epi16(a, load(w)), _mm_madd_epi16(b, load(w + 8)));
}

inline __m128i two_tap_sums(const int16_t *line, const int32_t *first, const int16_t *w)
{
    const __m128i a = _mm_set_epi32(load_unaligned<int>(line + first[3]), load_unaligned<int>(line + first[2]),
                                    load_unaligned<int>(line + first[1]), load_unaligned<int>(line + first[0]));
    // The two samples of a column fill one int32 lane, so madd alone completes the sum.
    return _mm_madd_epi16(a, load(w));
}

void filter(const int16_t *line, const int32_t *first, const int16_t *weights, unsigned taps, int shift,
            int16_t *out, size_t columns)
{
    // Adds half of the divisor before shifting: with shift 7, a sum of 200 becomes (200 + 64) >> 7
    // = 2. The shift keeps the sign, as sums may be negative.
    const __m128i round = _mm_set1_epi32((1 << shift) >> 1), count = _mm_cvtsi32_si128(shift);
    const auto shifted = [&](__m128i sums) { return _mm_sra_epi32(_mm_add_epi32(sums, round), count); };
    for (size_t k = 0; k < columns; k += 8) {
        __m128i lo, hi;
        if (taps == 4) {
            lo = four_tap_sums(line, first + k, weights + k * 4);
            // Four columns of four weights come before this half, hence 16; with two taps it is 8.
            hi = four_tap_sums(line, first + k + 4, weights + k * 4 + 16);
        } else {
            lo = two_tap_sums(line, first + k, weights + k * 2);
            hi = two_tap_sums(line, first + k + 4, weights + k * 2 + 8);
        }
        store(out + k, _mm_packs_epi32(shifted(lo), shifted(hi)));
    }
}

void blend(const int16_t *upper, const int16_t *lower, int weight, int16_t *out, size_t columns)
{
    // Low half for the upper row, high half for the lower, in the order of the unpacked pairs. At
    // weight 0 the result is the upper row unchanged, at 256 the lower one.
    const __m128i w = _mm_set1_epi32(int(uint32_t(256 - weight) | uint32_t(weight) << 16));
    const __m128i round = _mm_set1_epi32(128);
    for (size_t k = 0; k < columns; k += 8) {
        const __m128i u = load(upper + k), l = load(lower + k);
        const __m128i lo = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(u, l), w), round), 8);
        const __m128i hi = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(u, l), w), round), 8);
        store(out + k, _mm_packs_epi32(lo, hi));
    }
}

void mix(const int16_t *const rows[4], const int16_t weights[4], int16_t *out, size_t columns)
{
    // Weights may be negative here, so each is cut to 16 bits before the two are joined.
    const __m128i w01 = _mm_set1_epi32(int(uint32_t(uint16_t(weights[0])) | uint32_t(uint16_t(weights[1])) << 16));
    const __m128i w23 = _mm_set1_epi32(int(uint32_t(uint16_t(weights[2])) | uint32_t(uint16_t(weights[3])) << 16));
    const __m128i round = _mm_set1_epi32(128);
    for (size_t k = 0; k < columns; k += 8) {
        const __m128i r0 = load(rows[0] + k), r1 = load(rows[1] + k), r2 = load(rows[2] + k), r3 = load(rows[3] + k);
        // Rows are multiplied in pairs, 0 with 1 and 2 with 3, because madd combines just two
        // products per lane.
        const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(r0, r1), w01),
                                         _mm_madd_epi16(_mm_unpacklo_epi16(r2, r3), w23));
        const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(r0, r1), w01),
                                         _mm_madd_epi16(_mm_unpackhi_epi16(r2, r3), w23));
        store(out + k, _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lo, round), 8),
                                       _mm_srai_epi32(_mm_add_epi32(hi, round), 8)));
    }
}

// Eight pixels of one output channel, as int16.
struct ChannelTerms {
    // Coefficients are repeated in all four lanes: k01 for the interleaved first two rows, k2 for
    // the third row interleaved with zeros.
    __m128i k01, k2, offset;
};

inline __m128i channel(const ChannelTerms &t, __m128i c01_lo, __m128i c01_hi, __m128i c2_lo, __m128i c2_hi,
                       __m128i count)
{
    const __m128i lo = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(c01_lo, t.k01), _mm_madd_epi16(c2_lo, t.k2)), t.offset);
    const __m128i hi = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(c01_hi, t.k01), _mm_madd_epi16(c2_hi, t.k2)), t.offset);
    // Narrowing to int16 saturates first; the unsigned pack in convert then clamps to 0..255.
    return _mm_packs_epi32(_mm_sra_epi32(lo, count), _mm_sra_epi32(hi, count));
}

void convert(const int16_t *c0, const int16_t *c1, const int16_t *c2, const Conversion &conversion, uint8_t *rgb,
             size_t pixels)
{
    ChannelTerms terms[3];
    for (int n = 0; n < 3; ++n) {
        const auto &k = conversion.k[n];
        terms[n] = {_mm_set1_epi32(int(uint32_t(uint16_t(k[0])) | uint32_t(uint16_t(k[1])) << 16)),
                    _mm_set1_epi32(uint16_t(k[2])), _mm_set1_epi32(conversion.offset[n])};
    }
    const __m128i count = _mm_cvtsi32_si128(conversion.shift), zero = _mm_setzero_si128();
    // Holds one block of finished bytes per output channel until both halves are done and can be
    // interleaved.
    alignas(16) uint8_t planes[3][row_block];
    for (size_t x = 0; x < pixels; x += row_block) {
        for (size_t half = 0; half < row_block; half += 8) {
            const __m128i a = load(c0 + x + half), b = load(c1 + x + half), c = load(c2 + x + half);
            const __m128i ab_lo = _mm_unpacklo_epi16(a, b), ab_hi = _mm_unpackhi_epi16(a, b);
            const __m128i c_lo = _mm_unpacklo_epi16(c, zero), c_hi = _mm_unpackhi_epi16(c, zero);
            for (int n = 0; n < 3; ++n) {
                const __m128i v = channel(terms[n], ab_lo, ab_hi, c_lo, c_hi, count);
                // Packing v with itself puts its eight bytes in the low half, and the 64-bit store
                // writes only those, so the second half does not disturb the first.
                _mm_storel_epi64(reinterpret_cast<__m128i *>(planes[n] + half), _mm_packus_epi16(v, v));
            }
        }
        uint8_t *out = rgb + x * 3;
        // Writes 48 bytes per block, which is why pixels must be a multiple of row_block.
        for (size_t i = 0; i < row_block; ++i, out += 3) {
            out[0] = planes[0][i];
            out[1] = planes[1][i];
            out[2] = planes[2][i];
        }
    }
}

}  // namespace

const Kernels &sse2_kernels()
{
    // The AVX2 table copies its widen entry from here.
    static const Kernels k = {widen, filter, blend, mix, convert};
    return k;
}

}  // namespace sorva::sim::scaler_rows
