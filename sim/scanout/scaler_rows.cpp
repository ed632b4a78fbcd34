// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/scanout/scaler_rows.h"

namespace sorva::sim::scaler_rows {

// Hands out one table of row kernels; a SIMD build tests the CPU for AVX2 once, on the first call.
const Kernels &kernels()
{
#if SORVA_SCANOUT_SIMD
    static const Kernels &chosen = __builtin_cpu_supports("avx2") ? avx2_kernels() : sse2_kernels();
    return chosen;
#else
    return scalar_kernels();
#endif
}

}  // namespace sorva::sim::scaler_rows
