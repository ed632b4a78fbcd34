// SPDX-License-Identifier: LGPL-2.1-or-later
// The picture controls of both families against GStreamer's videobalance:
// a frame of the test pattern shown 1:1 with a control set, held against
// the same frame through videobalance and libswscale's BT.601 conversion.
// Each case has a PSNR floor from the first correct run less half a dB,
// and the reference with the control turned the other way falls below it,
// so a control that turns the wrong way, or not at all, fails.
//
// The scales: brightness b moves luma by b / 2000 of full scale
// (videobalance's brightness b / 2000), contrast c and saturation s scale
// by 1 + c / 1000 and 1 + s / 1000, hue h turns by h / 1000 of a half
// turn (videobalance's hue h / 1000).
#include <gtest/gtest.h>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include <string>
#include <vector>

#include "sim/machine.h"
#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "sim/scanout/frame_pictures.h"
#include "tests/reference/photographs.h"
#include "tests/reference/reference_scaler.h"
#include "tests/reference/video_balance.h"

namespace {

namespace ref = sorva::reference;
using sorva::sim::RgbImage;

constexpr unsigned screen_w = 320, screen_h = 240;
constexpr unsigned frame_w = 128, frame_h = 96;
constexpr int window_x = 16, window_y = 16;

struct Control {
    const char *name;
    int32_t brightness, contrast, saturation, hue;
    bool bt709;
};

ref::Balance balance_of(const Control &c)
{
    return {c.brightness / 2000.0, 1 + c.contrast / 1000.0, 1 + c.saturation / 1000.0, c.hue / 1000.0};
}

Control turned_the_other_way(const Control &c)
{
    return {c.name, -c.brightness, -c.contrast, -c.saturation, -c.hue, !c.bt709};
}

struct Case {
    const char *preset;
    const char *family;  // "radeon" or "nvidia"
    Control control;
    double floor;  // dB, every channel
};

std::string case_name(const testing::TestParamInfo<Case> &info)
{
    return std::string(info.param.preset + 4) + "_" + info.param.control.name;
}

// What the card shows in its window, the frame's YUY2 bytes and the size
// the card scales it to.
struct Shown {
    RgbImage window;
    std::vector<uint8_t> yuy2;
    unsigned scaled_w = 0, scaled_h = 0;
};

// A machine of the preset with the small desktop.
auto machine_description(const char *preset)
{
    return sorva::sim::build_preset(
        preset, sorva::sim::parse_overrides(
                    {"--mode", std::to_string(screen_w) + "x" + std::to_string(screen_h) + "x32"}));
}

sorva_video_eq_s eq_of(const Control &control)
{
    sorva_video_eq_s eq{};
    eq.cap = sorva_veq_cap(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE);
    eq.brightness = control.brightness;
    eq.contrast = control.contrast;
    eq.saturation = control.saturation;
    eq.hue = control.hue;
    eq.flags = control.bt709 ? VEQ_FLG_ITU_R_BT_709 : VEQ_FLG_ITU_R_BT_601;
    return eq;
}

sorva_playback_s one_to_one(uint32_t fourcc, unsigned w, unsigned h)
{
    sorva_playback_s play{};
    play.fourcc = fourcc;
    play.src.w = w;
    play.src.h = h;
    play.dest.x = window_x;
    play.dest.y = window_y;
    play.dest.w = w;
    play.dest.h = h;
    play.num_frames = 1;
    return play;
}

// The test pattern as YUY2 shown 1:1 on an open session; the controls set
// with it shown, unless control is null.  Closes the session.
Shown show_on(sorva::sim::Machine &machine, SVXContext *ctx, const Control *control)
{
    Shown shown;
    sorva_playback_s play = one_to_one(SORVA_FOURCC_YUY2, frame_w, frame_h);
    testing::internal::CaptureStdout();
    const int configured = ctx ? svlConfigPlayback(ctx, &play) : -1;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(configured, 0);
    if (configured != 0) {
        if (ctx)
            svlClose(ctx);
        return shown;
    }
    sorva::sim::FrameLayout layout;
    layout.fourcc = SORVA_FOURCC_YUY2;
    layout.width = frame_w;
    layout.height = frame_h;
    layout.offset[0] = play.offset.y;
    layout.pitch[0] = frame_w * 2;  // a multiple of every pitch alignment
    uint8_t *frame = static_cast<uint8_t *>(play.dga_addr) + play.offsets[0];
    EXPECT_TRUE(sorva::sim::store_frame(layout, ref::test_pattern(frame_w, frame_h), {frame, play.frame_size}));
    shown.yuy2.assign(frame + play.offset.y, frame + play.offset.y + size_t{frame_w} * 2 * frame_h);

    EXPECT_EQ(svlPlaybackOn(ctx), 0);
    // Set on the running overlay: the screenshot shows what a paused
    // picture shows, with no frame selected after the change.
    if (control) {
        sorva_video_eq_s eq = eq_of(*control);
        EXPECT_EQ(svlPlaybackSetEq(ctx, &eq), 0);
    }
    const RgbImage screen = machine.screenshot(0);
    svlPlaybackOff(ctx);
    svlClose(ctx);

    shown.scaled_w = frame_w;
    shown.scaled_h = frame_h;
    shown.window = ref::crop(screen, window_x, window_y, frame_w, frame_h);
    return shown;
}

SVXContext *open_quietly()
{
    testing::internal::CaptureStdout();
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    testing::internal::GetCapturedStdout();
    return ctx;
}

Shown show(const Case &c)
{
    sorva::sim::Machine machine(machine_description(c.preset));
    machine.attach(sorva::sim::Road::direct);
    return show_on(machine, open_quietly(), &c.control);
}

// The frame through videobalance with the control, then libswscale.
RgbImage reference(const Shown &shown, const Control &control, std::string *failure)
{
    const std::vector<uint8_t> balanced = ref::balanced_yuy2(shown.yuy2, frame_w, frame_h, balance_of(control), failure);
    if (balanced.empty())
        return {};
    ref::SourceFrame source;
    source.fourcc = SORVA_FOURCC_YUY2;
    source.width = frame_w;
    source.height = frame_h;
    source.plane[0] = balanced.data();
    source.stride[0] = size_t{frame_w} * 2;
    ref::ScaleRequest request;
    request.width = shown.scaled_w;
    request.height = shown.scaled_h;
    request.filter = ref::Filter::bilinear;
    request.standard = control.bt709 ? ref::ColourStandard::bt709 : ref::ColourStandard::bt601;
    request.horizontal_siting = ref::ChromaSiting::co_sited;
    return ref::crop(ref::scale_to_rgb(source, request), 0, 0, frame_w, frame_h);
}

// The window near the reference at the control's setting (at least floor
// dB) and farther than that from the setting turned the other way, so a
// control applied backwards fails.
void expect_as_set_not_turned(const Shown &shown, const Control &control, double floor)
{
    std::string failure;
    const RgbImage expected = reference(shown, control, &failure);
    const RgbImage other_way = reference(shown, turned_the_other_way(control), &failure);
    if (expected.pixels.empty() || other_way.pixels.empty()) {
        if (ref::missing_input_fails())
            FAIL() << failure;
        GTEST_SKIP() << failure;
    }
    const ref::ChannelPsnr at_setting = ref::psnr(shown.window, expected);
    const ref::ChannelPsnr turned = ref::psnr(shown.window, other_way);
    const std::string figures = "as set " + ref::describe(at_setting) + "; turned the other way " + ref::describe(turned);
    EXPECT_GE(at_setting.worst(), floor) << figures;
    EXPECT_LT(turned.worst(), floor) << figures;
    testing::Test::RecordProperty("psnr", figures);
}

class PictureControls : public testing::TestWithParam<Case> {};

TEST_P(PictureControls, TurnAsVideoBalanceTurns)
{
    const Case &c = GetParam();
    const Shown shown = show(c);
    if (HasFailure())
        return;
    expect_as_set_not_turned(shown, c.control, c.floor);
}

// Controls at two values each, on the Radeon, the NV10-class GeForce2 and
// the NV40-class GeForce 6.  The floors, per card: brightness +500, -500,
// contrast +500, -500, saturation +500, -500, hue +500, -250.  They are
// lowest where a control drives levels past white: videobalance clips its
// luma before the conversion, the cards only the RGB they give.
const Control controls[] = {
    {"brightness_up", 500, 0, 0, 0, false},   {"brightness_down", -500, 0, 0, 0, false},
    {"contrast_up", 0, 500, 0, 0, false},     {"contrast_down", 0, -500, 0, 0, false},
    {"saturation_up", 0, 0, 500, 0, false},   {"saturation_down", 0, 0, -500, 0, false},
    {"hue_quarter", 0, 0, 0, 500, false},     {"hue_back_eighth", 0, 0, 0, -250, false},
};

struct CardFloors {
    const char *preset;
    const char *family;
    double floor[std::size(controls)];
};
const CardFloors card_floors[] = {
    {"sim:radeon", "radeon", {35.0, 40.0, 31.0, 51.5, 53.0, 52.0, 57.0, 51.0}},
    {"sim:nvidia", "nvidia", {37.5, 53.5, 35.0, 51.0, 54.0, 53.0, 58.0, 55.5}},
    {"sim:geforce6", "nvidia", {37.5, 53.5, 35.0, 51.0, 54.0, 53.0, 58.0, 55.5}},
};

// The Radeon converts a BT.709 source with its own matrix; the NVIDIA
// overlays have BT.601 only.
const Case bt709_cases[] = {
    {"sim:radeon", "radeon", {"bt709", 0, 0, 0, 0, true}, 52.5},
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const CardFloors &card : card_floors)
        for (size_t i = 0; i < std::size(controls); ++i)
            all.push_back({card.preset, card.family, controls[i], card.floor[i]});
    all.insert(all.end(), std::begin(bt709_cases), std::end(bt709_cases));
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cards, PictureControls, testing::ValuesIn(cases()), case_name);

