// SPDX-License-Identifier: LGPL-2.1-or-later
// Equalizer words from the settings, and what nv_set_eq keeps of a request.
#include <gtest/gtest.h>

#include "overlay_drivers/nvidia/nv_device.h"
#include "overlay_drivers/nvidia/nv_equalizer.h"

using namespace nvidia_vid;

namespace {

// Checks the equalizer arithmetic and bookkeeping on plain records, with no card opened. The word
// tests write settings into a record themselves, recompute the register words and compare them.
// The later tests go through nv_device_set_eq and nv_device_get_eq to show which settings an
// overlay class keeps and how values are limited. Both ways need nv_eq_defaults first, since it
// gives the record its capability and neutral values.
nv_eq_state_s words_for(int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue)
{
    nv_eq_state_s state;
    nv_eq_defaults(&state, 0x10);
    state.vals.brightness = brightness;
    state.vals.contrast = contrast;
    state.vals.saturation = saturation;
    state.vals.hue = hue;
    nv_eq_compute_words(&state);
    return state;
}

} // namespace

TEST(NvEqualizer, Defaults)
{
    nv_eq_state_s state;
    nv_eq_defaults(&state, 0x04);
    EXPECT_EQ(state.lum, 0x1000u);
    EXPECT_EQ(state.chrom, 0x1000u);
    EXPECT_EQ(state.red_off, 0x69);
    EXPECT_EQ(state.green_off, 0x3E);
    EXPECT_EQ(state.blue_off, 0x89);
    EXPECT_EQ(state.vals.cap, VEQ_CAP_BRIGHTNESS);
    EXPECT_EQ(state.vals.brightness, 0);
    nv_eq_defaults(&state, 0x03);
    EXPECT_EQ(state.vals.cap, VEQ_CAP_BRIGHTNESS);
    // The same record held brightness alone a moment ago, so the call must replace the old
    // capability. 0xF covers brightness, contrast, saturation and hue.
    for (int32_t arch : {0x10, 0x20, 0x30, 0x40}) {
        nv_eq_defaults(&state, arch);
        EXPECT_EQ(state.vals.cap, 0xF);
    }
}

