/*
 * Picks the AVX2 or SSE2 row kernels once, at the first call.
 */
#include "sim/scanout/scaler_rows.h"

namespace sorva::sim::scaler_rows {

const Kernels &kernels()
{
    static const Kernels &chosen = __builtin_cpu_supports("avx2") ? avx2_kernels() : sse2_kernels();
    return chosen;
}

}  // namespace sorva::sim::scaler_rows
