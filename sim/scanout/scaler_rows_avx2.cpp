// SPDX-License-Identifier: LGPL-2.1-or-later
// The row kernels for CPUs with AVX2: sixteen int16 lanes, the same
// integers as the SSE2 kernels.  This file alone is compiled for AVX2; it
// uses no inline code of other headers, which the linker could otherwise
// share with code that runs on every CPU.
#include <immintrin.h>

#include <cstring>

#include "sim/scanout/scaler_rows.h"

namespace sorva::sim::scaler_rows {

namespace {

// Filters, blends, mixes and converts rows sixteen columns per step, and gathers these kernels in
// the table that avx2_kernels() returns, with widen borrowed from the SSE2 table. Most steps pair
// samples with weights in int16 lanes, add the products in int32 lanes, then round, shift and
// narrow with saturation. The unpack, hadd and pack instructions work in each 128-bit half
// separately, so a result either comes back in column order because unpack and pack cancel out, or
// needs a permute. Column counts must be multiples of 16, since no kernel here has a tail loop.
inline __m256i load(const int16_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

inline void store(int16_t *p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
}

// T sets how many neighbouring samples are fetched at once: long long takes four, int takes two.
// The memcpy is needed because a column's first sample may sit at an address not aligned for T.
template <typename T>
inline T load_unaligned(const int16_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Eight columns' sums in the order [0 1 4 5 | 2 3 6 7].
inline __m256i four_tap_sums(const int16_t *line, const int32_t *f, const int16_t *w)
{
    // The set intrinsic takes its highest element first, so a holds columns 0 and 1 in the low
    // half and 2 and 3 in the high half.
    const __m256i a = _mm256_set_epi64x(load_unaligned<long long>(line + f[3]), load_unaligned<long long>(line + f[2]),
                                        load_unaligned<long long>(line + f[1]), load_unaligned<long long>(line + f[0]));
    const __m256i b = _mm256_set_epi64x(load_unaligned<long long>(line + f[7]), load_unaligned<long long>(line + f[6]),
                                        load_unaligned<long long>(line + f[5]), load_unaligned<long long>(line + f[4]));
    // Each madd leaves two partial sums per column, which hadd then joins. Sixteen weights serve
    // four columns, hence w + 16 for columns 4 to 7.
    return _mm256_hadd_epi32(_mm256_madd_epi16(a, load(w)), _mm256_madd_epi16(b, load(w + 16)));
}

// Eight columns' sums in order.
inline __m256i two_tap_sums(const int16_t *line, const int32_t *f, const int16_t *w)
{
    const __m256i a = _mm256_set_epi32(load_unaligned<int>(line + f[7]), load_unaligned<int>(line + f[6]),
                                       load_unaligned<int>(line + f[5]), load_unaligned<int>(line + f[4]),
                                       load_unaligned<int>(line + f[3]), load_unaligned<int>(line + f[2]),
                                       load_unaligned<int>(line + f[1]), load_unaligned<int>(line + f[0]));
    // With two taps one madd already gives the whole sum of a column, so no hadd disturbs the
    // order.
    return _mm256_madd_epi16(a, load(w));
}

void filter(const int16_t *line, const int32_t *first, const int16_t *weights, unsigned taps, int shift,
            int16_t *out, size_t columns)
{
    // Half of the divisor, so that the shift rounds to nearest; a shift of 0 gives 0 and leaves
    // the sum alone.
    const __m256i round = _mm256_set1_epi32((1 << shift) >> 1);
    const __m128i count = _mm_cvtsi32_si128(shift);
    const auto shifted = [&](__m256i sums) { return _mm256_sra_epi32(_mm256_add_epi32(sums, round), count); };
    if (taps == 4) {
        // packs of [0 1 4 5 | 2 3 6 7] and [8 9 12 13 | 10 11 14 15] holds
        // the column pairs 01 45 89 1213 | 23 67 1011 1415.
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        for (size_t k = 0; k < columns; k += 16) {
            const __m256i lo = shifted(four_tap_sums(line, first + k, weights + k * 4));
            // Eight columns of four weights each lie before this half, hence 32.
            const __m256i hi = shifted(four_tap_sums(line, first + k + 8, weights + k * 4 + 32));
            store(out + k, _mm256_permutevar8x32_epi32(_mm256_packs_epi32(lo, hi), order));
        }
        return;
    }
    // Every taps value other than 4 is handled as 2.
    for (size_t k = 0; k < columns; k += 16) {
        const __m256i lo = shifted(two_tap_sums(line, first + k, weights + k * 2));
        const __m256i hi = shifted(two_tap_sums(line, first + k + 8, weights + k * 2 + 16));
        // The pack leaves columns 0-3, 8-11, 4-7, 12-15; exchanging the two middle quarters
        // restores the order.
        store(out + k, _mm256_permute4x64_epi64(_mm256_packs_epi32(lo, hi), _MM_SHUFFLE(3, 1, 2, 0)));
    }
}

void blend(const int16_t *upper, const int16_t *lower, int weight, int16_t *out, size_t columns)
{
    // Both weights share one int32, the upper row's in the low half, matching the u, l pairs that
    // unpack makes. This needs weight within 0..256, as a negative half would spill into the
    // other. With weight 64, samples 100 and 200 give (100 * 192 + 200 * 64 + 128) >> 8 = 125.
    const __m256i w = _mm256_set1_epi32(int(uint32_t(256 - weight) | uint32_t(weight) << 16));
    const __m256i round = _mm256_set1_epi32(128);
    for (size_t k = 0; k < columns; k += 16) {
        const __m256i u = load(upper + k), l = load(lower + k);
        const __m256i lo = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(u, l), w), round), 8);
        const __m256i hi = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(u, l), w), round), 8);
        // Unpack and pack split and rejoin the same 128-bit halves, so no permute is needed.
        store(out + k, _mm256_packs_epi32(lo, hi));
    }
}

