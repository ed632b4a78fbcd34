// SPDX-License-Identifier: LGPL-2.1-or-later
// Reads through the virtual Radeon card's register path (accessor, trap,
// machine, trace line, card model) beside the same accessor on ordinary
// memory with no trap installed (the hardware path), and the driver's
// longest waits on a faulted card: 2,000,000 polls of a lock that is never
// granted and of a hung engine, each on a fresh machine.  The last lines
// give 2,000,000 polled reads with the trace kept beside the card model
// alone, the trace alone and a raw volatile loop, from the medians of
// interleaved repetitions (the goal: at most 25 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "hwaccess/mmio.h"
#include "sim/cards/radeon/radeon_card.h"
#include "sim/machine.h"
#include "sim/presets/presets.h"
#include "sim/trace.h"

namespace {

using namespace sorva::sim;

constexpr uint32_t kRbbmStatus = 0x0E40;
constexpr uint32_t kLoadControl = 0x0410;
constexpr uint32_t kPollReads = 2000000;
constexpr uint32_t kReadsPerIteration = 256;
// The trace keeps every line; clear it now and then so that memory stays flat.
constexpr uint32_t kClearEvery = 1 << 16;

struct AttachedRadeon {
    explicit AttachedRadeon(const std::vector<std::string> &overrides)
        : machine(build_preset("sim:radeon", parse_overrides(overrides)))
    {
        machine.attach(Road::direct);
        for (const Region &region : machine.address_space().regions())
            if (region.kind == RegionKind::register_window)
                base = reinterpret_cast<volatile void *>(region.linear);
    }

    Machine machine;
    volatile void *base = nullptr;
};

void BM_hardware_path_read32(benchmark::State &state)
{
    static std::vector<uint32_t> memory(0x10000 / 4, 0);
    volatile void *base = memory.data();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < kReadsPerIteration; i++)
            sum += mmio_read32(base, kRbbmStatus);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kReadsPerIteration);
}

void BM_virtual_card_read32(benchmark::State &state)
{
    AttachedRadeon radeon({});
    uint32_t since_clear = 0;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < kReadsPerIteration; i++)
            sum += mmio_read32(radeon.base, kRbbmStatus);
        benchmark::DoNotOptimize(sum);
        since_clear += kReadsPerIteration;
        if (since_clear >= kClearEvery) {
            radeon.machine.trace().clear();
            since_clear = 0;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kReadsPerIteration);
}

// Reads of the engine status straight from the card model: no trap, no
// trace record.
uint32_t model_reads(CardModel &card, uint32_t reads)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < reads; i++)
        sum += card.read(kRbbmStatus, 32);
    return sum;
}

// The card model alone, without the trap and the trace line.
void BM_virtual_card_model_read(benchmark::State &state)
{
    AttachedRadeon radeon({});
    CardModel &card = radeon.machine.card(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(model_reads(card, kReadsPerIteration));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kReadsPerIteration);
}

// One whole bounded wait as the driver polls it, trace kept, on a machine
// built for it (not timed).
void full_poll(benchmark::State &state, const char *fault, uint32_t offset, uint32_t done_mask,
               bool request_lock)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto radeon = std::make_unique<AttachedRadeon>(std::vector<std::string>{"--fault", fault});
        state.ResumeTiming();
        if (request_lock)
            mmio_write32(radeon->base, kLoadControl, 1);
        uint32_t reads = 0;
        while (reads < kPollReads && (mmio_read32(radeon->base, offset) & done_mask) == 0)
            ++reads;
        benchmark::DoNotOptimize(reads);
        state.PauseTiming();
        radeon.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPollReads);
}

void BM_full_poll_lock_never_granted(benchmark::State &state)
{
    full_poll(state, "lock-never-granted", kLoadControl, 0x8, true);
}

void BM_full_poll_engine_hung(benchmark::State &state)
{
    full_poll(state, "engine-hung", kRbbmStatus, 0x7F, false);
}

// 2,000,000 polls of the status register of an idle card, every one kept
// in the trace, on a fresh machine.
void BM_poll_2M_trace_kept(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto radeon = std::make_unique<AttachedRadeon>(std::vector<std::string>{});
        state.ResumeTiming();
        uint32_t sum = 0;
        for (uint32_t i = 0; i < kPollReads; i++)
            sum += mmio_read32(radeon->base, kRbbmStatus);
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        if (radeon->machine.trace().size() != kPollReads)
            state.SkipWithError("the trace lost reads");
        radeon.reset();
        state.ResumeTiming();
    }
}

void BM_model_2M_reads(benchmark::State &state)
{
    AttachedRadeon radeon({});
    CardModel &card = radeon.machine.card(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(model_reads(card, kPollReads));
}

// The trace's own part: the records of 2,000,000 reads of one value.
void BM_trace_2M_reads(benchmark::State &state)
{
    for (auto _ : state) {
        Trace trace;
        for (uint32_t i = 0; i < kPollReads; i++) {
            trace.begin_access();
            trace.end_access(AccessKind::read, 32, kRbbmStatus, 0x80000000);
        }
        benchmark::DoNotOptimize(trace.size());
    }
}

void BM_raw_volatile_2M_reads(benchmark::State &state)
{
    static std::vector<uint32_t> memory(0x10000 / 4, 0);
    const volatile uint32_t *status = memory.data() + kRbbmStatus / 4;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < kPollReads; i++)
            sum += *status;
        benchmark::DoNotOptimize(sum);
    }
}

void print_ratios(const bench::MedianReporter &report)
{
    const double polled = report.median("BM_poll_2M_trace_kept"), raw = report.median("BM_raw_volatile_2M_reads");
    if (polled == 0 || raw == 0)
        return;
    std::printf("2,000,000 polled reads, trace kept: %.2f ms (goal: at most 25 ms)\n", polled);
    std::printf("  card model alone %.2f ms, trace alone %.2f ms, raw volatile loop %.2f ms\n",
                report.median("BM_model_2M_reads"), report.median("BM_trace_2M_reads"), raw);
    std::printf("polled reads / raw volatile loop = %.1f\n", polled / raw);
}

BENCHMARK(BM_hardware_path_read32);
BENCHMARK(BM_virtual_card_read32);
BENCHMARK(BM_virtual_card_model_read);
BENCHMARK(BM_full_poll_lock_never_granted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_full_poll_engine_hung)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_poll_2M_trace_kept)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_model_2M_reads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_trace_2M_reads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_raw_volatile_2M_reads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::MedianReporter reporter;
    bench::run_interleaved(argc, argv, reporter);
    print_ratios(reporter);
    return 0;
}
