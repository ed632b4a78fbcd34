// SPDX-License-Identifier: LGPL-2.1-or-later
// Register accessors on ordinary memory with no trap window installed (the
// hardware path) against plain volatile accesses of the same width.
//
// Two access patterns: independent accesses walking a window (throughput,
// the worst case for the trap check) and a chain where each read picks the
// next offset (latency, like polling a status register and acting on it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "hwaccess/mmio.h"

namespace {

constexpr uint32_t kWindowBytes = 64 * 1024;
constexpr uint32_t kAccessesPerIteration = 256;
constexpr uint32_t kStride = 4 * 37; // walk the window, not one cache line

// Zero-filled, so a chained read adds nothing but still orders the next one.
volatile void *window()
{
    static std::vector<uint32_t> memory(kWindowBytes / 4, 0);
    return memory.data();
}

struct Accessor {
    static uint32_t read32(const volatile void *base, uint32_t offset) { return mmio_read32(base, offset); }
    static void write32(volatile void *base, uint32_t offset, uint32_t value) { mmio_write32(base, offset, value); }
};

struct RawVolatile {
    static uint32_t read32(const volatile void *base, uint32_t offset)
    {
        return *reinterpret_cast<const volatile uint32_t *>(reinterpret_cast<uintptr_t>(base) + offset);
    }
    static void write32(volatile void *base, uint32_t offset, uint32_t value)
    {
        *reinterpret_cast<volatile uint32_t *>(reinterpret_cast<uintptr_t>(base) + offset) = value;
    }
};

uint32_t next_offset(uint32_t offset)
{
    return (offset + kStride) % kWindowBytes;
}

template <typename Access> void BM_read32(benchmark::State &state)
{
    volatile void *base = window();
    for (auto _ : state) {
        uint32_t offset = 0, sum = 0;
        for (uint32_t i = 0; i < kAccessesPerIteration; i++) {
            sum += Access::read32(base, offset);
            offset = next_offset(offset);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAccessesPerIteration);
}

template <typename Access> void BM_read32_chained(benchmark::State &state)
{
    volatile void *base = window();
    for (auto _ : state) {
        uint32_t offset = 0;
        for (uint32_t i = 0; i < kAccessesPerIteration; i++)
            offset = next_offset(offset + Access::read32(base, offset));
        benchmark::DoNotOptimize(offset);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAccessesPerIteration);
}

template <typename Access> void BM_write32(benchmark::State &state)
{
    volatile void *base = window();
    for (auto _ : state) {
        uint32_t offset = 0;
        for (uint32_t i = 0; i < kAccessesPerIteration; i++) {
            Access::write32(base, offset, 0);
            offset = next_offset(offset);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAccessesPerIteration);
}

BENCHMARK_TEMPLATE(BM_read32, RawVolatile);
BENCHMARK_TEMPLATE(BM_read32, Accessor);
BENCHMARK_TEMPLATE(BM_read32_chained, RawVolatile);
BENCHMARK_TEMPLATE(BM_read32_chained, Accessor);
BENCHMARK_TEMPLATE(BM_write32, RawVolatile);
BENCHMARK_TEMPLATE(BM_write32, Accessor);

} // namespace

BENCHMARK_MAIN();
