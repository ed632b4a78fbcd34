/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The overlay scaler's row kernels in fixed point: a plain C++ version,
// which states the arithmetic, and on x86-64 SIMD versions chosen for the
// CPU at run time.  Every version computes the same integers, so that a
// screenshot is the same on every machine.
//
// A source line holds samples as int16 in 1/64 of a level.  The filtered
// rows hold int16 in 1/2^row_shift of a level, row_shift chosen so that the
// filter's largest swing fits.  Rows are padded to whole blocks of
// row_block columns, which the kernels work through without tails.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sorva::sim::scaler_rows {

constexpr int sample_shift = 6;   // source samples: level << 6
constexpr size_t row_block = 16;  // columns per kernel step

// The colour conversion in fixed point: output level n is
//     (k[n][0] * c0 + k[n][1] * c1 + k[n][2] * c2 + offset[n]) >> shift
// saturated to 0..255, c0..c2 the three channels' rows.
struct Conversion {
    int16_t k[3][3];
    int32_t offset[3];
    int shift;
};

struct Kernels {
    // Samples of n bytes stride (1, 2 or 4) apart, from src on; reads
    // nothing past the last of them.
    void (*widen)(const uint8_t *src, unsigned stride, int16_t *out, size_t n);
    // Column k of the row: the taps (2 or 4) samples of line from
    // first[k] on, weighted by weights[k * taps..], rounded and shifted
    // down by shift.  columns is a multiple of row_block.
    void (*filter)(const int16_t *line, const int32_t *first, const int16_t *weights, unsigned taps, int shift,
                   int16_t *out, size_t columns);
    // (upper * (256 - weight) + lower * weight) / 256, rounded; columns a
    // multiple of row_block.
    void (*blend)(const int16_t *upper, const int16_t *lower, int weight, int16_t *out, size_t columns);
    // (rows[0] * weights[0] + ... + rows[3] * weights[3]) / 256, rounded
    // and saturated: four lines filtered down; columns a multiple of
    // row_block.
    void (*mix)(const int16_t *const rows[4], const int16_t weights[4], int16_t *out, size_t columns);
    // Three rows to interleaved RGB bytes; pixels a multiple of row_block.
    void (*convert)(const int16_t *c0, const int16_t *c1, const int16_t *c2, const Conversion &conversion,
                    uint8_t *rgb, size_t pixels);
};

// The fastest kernels this CPU runs.
const Kernels &kernels();

// Each version.  The plain one everywhere; the SIMD ones only in x86-64
// builds, the AVX2 one only where the CPU has AVX2.
const Kernels &scalar_kernels();
#if SORVA_SCANOUT_SIMD
const Kernels &sse2_kernels();
const Kernels &avx2_kernels();
#endif

}  // namespace sorva::sim::scaler_rows