void mix(const int16_t *const rows[4], const int16_t weights[4], int16_t *out, size_t columns)
{
    // The cast to uint16_t keeps the sign bits of a negative weight from overwriting its neighbour
    // in the upper half.
    const __m256i w01 = _mm256_set1_epi32(int(uint32_t(uint16_t(weights[0])) | uint32_t(uint16_t(weights[1])) << 16));
    const __m256i w23 = _mm256_set1_epi32(int(uint32_t(uint16_t(weights[2])) | uint32_t(uint16_t(weights[3])) << 16));
    const __m256i round = _mm256_set1_epi32(128);
    for (size_t k = 0; k < columns; k += 16) {
        const __m256i r0 = load(rows[0] + k), r1 = load(rows[1] + k), r2 = load(rows[2] + k), r3 = load(rows[3] + k);
        const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(r0, r1), w01),
                                            _mm256_madd_epi16(_mm256_unpacklo_epi16(r2, r3), w23));
        const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(r0, r1), w01),
                                            _mm256_madd_epi16(_mm256_unpackhi_epi16(r2, r3), w23));
        // Rounding comes after all four products are added, so it happens once per column; the
        // pack saturates sums that leave the int16 range.
        store(out + k, _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, round), 8),
                                          _mm256_srai_epi32(_mm256_add_epi32(hi, round), 8)));
    }
}

struct ChannelTerms {
    // Each int32 lane of k01 holds the first two coefficients; k2 holds the third with a zero
    // above it, to meet samples paired with zero.
    __m256i k01, k2, offset;
};

// Takes samples already interleaved, so that the three output channels share one set of unpacks.
// The offset is added before the shift and so counts in units of the unshifted sum.
inline __m256i channel(const ChannelTerms &t, __m256i c01_lo, __m256i c01_hi, __m256i c2_lo, __m256i c2_hi,
                       __m128i count)
{
    const __m256i lo =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(c01_lo, t.k01), _mm256_madd_epi16(c2_lo, t.k2)), t.offset);
    const __m256i hi =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(c01_hi, t.k01), _mm256_madd_epi16(c2_hi, t.k2)), t.offset);
    return _mm256_packs_epi32(_mm256_sra_epi32(lo, count), _mm256_sra_epi32(hi, count));
}

