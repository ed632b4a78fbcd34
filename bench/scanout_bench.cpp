// The scanout against libswscale on the same work: a 1280x720 YUY2 frame
// scaled to a 1920x1080 screen and converted to RGB.  The compositor runs
// its four-tap horizontal filter (libswscale: bilinear) and composes the
// whole screen, desktop included; one core each.  The last line gives the
// ratio of the two times (the goal: at most 1.0).
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <sorva/fourcc.h>

#include "sim/scanout/compositor.h"
#include "sim/scanout/desktop_painter.h"
#include "sim/scanout/frame_pictures.h"

namespace {

using namespace sorva::sim;

constexpr unsigned src_w = 1280, src_h = 720, dst_w = 1920, dst_h = 1080;
constexpr uint32_t frame_at = 16u << 20;

struct Workload {
    std::vector<uint8_t> memory = std::vector<uint8_t>(32u << 20);
    ScreenState screen;

    Workload()
    {
        MemorySpan vram{memory.data(), memory.size()};
        screen.desktop = {dst_w, dst_h, 32, 0, dst_w * 4};
        paint_desktop(screen.desktop, vram);
        FrameLayout frame{SORVA_FOURCC_YUY2, src_w, src_h, {frame_at, 0, 0}, {src_w * 2, 0, 0}};
        store_frame(frame, colour_bars(src_w, src_h, 1), vram);

        OverlayView &o = screen.overlay;
        o.on = true;
        o.fourcc = SORVA_FOURCC_YUY2;
        o.width = dst_w;
        o.height = dst_h;
        OverlayPlane &p = o.planes[0];
        p.address = frame_at;
        p.pitch = src_w * 2;
        p.h_inc = src_w * 0x10000 / dst_w;
        p.v_inc = src_h * 0x10000 / dst_h;
        p.last_pixel = src_w - 1;
        p.lines = src_h;
        // Catmull-Rom weights at 16 phases.
        for (int phase = 0; phase < 16; ++phase) {
            const float t = float(phase) / 16;
            o.four_tap_weights.push_back({(-t * t * t + 2 * t * t - t) / 2, (3 * t * t * t - 5 * t * t + 2) / 2,
                                          (-3 * t * t * t + 4 * t * t + t) / 2, (t * t * t - t * t) / 2});
        }
        const float k = 1.164f / 255, off = -16 * k;
        o.yuv_to_rgb = {{{k, 0, 1.596f / 255, off - 128 * 1.596f / 255},
                         {k, -0.392f / 255, -0.813f / 255, off + 128 * (0.392f + 0.813f) / 255},
                         {k, 2.017f / 255, 0, off - 128 * 2.017f / 255}}};
    }
};

void BM_ScanoutFourTap(benchmark::State &state)
{
    Workload w;
    MemorySpan vram{w.memory.data(), w.memory.size()};
    for (auto _ : state) {
        RgbImage image = compose(w.screen, vram);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(BM_ScanoutFourTap)->Unit(benchmark::kMillisecond);

void BM_SwscaleBilinear(benchmark::State &state)
{
    Workload w;
    SwsContext *sws = sws_getContext(src_w, src_h, AV_PIX_FMT_YUYV422, dst_w, dst_h, AV_PIX_FMT_RGB24, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    if (!sws) {
        state.SkipWithError("libswscale has no such conversion");
        return;
    }
    std::vector<uint8_t> out(size_t{dst_w} * dst_h * 3);
    const uint8_t *src[1] = {w.memory.data() + frame_at};
    const int src_stride[1] = {int(src_w * 2)};
    uint8_t *dst[1] = {out.data()};
    const int dst_stride[1] = {int(dst_w * 3)};
    for (auto _ : state) {
        sws_scale(sws, src, src_stride, 0, int(src_h), dst, dst_stride);
        benchmark::DoNotOptimize(out.data());
    }
    sws_freeContext(sws);
}
BENCHMARK(BM_SwscaleBilinear)->Unit(benchmark::kMillisecond);

// Prints the runs as usual and, at the end, the ratio of the two.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto scanout = times_.find("BM_ScanoutFourTap"), swscale = times_.find("BM_SwscaleBilinear");
        if (scanout != times_.end() && swscale != times_.end() && swscale->second > 0)
            std::printf("scanout / libswscale = %.2f\n", scanout->second / swscale->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