TEST(NvEqualizer, LuminanceWord)
{
    struct Case {
        int32_t brightness, contrast;
        uint32_t lum;
    };
    // The high half is the signed brightness term and the low half is contrast, neutral at 0x1000.
    // Brightness 1000 gives 512 (0x0200) but -1000 gives -511 (0xFE01), and likewise 1 gives 1
    // while -1 gives 0.
    const Case cases[] = {
        {0, 0, 0x00001000},     {1000, 1000, 0x02001FFF}, {-1000, -1000, 0xFE010000},
        {-1, 0, 0x00001000},    {1, 0, 0x00011000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(words_for(c.brightness, c.contrast, 0, 0).lum, c.lum) << c.brightness << " " << c.contrast;
}

TEST(NvEqualizer, ChrominanceWord)
{
    struct Case {
        int32_t saturation, hue;
        uint32_t chrom;
    };
    // Hue runs from -1000 to 1000 over a full turn, so both ends are the same half turn and give
    // the same word, with the low half negative: 0xF002 is -4094.
    const Case cases[] = {
        {0, 0, 0x00001000}, {1000, 0, 0x00001FFF}, {-1000, 0, 0x00000000},
        {0, 1000, 0x0000F002}, {0, -1000, 0x0000F002},
        // a quarter turn: the sine term takes the saturation (sine just under 1)
        {0, 500, 0x0FFF0000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(words_for(0, 0, c.saturation, c.hue).chrom, c.chrom) << c.saturation << " " << c.hue;
}

TEST(NvEqualizer, ColourOffsetsOfTheNv04Class)
{
    struct Case {
        int32_t brightness;
        uint8_t red, green, blue;
    };
    // The offsets move by brightness * 62 / 1000 with the fraction dropped, red and blue down and
    // green up. 17 gives 1054 / 1000 = 1, so red goes from 0x69 to 0x68; 16 gives 992 / 1000 = 0
    // and changes nothing. At -1000 green reaches exactly 0.
    const Case cases[] = {
        {1000, 0x2B, 0x7C, 0x4B}, {-1000, 0xA7, 0x00, 0xC7}, {16, 0x69, 0x3E, 0x89},
        {17, 0x68, 0x3F, 0x88},   {0, 0x69, 0x3E, 0x89},
    };
    for (const Case &c : cases) {
        nv_eq_state_s s = words_for(c.brightness, 0, 0, 0);
        EXPECT_EQ(s.red_off, c.red) << c.brightness;
        EXPECT_EQ(s.green_off, c.green) << c.brightness;
        EXPECT_EQ(s.blue_off, c.blue) << c.brightness;
    }
}

namespace {

// A GeForce's record as init leaves it.
nv_device geforce_device()
{
    nv_device dev = nv_device_initial();
    nv_eq_defaults(&dev.eq, NV_ARCH_10);
    return dev;
}

} // namespace

TEST(NvEqualizer, SetKeepsOnlyTheSettingsNamedByCap)
{
    nv_device dev = geforce_device();
    sorva_video_eq_s request{};
    // RGB intensity is named here but is no capability of this card, so red_intensity must read
    // back as 0. Brightness and saturation have the opposite problem: they carry values but are
    // not named.
    request.cap = (sorva_veq_cap)(VEQ_CAP_CONTRAST | VEQ_CAP_HUE | VEQ_CAP_RGB_INTENSITY);
    request.brightness = 300;
    request.contrast = 400;
    request.saturation = 500;
    request.hue = 600;
    request.red_intensity = 700;
    request.flags = VEQ_FLG_ITU_R_BT_709;
    EXPECT_EQ(nv_device_set_eq(&dev, &request), 0);

    sorva_video_eq_s got{};
    EXPECT_EQ(nv_device_get_eq(&dev, &got), 0);
    EXPECT_EQ(got.brightness, 0);
    EXPECT_EQ(got.contrast, 400);
    EXPECT_EQ(got.saturation, 0);
    EXPECT_EQ(got.hue, 600);
    EXPECT_EQ(got.red_intensity, 0);
    EXPECT_EQ(got.flags, VEQ_FLG_ITU_R_BT_601);
    // The request's cap is not stored: the card's own stays.
    EXPECT_EQ(got.cap, VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE);
}

TEST(NvEqualizer, SettingsOutsideTheScaleAreClamped)
{
    nv_device dev = geforce_device();
    sorva_video_eq_s request{};
    request.cap = (sorva_veq_cap)(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE);
    request.brightness = 5000;
    request.contrast = -70000;
    request.saturation = 2147483647;
    // One step past the end, while the saturation above is the largest int32_t: the nearest and
    // the farthest excess both land on the limit.
    request.hue = -1001;
    EXPECT_EQ(nv_device_set_eq(&dev, &request), 0);

    sorva_video_eq_s got{};
    nv_device_get_eq(&dev, &got);
    EXPECT_EQ(got.brightness, 1000);
    EXPECT_EQ(got.contrast, -1000);
    EXPECT_EQ(got.saturation, 1000);
    EXPECT_EQ(got.hue, -1000);
}

// The NV04 class shows brightness alone (through its colour offsets): the
// other settings are not kept, so none reads back as applied, and the
// words the NV10 class would take stay neutral.
TEST(NvEqualizer, TheNv04ClassKeepsOnlyBrightness)
{
    for (int32_t arch : {NV_ARCH_03, NV_ARCH_04}) {
        nv_device dev = nv_device_initial();
        nv_eq_defaults(&dev.eq, arch);
        sorva_video_eq_s request{};
        request.cap = (sorva_veq_cap)(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE);
        request.brightness = 1000;
        request.contrast = 400;
        request.saturation = -500;
        request.hue = 600;
        // The call succeeds although three of the four named settings are dropped; a caller learns
        // that only by reading back.
        EXPECT_EQ(nv_device_set_eq(&dev, &request), 0);

        sorva_video_eq_s got{};
        EXPECT_EQ(nv_device_get_eq(&dev, &got), 0);
        EXPECT_EQ(got.cap, VEQ_CAP_BRIGHTNESS) << arch;
        EXPECT_EQ(got.brightness, 1000) << arch;
        EXPECT_EQ(got.contrast, 0) << arch;
        EXPECT_EQ(got.saturation, 0) << arch;
        EXPECT_EQ(got.hue, 0) << arch;
        // These are the offsets ColourOffsetsOfTheNv04Class expects for brightness 1000, so the
        // set must recompute the words and not just store the value.
        EXPECT_EQ(dev.eq.red_off, 0x2B) << arch;
        EXPECT_EQ(dev.eq.green_off, 0x7C) << arch;
        EXPECT_EQ(dev.eq.blue_off, 0x4B) << arch;
        EXPECT_EQ(dev.eq.lum, 0x02001000u) << arch; // brightness term 512, contrast neutral
        EXPECT_EQ(dev.eq.chrom, 0x00001000u) << arch;
    }
}
