// SPDX-License-Identifier: LGPL-2.1-or-later
// Picture controls on a running overlay: a change shows on the screen at
// once, as a full start would show it, and the equalizer query tells which
// controls and which colour standard the card applies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sorva/fourcc.h>

#include "overlay_drivers/nvidia/nv_operations.h"
#include "overlay_drivers/nvidia/nvidia_drv.h"
#include "tests/drivers/driver_fixture.h"

using namespace nvidia_vid;
using namespace drivertest;

namespace {

using Lines = std::vector<std::string>;

constexpr sorva_veq_cap nv10_controls =
    sorva_veq_cap(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE);

struct Card {
    const char *preset;
    sorva_veq_cap cap; // the controls that change the card's picture
};

const Card cards[] = {
    {"sim:riva128", VEQ_CAP_BRIGHTNESS},
    {"sim:tnt", VEQ_CAP_BRIGHTNESS},
    {"sim:nvidia", nv10_controls},
    {"sim:geforce6", nv10_controls},
};

sorva_video_eq_s settings(int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue)
{
    sorva_video_eq_s eq{};
    eq.cap = sorva_veq_cap(nv10_controls | VEQ_CAP_RGB_INTENSITY);
    eq.brightness = brightness;
    eq.contrast = contrast;
    eq.saturation = saturation;
    eq.hue = hue;
    eq.red_intensity = 300;
    eq.green_intensity = -300;
    eq.blue_intensity = 100;
    return eq;
}

// Frame 0 of a 64x48 YUY2 playback shown 1:1 at (40, 30): a red left half
// and a mid grey right half, so both the luma and the chroma controls show.
void paint_frame(const sorva_playback_s &p)
{
    uint8_t *frame = static_cast<uint8_t *>(p.dga_addr) + p.offsets[0];
    for (uint32_t y = 0; y < p.src.h; ++y) {
        uint8_t *line = frame + size_t{y} * p.src.w * 2; // pitch of a 64-pixel line is 128
        for (uint32_t pair = 0; pair < p.src.w / 2; ++pair) {
            const bool red = pair < p.src.w / 4;
            const uint8_t yuy2[4] = {uint8_t(red ? 81 : 128), uint8_t(red ? 90 : 128), uint8_t(red ? 81 : 128),
                                     uint8_t(red ? 240 : 128)};
            std::memcpy(line + pair * 4, yuy2, 4);
        }
    }
}

std::vector<uint8_t> window_pixels(DriverFixture &m)
{
    const sorva::sim::RgbImage screen = m.machine().screenshot(0);
    std::vector<uint8_t> window;
    for (unsigned y = 30; y < 30 + 48; ++y)
        for (unsigned x = 40; x < 40 + 64; ++x) {
            const sorva::sim::Rgb c = screen.at(x, y);
            window.insert(window.end(), {c.r, c.g, c.b});
        }
    return window;
}

} // namespace

// Each control the card has changes the shown window at once, to exactly
// the picture a frame selection (which programs the whole overlay) gives
// with the same settings; a control the card lacks changes nothing.
TEST(NvLiveControls, ChangeTheShownPictureWithoutAFrameSelection)
{
    struct Setting {
        const char *name;
        sorva_veq_cap control;
        sorva_video_eq_s eq;
    };
    const Setting changes[] = {
        {"brightness", VEQ_CAP_BRIGHTNESS, settings(500, 0, 0, 0)},
        {"contrast", VEQ_CAP_CONTRAST, settings(0, -500, 0, 0)},
        {"saturation", VEQ_CAP_SATURATION, settings(0, 0, -500, 0)},
        {"hue", VEQ_CAP_HUE, settings(0, 0, 0, 500)},
    };
    for (const Card &card : cards)
        for (const Setting &change : changes) {
            SCOPED_TRACE(std::string(card.preset) + " " + change.name);
            sorva_playback_s p = playback_request(SORVA_FOURCC_YUY2, 64, 48, 40, 30, 64, 48);
            auto m = started(nvidia_drv, card.preset, p);
            paint_frame(p);
            const std::vector<uint8_t> neutral = window_pixels(*m);

            sorva_video_eq_s eq = change.eq;
            ASSERT_EQ(nv_set_eq(&eq), 0);
            const std::vector<uint8_t> at_once = window_pixels(*m);
            ASSERT_EQ(nv_frame_sel(0), 0);
            EXPECT_EQ(at_once, window_pixels(*m));
            EXPECT_EQ(at_once != neutral, (card.cap & change.control) != 0);

            // Back to neutral, still without a frame selection.
            eq = settings(0, 0, 0, 0);
            ASSERT_EQ(nv_set_eq(&eq), 0);
            EXPECT_EQ(window_pixels(*m), neutral);
        }
}

