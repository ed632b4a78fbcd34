// SPDX-License-Identifier: LGPL-2.1-or-later
// What the virtual cards show, in pixels: the test program's frame, colour
// keys, scaled and clipped colour bars, frame flips, every source format
// and a video clip, on both card families.
#include <gtest/gtest.h>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "sim/machine.h"
#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "sim/scanout/desktop_painter.h"
#include "sorvatst/test_program_road.h"
#include "tools/sorvactl/frame_filler.h"

namespace {

using sorva::sim::Rgb;
using sorva::sim::RgbImage;

int distance(Rgb a, Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string show(Rgb c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The colour bars, left to right.
const Rgb bars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                     {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};

// A machine with a client session on it through the svl* calls.
class Screen {
public:
    explicit Screen(const std::string &preset)
        : machine_(sorva::sim::build_preset(preset, sorva::sim::parse_overrides({})))
    {
        machine_.attach(sorva::sim::Road::direct);
    }
    ~Screen()
    {
        if (ctx_) {
            svlPlaybackOff(ctx_);
            svlClose(ctx_);
        }
    }

    // Opens, configures and shows a window of colour bars (or a clip).
    void play(uint32_t fourcc, unsigned src_w, unsigned src_h, int x, int y, unsigned w, unsigned h,
              unsigned frames = 1, const std::optional<std::string> &clip = std::nullopt)
    {
        testing::internal::CaptureStdout();
        ctx_ = svlOpen(".", nullptr, 0, 0);
        play_.fourcc = fourcc;
        play_.src.w = src_w;
        play_.src.h = src_h;
        play_.dest.x = x;
        play_.dest.y = y;
        play_.dest.w = w;
        play_.dest.h = h;
        play_.num_frames = frames;
        const int configured = ctx_ ? svlConfigPlayback(ctx_, &play_) : -1;
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(configured, 0);
        ASSERT_EQ(sorvactl::fill_frames(play_, clip), "");
        ASSERT_EQ(svlPlaybackOn(ctx_), 0);
    }
    SVXContext *ctx() { return ctx_; }
    sorva::sim::Machine &machine() { return machine_; }
    RgbImage shot() { return machine_.screenshot(0); }

private:
    sorva::sim::Machine machine_;
    SVXContext *ctx_ = nullptr;
    sorva_playback_s play_{};
};

// The test program's frame: Y, Cb and Cr all 1, a dark green under the
// cards' default conversion, in a 256x128 window at (64, 132).
TEST(Screen, TheTestProgramShowsItsWindowOnEveryFamily)
{
    for (const char *preset : {"sim:nvidia", "sim:tnt", "sim:radeon", "sim:radeon9800"}) {
        SCOPED_TRACE(preset);
        sorva::sim::Machine machine(sorva::sim::build_preset(preset, sorva::sim::parse_overrides({})));
        machine.attach(sorva::sim::Road::direct);
        RgbImage shown;
        machine.on_key_wait([&] { shown = machine.screenshot(0); });
        testing::internal::CaptureStdout();
        EXPECT_EQ(test_program_run(), 0);
        testing::internal::GetCapturedStdout();
        ASSERT_GT(shown.width, 320u);
        const Rgb dark_green{0, 136, 0};
        for (const auto &[x, y] : {std::pair{64u, 132u}, {319u, 132u}, {64u, 259u}, {319u, 259u}, {190u, 200u}})
            EXPECT_LE(distance(shown.at(x, y), dark_green), 3) << x << "," << y << " " << show(shown.at(x, y));
        for (const auto &[x, y] : {std::pair{63u, 132u}, {320u, 200u}, {100u, 131u}, {100u, 260u}})
            EXPECT_GT(distance(shown.at(x, y), dark_green), 20) << x << "," << y << " " << show(shown.at(x, y));
    }
}

TEST(Screen, AColourKeyShowsTheOverlayOnlyWhereTheDesktopHasIt)
{
    for (const char *preset : {"sim:nvidia", "sim:tnt", "sim:radeon"}) {
        SCOPED_TRACE(preset);
        Screen s(preset);
        // A window across the desktop's magenta panel's top left corner.
        const sorva::sim::KeyPanel panel = sorva::sim::key_panel(s.machine().card(0).screen().desktop);
        const int x = int(panel.left) - 160, y = int(panel.top) - 120;
        s.play(SORVA_FOURCC_YUY2, 320, 240, x, y, 320, 240);
        sorva_grkey_s keys{};
        keys.ckey.op = CKEY_TRUE;
        keys.ckey.red = 0xFF;
        keys.ckey.blue = 0xFF;
        ASSERT_EQ(svlSetGrKeys(s.ctx(), &keys), 0);
        const RgbImage image = s.shot();
        const auto at = [&](int dx, int dy) { return image.at(unsigned(x + dx), unsigned(y + dy)); };
        EXPECT_LE(distance(at(200, 200), bars[5]), 3) << show(at(200, 200));  // through the key
        EXPECT_LE(distance(at(300, 130), bars[7]), 3) << show(at(300, 130));
        EXPECT_EQ(image.at(panel.left + 200, panel.top + 10), (Rgb{255, 0, 255}));  // the panel beyond the window
        EXPECT_GT(distance(at(200, 100), bars[5]), 20);  // window, no key: the desktop
    }
}

TEST(Screen, ScaledBarsLandWhereTheIncrementsSay)
{
    struct Case {
        const char *preset;
        unsigned source, window;
    };
    const Case cases[] = {{"sim:radeon", 640, 256}, {"sim:radeon", 160, 640}, {"sim:nvidia", 640, 320},
                          {"sim:nvidia", 160, 480}, {"sim:tnt", 320, 640}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " " + std::to_string(c.source) + " to " + std::to_string(c.window));
        Screen s(c.preset);
        s.play(SORVA_FOURCC_YUY2, c.source, 120, 0, 200, c.window, 120);
        const RgbImage image = s.shot();
        // Where the card's increments and accumulator put each bar edge:
        // window pixel i shows source position (h_accum + i * h_inc) >> 16,
        // counted in pre-decimated pixels.
        const sorva::sim::OverlayPlane luma = s.machine().card(0).screen().overlay.planes[0];
        ASSERT_NE(luma.h_inc, 0u);
        // Interpolation, pre-decimation and the four-tap filter blur an edge
        // over about two source pixels (a chroma pair) either side.
        const unsigned blur = 2 + 2 * (c.window + c.source - 1) / c.source;
        for (unsigned bar = 1; bar < 8; ++bar) {
            const double source_edge = double(bar * c.source / 8) / double(1u << luma.step_by);
            const long edge = std::lround((source_edge * 65536.0 - luma.h_accum) / luma.h_inc);
            const unsigned right = unsigned(edge + long(blur)), left = unsigned(edge - long(blur) - 1);
            EXPECT_LE(distance(image.at(right, 290), bars[bar]), 6) << "bar " << bar << " at " << edge << ": " << show(image.at(right, 290));
            EXPECT_LE(distance(image.at(left, 290), bars[bar - 1]), 6) << "bar " << bar << " at " << edge << ": " << show(image.at(left, 290));
        }
    }
}

TEST(Screen, AWindowClippedAtTheScreenEdgesShowsWhatLiesOnScreen)
{
    for (const char *preset : {"sim:nvidia", "sim:tnt"}) {
        SCOPED_TRACE(preset);
        Screen s(preset);
        // Bars 0 to 3 lie left of the screen; red (bar 5) begins 40 pixels in.
        s.play(SORVA_FOURCC_YUY2, 320, 240, -160, -100, 320, 240);
        const RgbImage image = s.shot();
        EXPECT_LE(distance(image.at(50, 50), bars[5]), 3) << show(image.at(50, 50));
        EXPECT_LE(distance(image.at(10, 130), bars[4]), 3) << show(image.at(10, 130));
        EXPECT_GT(distance(image.at(170, 50), bars[7]), 20);  // right of the window
    }
}

TEST(Screen, FrameFlipsShowTheSelectedFrame)
{
    for (const char *preset : {"sim:radeon", "sim:nvidia"}) {
        SCOPED_TRACE(preset);
        Screen s(preset);
        s.play(SORVA_FOURCC_YUY2, 320, 240, 0, 0, 320, 240, 3);
        const RgbImage first = s.shot();
        ASSERT_EQ(svlPlaybackFrameSelect(s.ctx(), 2), 0);
        const RgbImage third = s.shot();
        EXPECT_NE(first.pixels, third.pixels);  // another number in the corner
        ASSERT_EQ(svlPlaybackFrameSelect(s.ctx(), 0), 0);
        EXPECT_EQ(s.shot().pixels, first.pixels);
    }
}

// YVYU is left out: the driver gives it the UYVY surface code, so the card
// reads its bytes in UYVY order.
TEST(Screen, EveryRadeonFormatShowsTheSameBars)
{
    const uint32_t formats[] = {SORVA_FOURCC_Y800,  SORVA_FOURCC_YVU9,  SORVA_FOURCC_IF09,  SORVA_FOURCC_YV12,
                                SORVA_FOURCC_I420,  SORVA_FOURCC_IYUV,  SORVA_FOURCC_UYVY,  SORVA_FOURCC_YUY2,
                                SORVA_FOURCC_RGB15, SORVA_FOURCC_BGR15, SORVA_FOURCC_RGB16, SORVA_FOURCC_BGR16,
                                SORVA_FOURCC_RGB32, SORVA_FOURCC_BGR32};
    for (const uint32_t fourcc : formats) {
        SCOPED_TRACE(fourcc);
        Screen s("sim:radeon");
        s.play(fourcc, 320, 240, 100, 100, 320, 240);
        const RgbImage image = s.shot();
        for (unsigned bar = 0; bar < 8; ++bar) {
            const Rgb shown = image.at(100 + bar * 40 + 20, 300);
            if (fourcc == SORVA_FOURCC_Y800) {
                // Luma only: grey, but for the conversion's rounding.
                EXPECT_LE(std::abs(shown.r - shown.g), 2) << "bar " << bar << " " << show(shown);
                EXPECT_LE(std::abs(shown.g - shown.b), 2) << "bar " << bar << " " << show(shown);
            } else {
                EXPECT_LE(distance(shown, bars[bar]), 12) << "bar " << bar << " " << show(shown);
            }
        }
    }
}

TEST(Screen, AClipsFramesComeOutInOrder)
{
    // Three 64x32 frames, red, green and blue, into three buffers.
    Screen s("sim:radeon");
    s.play(SORVA_FOURCC_I420, 64, 32, 0, 0, 256, 128, 3, std::string(SORVA_E2E_CLIPS "/rgb_420.y4m"));
    const Rgb expected[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (unsigned frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(svlPlaybackFrameSelect(s.ctx(), frame), 0);
        EXPECT_LE(distance(s.shot().at(128, 64), expected[frame]), 4) << "frame " << frame << " " << show(s.shot().at(128, 64));
    }
}

}  // namespace
