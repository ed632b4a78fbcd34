// SPDX-License-Identifier: LGPL-2.1-or-later
// The session fuzzer's rate on the inputs that cost it most: every virtual
// machine with every fault knob, a session of open, playback on and off,
// close and a second open.  Its report goes to standard error.  Run it in the Clang build, whose sanitizers the
// fuzzer runs under; items_per_second is inputs a second.  FaultFree is the
// same sessions without a knob.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>
#include <vector>

#include "sim/overrides.h"
#include "sim/presets/presets.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// The target reads a preset, the road and overrides, a fault choice (1 to
// the number of knobs names one), then one call a byte: 0 opens, 5 starts
// playback, 6 stops it, 1 closes.
std::vector<std::vector<uint8_t>> inputs(bool faulted)
{
    const size_t knobs = sorva::sim::card_fault_knobs().size() + sorva::sim::host_fault_knobs().size();
    std::vector<std::vector<uint8_t>> all;
    for (size_t preset = 0; preset < sorva::sim::presets().size(); preset++)
        for (uint8_t road : {uint8_t{0x00}, uint8_t{0x80}})
            for (size_t knob = 1; knob <= (faulted ? knobs : 1); knob++)
                all.push_back({static_cast<uint8_t>(preset), road, static_cast<uint8_t>(faulted ? knob : 0), 0, 5,
                               6, 1, 0, 1});
    return all;
}

void run(benchmark::State &state, bool faulted)
{
    const auto cases = inputs(faulted);
    for (auto _ : state)
        for (const auto &input : cases)
            LLVMFuzzerTestOneInput(input.data(), input.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cases.size()));
    state.counters["inputs"] = static_cast<double>(cases.size());
}

void BM_Faulted(benchmark::State &state) { run(state, true); }
void BM_FaultFree(benchmark::State &state) { run(state, false); }

}  // namespace

BENCHMARK(BM_Faulted)->Unit(benchmark::kSecond)->MinTime(5);
BENCHMARK(BM_FaultFree)->Unit(benchmark::kMillisecond)->MinTime(2);

// The target sends standard output to /dev/null (the drivers' progress
// lines), so the report goes to standard error.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    LLVMFuzzerInitialize(&argc, &argv);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