// The overlay runs from playback on, a frame selection or a key change on a
// configured window until playback off; while it runs a change goes to the
// colour registers alone, in the order and with the values a start writes.
TEST(NvLiveControls, WriteTheColourRegistersWhileTheOverlayRuns)
{
    const Lines nv10_words = {w32(0x008910, 0x02001FFF), w32(0x008918, 0x00001FFF)};
    const Lines nv04_offsets = {w32(0x680280, 0x2B), w32(0x680284, 0x7C), w32(0x680288, 0x4B)};
    struct Case {
        const char *preset;
        Lines expected;
    };
    const Case cases[] = {
        {"sim:riva128", nv04_offsets},
        {"sim:tnt", nv04_offsets},
        {"sim:nvidia", nv10_words},
        {"sim:geforce6", nv10_words},
    };
    struct Start {
        const char *what;
        int (*call)();
    };
    const Start starts[] = {
        {"playback on", [] { return nv_playback_on(); }},
        {"frame select", [] { return nv_frame_sel(1); }},
        {"colour key", [] {
             sorva_grkey_s key{};
             key.ckey.op = CKEY_TRUE;
             int result = -1;
             captured_stdout([&] { result = nv_set_gkeys(&key); });
             return result;
         }},
    };
    for (const Case &c : cases)
        for (const Start &start : starts) {
            SCOPED_TRACE(std::string(c.preset) + ", started by " + start.what);
            sorva_playback_s p = playback_request(SORVA_FOURCC_YUY2, 320, 240, 100, 50, 640, 480);
            auto m = configured(nvidia_drv, c.preset, p);
            ASSERT_EQ(start.call(), 0);
            m->clear_trace();
            sorva_video_eq_s eq = settings(1000, 1000, 1000, 0);
            EXPECT_EQ(nv_set_eq(&eq), 0);
            EXPECT_EQ(m->trace(), c.expected);

            // Stopped, the words wait for the next start.
            EXPECT_EQ(nv_playback_off(), 0);
            m->clear_trace();
            eq = settings(0, 0, 0, 0);
            EXPECT_EQ(nv_set_eq(&eq), 0);
            EXPECT_EQ(m->trace(), Lines{});
        }
}

// The query's cap holds the controls that change the picture, before and
// after any change; the overlay converts by BT.601 alone, so a BT.709
// request applies its controls, succeeds, and reads back as BT.601.
TEST(NvLiveControls, QueryReportsWhatTheCardApplies)
{
    for (const Card &card : cards) {
        SCOPED_TRACE(card.preset);
        sorva_playback_s p = playback_request(SORVA_FOURCC_YUY2, 64, 48, 40, 30, 64, 48);
        auto m = started(nvidia_drv, card.preset, p);
        sorva_video_eq_s got{};
        got.flags = VEQ_FLG_ITU_R_BT_709;
        ASSERT_EQ(nv_get_eq(&got), 0);
        EXPECT_EQ(got.cap, card.cap);
        EXPECT_EQ(got.flags, VEQ_FLG_ITU_R_BT_601);

        sorva_video_eq_s eq = settings(200, 300, 400, 500);
        eq.flags = VEQ_FLG_ITU_R_BT_709;
        EXPECT_EQ(nv_set_eq(&eq), 0);
        got = sorva_video_eq_s{};
        ASSERT_EQ(nv_get_eq(&got), 0);
        EXPECT_EQ(got.cap, card.cap);
        EXPECT_EQ(got.flags, VEQ_FLG_ITU_R_BT_601);
        EXPECT_EQ(got.brightness, 200);
        const bool nv10 = card.cap == nv10_controls;
        EXPECT_EQ(got.contrast, nv10 ? 300 : 0);
        EXPECT_EQ(got.saturation, nv10 ? 400 : 0);
        EXPECT_EQ(got.hue, nv10 ? 500 : 0);
        EXPECT_EQ(got.red_intensity, 0);
        EXPECT_EQ(got.green_intensity, 0);
        EXPECT_EQ(got.blue_intensity, 0);
    }
}
