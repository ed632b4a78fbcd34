// SPDX-License-Identifier: LGPL-2.1-or-later
// The scanout against libswscale on the same work: a 1280x720 YUY2 frame
// scaled to a 1920x1080 screen and converted to RGB.  The compositor runs
// its four-tap horizontal filter with chroma at full width and composes the
// whole screen, desktop included; one core each.  libswscale runs three
// ways: plain bilinear (less work), bilinear with full-width chroma (the
// same chroma work) and bicubic with it (the same filter work); a fourth
// line gives the bound of memory alone.  The last lines are the ratios of
// the medians.
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <sorva/fourcc.h>

#include "bench/median_reporter.h"
#include "sim/scanout/compositor.h"
#include "sim/scanout/desktop_painter.h"
#include "sim/scanout/frame_pictures.h"
#include "sim/scanout/scaler_rows.h"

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

// The row kernels alone, each version on one window line of the
// workload's size: a 1280-sample line widened and filtered through four
// taps to 1920 columns, four such rows filtered down, and three converted
// to RGB.
void row_kernels(benchmark::State &state, const scaler_rows::Kernels &k)
{
    using namespace scaler_rows;
    std::vector<uint8_t> bytes(size_t{src_w} * 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    std::vector<int16_t> line(src_w + 8), weights(size_t{dst_w} * 4), rows[4], out(dst_w);
    std::vector<int32_t> first(dst_w);
    for (unsigned c = 0; c < dst_w; ++c) {
        first[c] = int32_t(c * src_w / dst_w);
        const int16_t taps[4] = {-1200, 9400, 9400, -1200};
        std::copy(taps, taps + 4, &weights[size_t{c} * 4]);
    }
    for (auto &row : rows)
        row.resize(dst_w);
    const Conversion conversion = {{{9535, 0, 13074}, {9535, -3211, -6660}, {9535, 16523, 0}},
                                   {-118947840, 71303168, -144310272},
                                   20};
    const int16_t down[4] = {-24, 152, 136, -8};
    std::vector<uint8_t> rgb(size_t{dst_w} * 3);
    for (auto _ : state) {
        k.widen(bytes.data(), 2, line.data(), src_w);
        for (auto &row : rows)
            k.filter(line.data(), first.data(), weights.data(), 4, 14, row.data(), dst_w);
        const int16_t *const four[4] = {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data()};
        k.mix(four, down, out.data(), dst_w);
        k.convert(out.data(), rows[1].data(), rows[2].data(), conversion, rgb.data(), dst_w);
        benchmark::DoNotOptimize(rgb.data());
    }
}

void BM_RowKernelsScalar(benchmark::State &state)
{
    row_kernels(state, scaler_rows::scalar_kernels());
}
BENCHMARK(BM_RowKernelsScalar)->Unit(benchmark::kMicrosecond);

#if SORVA_SCANOUT_SIMD
void BM_RowKernelsSse2(benchmark::State &state)
{
    row_kernels(state, scaler_rows::sse2_kernels());
}
BENCHMARK(BM_RowKernelsSse2)->Unit(benchmark::kMicrosecond);

void BM_RowKernelsAvx2(benchmark::State &state)
{
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("this CPU has no AVX2");
        return;
    }
    row_kernels(state, scaler_rows::avx2_kernels());
}
BENCHMARK(BM_RowKernelsAvx2)->Unit(benchmark::kMicrosecond);
#endif

// libswscale on the same frame; flags choose its filter and chroma work.
void swscale(benchmark::State &state, int flags)
{
    Workload w;
    SwsContext *sws = sws_getContext(src_w, src_h, AV_PIX_FMT_YUYV422, dst_w, dst_h, AV_PIX_FMT_RGB24, flags,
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

// Two taps across, chroma scaled at half width: less work than the scanout.
void BM_SwscaleBilinear(benchmark::State &state)
{
    swscale(state, SWS_BILINEAR);
}
BENCHMARK(BM_SwscaleBilinear)->Unit(benchmark::kMillisecond);

// Chroma interpolated at full width, as the scanout does it.
void BM_SwscaleBilinearFullChroma(benchmark::State &state)
{
    swscale(state, SWS_BILINEAR | SWS_FULL_CHR_H_INT);
}
BENCHMARK(BM_SwscaleBilinearFullChroma)->Unit(benchmark::kMillisecond);

// Four taps and full-width chroma: the scanout's own work.
void BM_SwscaleBicubicFullChroma(benchmark::State &state)
{
    swscale(state, SWS_BICUBIC | SWS_FULL_CHR_H_INT);
}
BENCHMARK(BM_SwscaleBicubicFullChroma)->Unit(benchmark::kMillisecond);

// What memory alone allows: the source read in and the screen written out,
// each a copy between buffers that rotate through twice the last-level
// cache, so that every byte comes from and goes to DRAM.
void BM_MemoryBound(benchmark::State &state)
{
    const size_t in_bytes = size_t{src_w} * src_h * 2, out_bytes = size_t{dst_w} * dst_h * 3;
    const long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
    const size_t rotate_over = std::min<size_t>(size_t{1} << 30, 2 * size_t(cache > 0 ? cache : 64l << 20));
    const size_t sets = std::max<size_t>(4, rotate_over / (2 * (in_bytes + out_bytes)));
    std::vector<std::vector<uint8_t>> sources(sets, std::vector<uint8_t>(in_bytes, 1)),
        copies(sets, std::vector<uint8_t>(in_bytes, 2)), pictures(sets, std::vector<uint8_t>(out_bytes, 3)),
        screens(sets, std::vector<uint8_t>(out_bytes, 4));
    size_t set = 0;
    for (auto _ : state) {
        std::memcpy(copies[set].data(), sources[set].data(), in_bytes);
        std::memcpy(screens[set].data(), pictures[set].data(), out_bytes);
        benchmark::DoNotOptimize(screens[set].data());
        set = (set + 1) % sets;
    }
}
BENCHMARK(BM_MemoryBound)->Unit(benchmark::kMillisecond);

// The scanout's time over each peer's, from the medians of all repetitions.
void print_ratios(const bench::MedianReporter &report)
{
    const double own = report.median("BM_ScanoutFourTap");
    if (own == 0)
        return;
    const std::pair<const char *, const char *> peers[] = {
        {"BM_SwscaleBilinear", "libswscale bilinear"},
        {"BM_SwscaleBilinearFullChroma", "libswscale bilinear, full-width chroma"},
        {"BM_SwscaleBicubicFullChroma", "libswscale bicubic, full-width chroma"},
        {"BM_MemoryBound", "memory bound (DRAM)"},
    };
    std::printf("medians of %zu repetitions:\n", report.repetitions("BM_ScanoutFourTap"));
    for (const auto &[name, label] : peers)
        if (const double peer = report.median(name); peer > 0)
            std::printf("scanout / %-40s = %.2f  (%.2f ms / %.2f ms)\n", label, own / peer, own, peer);
}

}  // namespace

int main(int argc, char **argv)
{
    bench::MedianReporter reporter;
    bench::run_interleaved(argc, argv, reporter);
    print_ratios(reporter);
    return 0;
}
