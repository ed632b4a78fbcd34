// SPDX-License-Identifier: LGPL-2.1-or-later
// The compositor's fixed-point rows against the float arithmetic that
// defines them (tests/sim/scanout_reference.h): on noise, in every source
// kind, scaled up and down, pre-decimated, with two and four taps, wide
// four-tap weights and a strong conversion, odd phases, clipped windows and
// buffers running past video memory, every window pixel within one level.
#include <gtest/gtest.h>
#include <sorva/fourcc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/scanout/compositor.h"
#include "sim/scanout/source_formats.h"
#include "tests/sim/scanout_reference.h"

namespace sorva::sim {
namespace {

constexpr uint32_t vram_size = 4u << 20;
constexpr uint32_t source_at = 0x100000;
constexpr unsigned desktop_w = 320, desktop_h = 200;

// The value two stands for an empty weight table, which the reference reads as linear
// interpolation between two samples.
enum class Taps { two, catmull_rom, wide };

struct Case {
    const char *name;
    uint32_t fourcc;
    unsigned src_w, src_h;        // luma pixels and lines
    int x, y;                     // window corner
    unsigned win_w, win_h;
    unsigned step_by;             // pre-decimation of every plane
    int h_phase, v_phase;         // added to the centred phases, 16.16
    unsigned first_pixel;         // luma column the window starts from
    Taps taps;
    float conversion_gain;        // the BT.601 matrix scaled about mid-grey
    // Last and with a default, so that a case gives an address only when its place in memory
    // matters.
    uint32_t address = source_at;
};

// One row of four weights per phase, and the number of rows is the number of phases. The second
// weight belongs to the sample at the whole position: Catmull-Rom phase 0 is {0, 1, 0, 0} and
// phase 8 is {-1, 9, 9, -1} / 16.
std::vector<std::array<float, 4>> weights(Taps taps)
{
    std::vector<std::array<float, 4>> w;
    if (taps == Taps::catmull_rom) {
        for (int phase = 0; phase < 16; ++phase) {
            const float t = float(phase) / 16;
            w.push_back({(-t * t * t + 2 * t * t - t) / 2, (3 * t * t * t - 5 * t * t + 2) / 2,
                         (-3 * t * t * t + 4 * t * t + t) / 2, (t * t * t - t * t) / 2});
        }
    } else if (taps == Taps::wide) {
        // The widest a Radeon's coefficient words hold: outer taps -8/32,
        // inner ones up to 63/32.
        for (int phase = 0; phase < 8; ++phase)
            w.push_back({-8.0f / 32, float(63 - 4 * phase) / 32, float(4 * phase - 20) / 32, 7.0f / 32});
    }
    // The wide rows each add up to 42/32, not 1, so flat areas come out amplified and bright ones
    // run into the clamp.
    return w;
}

// Takes samples of 0 to 255 and gives 0 to 1, each row holding three factors and an offset. The
// 128 terms cancel for neutral chroma, so at gain 1 a luma of 16 gives 0 and 235 gives 0.9997. The
// 0.5 * (1 - gain) keeps an output of one half where it is at every gain.
std::array<std::array<float, 4>, 3> conversion(float gain)
{
    const float k = 1.164f / 255 * gain, off = -16 * k + 0.5f * (1 - gain);
    return {{{k, 0, 1.596f / 255 * gain, off - 128 * 1.596f / 255 * gain},
             {k, -0.392f / 255 * gain, -0.813f / 255 * gain, off + 128 * (0.392f + 0.813f) / 255 * gain},
             {k, 2.017f / 255 * gain, 0, off - 128 * 2.017f / 255 * gain}}};
}

// The plane of a source of w x h luma pixels, stepped onto the window.
OverlayPlane plane_of(const Case &c, uint32_t address, uint32_t pitch, unsigned w, unsigned h, unsigned first)
{
    OverlayPlane p;
    p.address = address;
    p.pitch = pitch;
    p.step_by = c.step_by;
    // The step is in 16.16 decimated samples per window column: 320 pixels with step_by 1 onto 100
    // columns give 160 * 65536 / 100 = 104857, about 1.6. Only columns are decimated, so v_inc
    // uses the full line count.
    p.h_inc = uint32_t(uint64_t{(w - first) >> c.step_by} * 0x10000 / c.win_w);
    p.v_inc = uint32_t(uint64_t{h} * 0x10000 / c.win_h);
    p.h_accum = centred_phase(p.h_inc) + c.h_phase;
    p.v_accum = centred_phase(p.v_inc) + c.v_phase;
    p.first_pixel = first;
    // last_pixel is an index and included, while lines is a count.
    p.last_pixel = w - 1;
    p.lines = h;
    return p;
}

ScreenState screen_of(const Case &c)
{
    ScreenState s;
    s.desktop = {desktop_w, desktop_h, 32, 0, desktop_w * 4};
    OverlayView &o = s.overlay;
    o.on = true;
    o.x = c.x;
    o.y = c.y;
    o.width = c.win_w;
    o.height = c.win_h;
    o.fourcc = c.fourcc;
    o.four_tap_weights = weights(c.taps);
    o.yuv_to_rgb = conversion(c.conversion_gain);
    SourceFormat f;
    // The result is not checked here. For an unknown fourcc the reference returns an empty image,
    // and the test's width assertion stops it.
    source_format(c.fourcc, f);
    if (f.kind == SourceKind::planar_yuv) {
        const unsigned hs = f.chroma_h_shift, vs = f.chroma_v_shift;
        // The planes lie back to back without padding, each with its width as its pitch: luma,
        // then plane 1, then plane 2. A 64 x 48 YV12 luma plane takes 3072 bytes before the chroma
        // begins.
        const uint32_t chroma_at = c.address + c.src_w * c.src_h;
        const uint32_t chroma_size = (c.src_w >> hs) * (c.src_h >> vs);
        o.planes[0] = plane_of(c, c.address, c.src_w, c.src_w, c.src_h, c.first_pixel);
        for (unsigned p = 1; p < 3; ++p)
            o.planes[p] = plane_of(c, chroma_at + (p - 1) * chroma_size, c.src_w >> hs, c.src_w >> hs,
                                   c.src_h >> vs, c.first_pixel >> hs);
    } else if (f.kind == SourceKind::packed_yuv) {
        o.planes[0] = plane_of(c, c.address, c.src_w * 2, c.src_w, c.src_h, c.first_pixel);
        for (unsigned p = 1; p < 3; ++p) {
            // There is one chroma pair for two pixels, so step, phase and pixel bounds are halved
            // while address, pitch and vertical stepping stay those of plane 0. Halving the luma
            // phase puts pair n at luma pixel 2n. Planar chroma instead gets a phase centred for
            // its own step.
            OverlayPlane &pairs = o.planes[p];
            pairs = o.planes[0];
            pairs.h_inc = o.planes[0].h_inc / 2;
            pairs.h_accum = o.planes[0].h_accum / 2;
            pairs.first_pixel = c.first_pixel / 2;
            pairs.last_pixel = c.src_w / 2 - 1;
        }
    } else {
        o.planes[0] = plane_of(c, c.address, c.src_w * f.bytes, c.src_w, c.src_h, c.first_pixel);
    }
    return s;
}

// clipped_on_every_side covers the whole 320 x 200 desktop from -37, -23. past_video_memory starts
// 6400 bytes before the end, which at 320 bytes a line leaves 20 of its 80 lines in memory; the
// reference reads the rest as zero.
const Case cases[] = {
    {"yuy2_up_catmull_rom", SORVA_FOURCC_YUY2, 128, 72, 8, 4, 192, 108, 0, 0, 0, 0, Taps::catmull_rom, 1},
    {"yuy2_down_two_taps_decimated", SORVA_FOURCC_YUY2, 320, 96, 0, 0, 100, 60, 1, 0, 0, 0, Taps::two, 1},
    {"uyvy_wide_taps_strong", SORVA_FOURCC_UYVY, 96, 64, 3, 5, 150, 97, 0, 0x3000, -0x2800, 10, Taps::wide, 3},
    {"yvyu_odd_phases", SORVA_FOURCC_YVYU, 90, 50, 0, 0, 131, 77, 0, -0x1C000, 0x21000, 0, Taps::catmull_rom, 1},
    {"yv12_up_offset", SORVA_FOURCC_YV12, 64, 48, 20, 10, 137, 101, 0, -0x8000, 0x4000, 12, Taps::two, 1},
    {"i420_down_catmull_rom", SORVA_FOURCC_I420, 192, 144, 0, 0, 77, 61, 0, 0, 0, 0, Taps::catmull_rom, 1},
    {"yvu9_decimated", SORVA_FOURCC_YVU9, 256, 64, 4, 4, 60, 40, 2, 0, 0, 16, Taps::two, 1},
    {"y800_wide", SORVA_FOURCC_Y800, 100, 40, 0, 0, 173, 59, 0, 0, 0, 0, Taps::wide, 2},
    {"rgb16_catmull_rom", SORVA_FOURCC_RGB16, 80, 40, 0, 0, 123, 66, 0, 0, 0, 0, Taps::catmull_rom, 1},
    {"bgr15_two_taps", SORVA_FOURCC_BGR15, 80, 40, 0, 0, 61, 33, 0, 0x5000, 0, 0, Taps::two, 1},
    {"rgb32_wide", SORVA_FOURCC_RGB32, 64, 40, 0, 0, 111, 70, 0, 0, 0, 0, Taps::wide, 1},
    {"bgr32_decimated", SORVA_FOURCC_BGR32, 256, 40, 0, 0, 50, 30, 3, 0, 0, 0, Taps::catmull_rom, 1},
    {"clipped_on_every_side", SORVA_FOURCC_YUY2, 200, 160, -37, -23, 400, 260, 0, 0, 0, 0, Taps::catmull_rom, 1},
    {"past_video_memory", SORVA_FOURCC_YUY2, 160, 80, 0, 0, 200, 100, 0, 0, 0, 0, Taps::catmull_rom, 1,
     vram_size - 160 * 40},
};

class FixedPoint : public testing::TestWithParam<Case> {};

TEST_P(FixedPoint, EveryWindowPixelWithinOneLevelOfTheFloatArithmetic)
{
    const Case &c = GetParam();
    std::vector<uint8_t> memory(vram_size);
    // A linear congruential generator with a fixed seed, relying on uint32_t wrapping. The byte
    // comes from bits 23 to 30 because the low bits of such a generator repeat after short
    // periods.
    uint32_t noise = 12345;
    for (uint8_t &b : memory) {
        noise = noise * 1103515245u + 12345u;
        b = uint8_t(noise >> 23);
    }
    const MemorySpan vram{memory.data(), memory.size()};
    const ScreenState screen = screen_of(c);
    const RgbImage shown = compose(screen, vram);
    const RgbImage expected = testing_reference::float_overlay_window(screen, vram);
    // An empty reference image would let the loops below pass without comparing a pixel.
    ASSERT_GT(expected.width, 0u);
    // The reference holds just the visible part of the window, while the composed image is indexed
    // from the desktop's corner. A window starting at -37 is therefore compared from column 0.
    const unsigned left = unsigned(std::max(c.x, 0)), top = unsigned(std::max(c.y, 0));
    int worst = 0;
    for (unsigned y = 0; y < expected.height; ++y)
        for (unsigned x = 0; x < expected.width; ++x) {
            const Rgb a = shown.at(left + x, top + y), b = expected.at(x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            // Only the first pixel more than one level off is reported, to keep a broken case from
            // flooding the log. The check after the loops gives the worst difference.
            if (d > 1 && worst <= 1)
                ADD_FAILURE() << "pixel " << x << "," << y << " differs by " << d;
            worst = std::max(worst, d);
        }
    EXPECT_LE(worst, 1);
}

std::string case_name(const testing::TestParamInfo<Case> &param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Scanout, FixedPoint, testing::ValuesIn(cases), case_name);

}  // namespace
}  // namespace sorva::sim
