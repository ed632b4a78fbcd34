// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvasink against fakesink in the same run: frames per second of
// videotestsrc into each, YUY2 at 720p and 1080p, unsynchronised, with no
// screenshots, on a virtual Radeon 9800 with a 1920x1200 desktop, from
// PLAYING on.  The
// sink's cost beyond fakesink's is its copy into video memory plus the
// driver's frame flip through the virtual card's traced register path;
// with one buffer the driver flips nothing.  The last lines give, per
// size, the fps ratio and that extra cost per frame in copies of one frame
// (memcpy of the same bytes; the copy's goal: at most 1.0).  A last run
// follows resident memory over a million frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gst/gst.h>

namespace {

constexpr int frames_per_run = 240;

std::string source(int width, int height)
{
    return "videotestsrc pattern=black num-buffers=" + std::to_string(frames_per_run) +
           " ! video/x-raw,format=YUY2,width=" + std::to_string(width) + ",height=" + std::to_string(height);
}

// Seconds from PLAYING to EOS, the sink opened and prerolled before (the
// virtual machine's start-up is not the sink's per-frame cost); negative
// when the pipeline fails.
double run_seconds(const std::string &description)
{
    GstElement *pipeline = gst_parse_launch(description.c_str(), nullptr);
    if (pipeline == nullptr)
        return -1;
    GstBus *bus = gst_element_get_bus(pipeline);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    gst_element_get_state(pipeline, nullptr, nullptr, 60 * GST_SECOND);
    const auto start = std::chrono::steady_clock::now();
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstMessage *end = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ok = end != nullptr && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end != nullptr)
        gst_message_unref(end);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    return ok ? seconds : -1;
}

void report_fps(benchmark::State &state, const std::string &description)
{
    double total = 0;
    for (auto _ : state) {
        const double seconds = run_seconds(description);
        if (seconds < 0) {
            state.SkipWithError(("failed: " + description).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["fps"] = double(frames_per_run) * double(state.iterations()) / total;
}

void BM_Fakesink(benchmark::State &state)
{
    report_fps(state, source(int(state.range(0)), int(state.range(1))) + " ! fakesink sync=false");
}

const std::string sorvasink = " ! sorvasink sync=false machine=\"sim:radeon9800 --mode 1920x1200x32\"";

void BM_Sorvasink(benchmark::State &state)
{
    report_fps(state, source(int(state.range(0)), int(state.range(1))) + sorvasink);
}

// One frame buffer: the driver flips nothing, what is left is the copy.
void BM_SorvasinkOneBuffer(benchmark::State &state)
{
    report_fps(state, source(int(state.range(0)), int(state.range(1))) + sorvasink + " buffers=1");
}

// One frame's bytes copied once, for scale.
void BM_FrameCopy(benchmark::State &state)
{
    const size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * 2;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// Resident memory of this process in KiB (VmRSS), 0 when unknown.
long resident_kib()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    long kib = 0;
    for (char line[256]; std::fgets(line, sizeof line, status) != nullptr;)
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

// Resident memory over a long run of small frames into sorvasink with
// flips and no trace asked for: sampled every 100,000 frames at the sink's
// pad, the growth counted from the second sample on.  Flat means the per-frame path keeps
// nothing (the sink drops the virtual machine's trace when none is asked
// for).
void BM_SorvasinkResidentMemory(benchmark::State &state)
{
    const auto frames = static_cast<long>(state.range(0));
    constexpr long every = 100000;
    struct Samples {
        long frames = 0;
        std::vector<long> kib;
    };
    for (auto _ : state) {
        Samples samples;
        GstElement *pipeline = gst_parse_launch(
            ("videotestsrc pattern=black num-buffers=" + std::to_string(frames) +
             " ! video/x-raw,format=YUY2,width=64,height=48 ! sorvasink name=sink sync=false machine=sim:radeon")
                .c_str(),
            nullptr);
        GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
        GstPad *pad = gst_element_get_static_pad(sink, "sink");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER,
                          +[](GstPad *, GstPadProbeInfo *, gpointer data) {
                              auto *s = static_cast<Samples *>(data);
                              if (s->frames++ % every == 0)
                                  s->kib.push_back(resident_kib());
                              return GST_PAD_PROBE_OK;
                          },
                          &samples, nullptr);
        GstBus *bus = gst_element_get_bus(pipeline);
        const auto start = std::chrono::steady_clock::now();
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        GstMessage *end = gst_bus_timed_pop_filtered(bus, 3600 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        const bool ok = end != nullptr && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
        if (end != nullptr)
            gst_message_unref(end);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(bus);
        gst_object_unref(pad);
        gst_object_unref(sink);
        gst_object_unref(pipeline);
        if (!ok || samples.kib.size() < 3) {
            state.SkipWithError("the long run failed");
            return;
        }
        // The first 100,000 frames warm the pools and caches up.
        const long warm = samples.kib[1];
        state.counters["rss_at_first_frame_MiB"] = double(samples.kib.front()) / 1024;
        state.counters["rss_warm_MiB"] = double(warm) / 1024;
        state.counters["rss_last_MiB"] = double(samples.kib.back()) / 1024;
        state.counters["growth_KiB_per_100k_frames"] =
            double(samples.kib.back() - warm) / double(samples.kib.size() - 2);
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({1280, 720})->Args({1920, 1080});
}

BENCHMARK(BM_Fakesink)->Apply(sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Sorvasink)->Apply(sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SorvasinkOneBuffer)->Apply(sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FrameCopy)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SorvasinkResidentMemory)->Arg(1000000)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Prints the runs as usual and, at the end, per size: sorvasink's fps over
// fakesink's, and its extra time per frame in frame copies.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char *size : {"1280/720", "1920/1080"}) {
            const std::string suffix = std::string("/") + size;
            const double fake = seconds_["BM_Fakesink" + suffix + "/iterations:5/manual_time"];
            const double sorva = seconds_["BM_Sorvasink" + suffix + "/iterations:5/manual_time"];
            const double one = seconds_["BM_SorvasinkOneBuffer" + suffix + "/iterations:5/manual_time"];
            const double copy = seconds_["BM_FrameCopy" + suffix];
            if (fake <= 0 || sorva <= 0 || one <= 0 || copy <= 0)
                continue;
            std::printf("%s: sorvasink fps / fakesink fps = %.2f; extra time per frame = %.2f frame copies "
                        "(%.2f with one buffer, no flip)\n",
                        size, fake / sorva, (sorva - fake) / frames_per_run / copy,
                        (one - fake) / frames_per_run / copy);
        }
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char **argv)
{
    // The plugin of this build, with a registry of its own.
    g_setenv("GST_PLUGIN_PATH", SORVA_GST_PLUGIN_DIR, TRUE);
    g_setenv("GST_REGISTRY", SORVA_GST_REGISTRY, TRUE);
    gst_init(&argc, &argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
