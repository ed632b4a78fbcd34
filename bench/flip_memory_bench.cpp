// SPDX-License-Identifier: LGPL-2.1-or-later
// Resident memory of a long playback on a virtual machine: 1,000,000 frames
// flipped as `sorvactl play --play` does (a line of pixels into the buffer
// not on screen, then select it), on sim:radeon and sim:nvidia, with the
// machine keeping no trace as sorvactl's does without --trace, and, for
// comparison, keeping every line in memory.  The counters give the resident
// set after the first thousand frames and at the end, and the growth
// between them (the goal without a trace: at most 5 MB).
#include <benchmark/benchmark.h>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "sim/machine.h"
#include "sim/presets/presets.h"
#include "tests/support/playback_request.h"

namespace {

using namespace sorva::sim;

constexpr int64_t kFrames = 1000000;
constexpr int64_t kFirstFrames = 1000;

// Resident set size in bytes, from /proc/self/statm.
double resident_bytes()
{
    long pages = 0, resident = 0;
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

enum class Keeping { nothing, memory };

void flips(benchmark::State &state, const char *preset, Keeping keeping)
{
    Machine machine{build_preset(preset, {})};
    if (keeping == Keeping::nothing)
        machine.keep_no_trace();
    machine.attach(Road::direct);
    svlSetLogHandler(nullptr, nullptr);
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    sorva_playback_s play = playback_request(SORVA_FOURCC_YUY2, 320, 240, 0, 0, 640, 480, 2);
    if (!ctx || svlConfigPlayback(ctx, &play) != 0 || svlPlaybackOn(ctx) != 0) {
        state.SkipWithError("the playback does not start");
        if (ctx)
            svlClose(ctx);
        machine.detach();
        return;
    }
    double first = 0, last = 0;
    for (auto _ : state) {
        for (int64_t frame = 0; frame < kFrames; ++frame) {
            const unsigned hidden = unsigned(frame + 1) % 2;
            std::memset(static_cast<uint8_t *>(play.dga_addr) + play.offsets[hidden], int(frame & 0xFF),
                        play.src.w * 2);
            if (svlPlaybackFrameSelect(ctx, hidden) != 0) {
                state.SkipWithError("a frame select failed");
                break;
            }
            if (frame + 1 == kFirstFrames)
                first = resident_bytes();
        }
        last = resident_bytes();
    }
    svlPlaybackOff(ctx);
    svlClose(ctx);
    machine.detach();
    svlSetLogHandler(svlLogToStdout, nullptr);
    state.counters["rss_1k_frames_MB"] = first / 1e6;
    state.counters["rss_end_MB"] = last / 1e6;
    state.counters["growth_MB"] = (last - first) / 1e6;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
}

void BM_radeon_flips_without_trace(benchmark::State &state) { flips(state, "sim:radeon", Keeping::nothing); }
void BM_nvidia_flips_without_trace(benchmark::State &state) { flips(state, "sim:nvidia", Keeping::nothing); }
void BM_radeon_flips_trace_in_memory(benchmark::State &state) { flips(state, "sim:radeon", Keeping::memory); }
void BM_nvidia_flips_trace_in_memory(benchmark::State &state) { flips(state, "sim:nvidia", Keeping::memory); }

BENCHMARK(BM_radeon_flips_without_trace)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_nvidia_flips_without_trace)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_radeon_flips_trace_in_memory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_nvidia_flips_trace_in_memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