// The Radeon's RGB surfaces reach the screen past its colour transform, so
// while one is configured its equalizer offers no control; with a YUV
// format, every one again.  The formats in turn on one session.
TEST(RadeonEqualizer, OffersTheControlsOnlyForYuvFormats)
{
    sorva::sim::Machine machine(machine_description("sim:radeon"));
    machine.attach(sorva::sim::Road::direct);
    SVXContext *ctx = open_quietly();
    ASSERT_NE(ctx, nullptr);
    const sorva_veq_cap every = sorva_veq_cap(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION |
                                              VEQ_CAP_HUE | VEQ_CAP_RGB_INTENSITY);
    sorva_video_eq_s eq{};
    ASSERT_EQ(svlPlaybackGetEq(ctx, &eq), 0);
    EXPECT_EQ(eq.cap, every) << "before any configuration";
    const struct {
        const char *name;
        uint32_t fourcc;
        sorva_veq_cap cap;
    } steps[] = {
        {"RGB15", SORVA_FOURCC_RGB15, VEQ_CAP_NONE}, {"YUY2", SORVA_FOURCC_YUY2, every},
        {"BGR16", SORVA_FOURCC_BGR16, VEQ_CAP_NONE}, {"RGB32", SORVA_FOURCC_RGB32, VEQ_CAP_NONE},
        {"YV12", SORVA_FOURCC_YV12, every},          {"BGR32", SORVA_FOURCC_BGR32, VEQ_CAP_NONE},
        {"Y800", SORVA_FOURCC_Y800, every},          {"RGB16", SORVA_FOURCC_RGB16, VEQ_CAP_NONE},
        {"YVYU", SORVA_FOURCC_YVYU, every},          {"BGR15", SORVA_FOURCC_BGR15, VEQ_CAP_NONE},
        {"UYVY", SORVA_FOURCC_UYVY, every},          {"YVU9", SORVA_FOURCC_YVU9, every},
    };
    for (const auto &step : steps) {
        sorva_playback_s play = one_to_one(step.fourcc, 64, 48);
        testing::internal::CaptureStdout();
        const int configured = svlConfigPlayback(ctx, &play);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(configured, 0) << step.name;
        ASSERT_EQ(svlPlaybackGetEq(ctx, &eq), 0);
        EXPECT_EQ(eq.cap, step.cap) << "after configuring " << step.name;
    }
    // A configuration refused leaves the one in force, and its answer.
    sorva_playback_s rgb = one_to_one(SORVA_FOURCC_RGB32, 64, 48);
    testing::internal::CaptureStdout();
    ASSERT_EQ(svlConfigPlayback(ctx, &rgb), 0);
    sorva_playback_s refused = one_to_one(SORVA_FOURCC_YUY2, 0, 48);
    EXPECT_NE(svlConfigPlayback(ctx, &refused), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(svlPlaybackGetEq(ctx, &eq), 0);
    EXPECT_EQ(eq.cap, VEQ_CAP_NONE);
    svlClose(ctx);
}

// Controls set while an RGB format is shown change nothing on the screen,
// are kept, and show once a YUV format is configured: the frame as
// videobalance turns it.
TEST(RadeonEqualizer, ControlsSetOnRgbShowWithTheNextYuvFormat)
{
    sorva::sim::Machine machine(machine_description("sim:radeon"));
    machine.attach(sorva::sim::Road::direct);
    SVXContext *ctx = open_quietly();
    ASSERT_NE(ctx, nullptr);
    sorva_playback_s play = one_to_one(SORVA_FOURCC_RGB32, frame_w, frame_h);
    testing::internal::CaptureStdout();
    ASSERT_EQ(svlConfigPlayback(ctx, &play), 0);
    testing::internal::GetCapturedStdout();
    sorva::sim::FrameLayout layout;
    layout.fourcc = SORVA_FOURCC_RGB32;
    layout.width = frame_w;
    layout.height = frame_h;
    layout.offset[0] = play.offset.y;
    layout.pitch[0] = frame_w * 4;
    uint8_t *frame = static_cast<uint8_t *>(play.dga_addr) + play.offsets[0];
    ASSERT_TRUE(sorva::sim::store_frame(layout, ref::test_pattern(frame_w, frame_h), {frame, play.frame_size}));
    ASSERT_EQ(svlPlaybackOn(ctx), 0);
    const RgbImage before = ref::crop(machine.screenshot(0), window_x, window_y, frame_w, frame_h);

    // brightness_up, with the Radeon's floor of the table above.
    const Control &brighter = controls[0];
    const double floor = card_floors[0].floor[0];
    sorva_video_eq_s eq = eq_of(brighter);
    EXPECT_EQ(svlPlaybackSetEq(ctx, &eq), 0);
    EXPECT_EQ(svlPlaybackFrameSelect(ctx, 0), 0);
    const RgbImage after = ref::crop(machine.screenshot(0), window_x, window_y, frame_w, frame_h);
    EXPECT_EQ(after.pixels, before.pixels) << "a control changed an RGB picture";
    sorva_video_eq_s got{};
    ASSERT_EQ(svlPlaybackGetEq(ctx, &got), 0);
    EXPECT_EQ(got.cap, VEQ_CAP_NONE);
    EXPECT_EQ(got.brightness, 500);
    EXPECT_EQ(got.contrast, 0);
    svlPlaybackOff(ctx);

    const Shown shown = show_on(machine, ctx, nullptr);
    if (HasFailure())
        return;
    expect_as_set_not_turned(shown, brighter, floor);
}

}  // namespace