// pshufb masks that interleave 16 red, green and blue bytes into three
// vectors of RGB triples: masks.m[vector][channel].
struct InterleaveMasks {
    int8_t m[3][3][16];
};

constexpr InterleaveMasks interleave_masks()
{
    InterleaveMasks s{};
    for (int v = 0; v < 3; ++v)
        for (int c = 0; c < 3; ++c)
            for (int b = 0; b < 16; ++b) {
                // j is the byte's place in the 48-byte block, so j % 3 is its channel and j / 3
                // its pixel. Byte 0 of vector 1 has j = 16: green of pixel 5. Other channels get
                // -128, whose top bit makes pshufb write zero.
                const int j = 16 * v + b;
                s.m[v][c][b] = int8_t(j % 3 == c ? j / 3 : -128);
            }
    return s;
}

// Being constexpr, the table is built at compile time and no initialiser runs at program start.
constexpr InterleaveMasks masks = interleave_masks();

void convert(const int16_t *c0, const int16_t *c1, const int16_t *c2, const Conversion &conversion, uint8_t *rgb,
             size_t pixels)
{
    ChannelTerms terms[3];
    for (int n = 0; n < 3; ++n) {
        const auto &k = conversion.k[n];
        terms[n] = {_mm256_set1_epi32(int(uint32_t(uint16_t(k[0])) | uint32_t(uint16_t(k[1])) << 16)),
                    _mm256_set1_epi32(uint16_t(k[2])), _mm256_set1_epi32(conversion.offset[n])};
    }
    __m128i shuffle[3][3];
    for (int v = 0; v < 3; ++v)
        for (int c = 0; c < 3; ++c)
            shuffle[v][c] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(masks.m[v][c]));
    const __m128i count = _mm_cvtsi32_si128(conversion.shift);
    const __m256i zero = _mm256_setzero_si256();
    for (size_t x = 0; x < pixels; x += row_block) {
        const __m256i a = load(c0 + x), b = load(c1 + x), c = load(c2 + x);
        const __m256i ab_lo = _mm256_unpacklo_epi16(a, b), ab_hi = _mm256_unpackhi_epi16(a, b);
        // Pairing c with zero lets madd serve as a widening multiply by the third coefficient
        // alone.
        const __m256i c_lo = _mm256_unpacklo_epi16(c, zero), c_hi = _mm256_unpackhi_epi16(c, zero);
        const __m256i red = channel(terms[0], ab_lo, ab_hi, c_lo, c_hi, count);
        const __m256i green = channel(terms[1], ab_lo, ab_hi, c_lo, c_hi, count);
        const __m256i blue = channel(terms[2], ab_lo, ab_hi, c_lo, c_hi, count);
        // packus interleaves the lanes: [r0-7 g0-7 | r8-15 g8-15].
        const __m256i rg = _mm256_permute4x64_epi64(_mm256_packus_epi16(red, green), _MM_SHUFFLE(3, 1, 2, 0));
        // Blue is packed with itself only to fill the second operand; the low half is all that is
        // used.
        const __m256i bb = _mm256_permute4x64_epi64(_mm256_packus_epi16(blue, blue), _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i r = _mm256_castsi256_si128(rg), g = _mm256_extracti128_si256(rg, 1);
        const __m128i bl = _mm256_castsi256_si128(bb);
        for (int v = 0; v < 3; ++v) {
            // For each output byte just one of the three masks selects a source and the others
            // give zero, so OR merges them.
            const __m128i triples = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(r, shuffle[v][0]),
                                                              _mm_shuffle_epi8(g, shuffle[v][1])),
                                                 _mm_shuffle_epi8(bl, shuffle[v][2]));
            // Three stores of 16 bytes make exactly the 48 bytes of sixteen pixels.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(rgb + x * 3 + 16 * size_t(v)), triples);
        }
    }
}

}  // namespace

const Kernels &avx2_kernels()
{
    // Built on the first call and kept for the whole run, so callers may hold on to the reference.
    static const Kernels k = {sse2_kernels().widen, filter, blend, mix, convert};
    return k;
}

}  // namespace sorva::sim::scaler_rows
