// SPDX-License-Identifier: LGPL-2.1-or-later
// The colour conversion words from the controls and from the equalizer
// levels, the clamping of levels, and the default set of each chip class;
// on the virtual card, the writes of the default colour state and of the
// equalizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "overlay_drivers/radeon/radeon_colour.h"
#include "overlay_drivers/radeon/radeon_drv.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "sim/cards/radeon/radeon_card.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/radeon/radeon_test_support.h"

using namespace radeon_vid;
using radeontest::Device;
using drivertest::w32;
using Lines = std::vector<std::string>;

namespace {

struct Words {
    uint32_t a, b, c, d, e, f;
};

void expect_words(const lin_trans_words_s &got, const Words &want, const std::string &what)
{
    const uint32_t w[RADEON_LIN_TRANS_WORDS] = {want.a, want.b, want.c, want.d, want.e, want.f};
    for (int i = 0; i < RADEON_LIN_TRANS_WORDS; i++)
        EXPECT_EQ(got.word[i], w[i]) << what << ": OV0_LIN_TRANS_" << char('A' + i);
}

sorva_video_eq_s levels(int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue, int32_t red,
                        int32_t green, int32_t blue, uint32_t flags)
{
    sorva_video_eq_s eq{};
    eq.cap = (sorva_veq_cap)RADEON_EQ_CAPS;
    eq.brightness = brightness;
    eq.contrast = contrast;
    eq.saturation = saturation;
    eq.hue = hue;
    eq.red_intensity = red;
    eq.green_intensity = green;
    eq.blue_intensity = blue;
    std::memcpy(&eq.flags, &flags, sizeof flags); // any word a client may leave there
    return eq;
}

} // namespace

TEST(RadeonColour, ReferenceTransforms)
{
    const tagREF_TRANSFORM want[2] = {
        {1.1678f, 0.0f, 1.6007f, -0.3929f, -0.8154f, 2.0232f, 0.0f},
        {1.1678f, 0.0f, 1.7980f, -0.2139f, -0.5345f, 2.1186f, 0.0f},
    };
    EXPECT_EQ(std::memcmp(trans, want, sizeof want), 0);
}

// Neutral levels give the standard conversions; the other rows move one
// coefficient pair at a time so that a swapped or mis-signed term shows.
TEST(RadeonColour, WordsFromEqualizerLevels)
{
    struct Case {
        const char *what;
        sorva_video_eq_s eq;
        Words words;
    };
    const Case cases[] = {
        {"BT.601 neutral", levels(0, 0, 0, 0, 0, 0, 0, VEQ_FLG_ITU_R_BT_601),
         {0x12AE0000, 0x199C1904, 0x12AEF9B8, 0xF2F6043F, 0x12AE205E, 0x00001753}},
        {"BT.709 neutral", levels(0, 0, 0, 0, 0, 0, 0, VEQ_FLG_ITU_R_BT_709),
         {0x12AE0000, 0x1CC4183A, 0x12AEFC94, 0xF7740268, 0x12AE21E4, 0x000016F2}},
        // any flags value but 1 is BT.601
        {"flags 15", levels(0, 0, 0, 0, 0, 0, 0, 15),
         {0x12AE0000, 0x199C1904, 0x12AEF9B8, 0xF2F6043F, 0x12AE205E, 0x00001753}},
        {"flags 0x101", levels(0, 0, 0, 0, 0, 0, 0, 0x101),
         {0x12AE0000, 0x199C1904, 0x12AEF9B8, 0xF2F6043F, 0x12AE205E, 0x00001753}},
        // contrast -1000 takes the luma; the offsets are the chroma terms
        // alone, blue's beyond the field
        {"no contrast", levels(0, -1000, 1000, 0, 0, 0, 0, VEQ_FLG_ITU_R_BT_601),
         {0x00000000, 0x33381332, 0x0000F36E, 0xE5EA09AA, 0x000040BE, 0x00001000}},
        // a quarter turn of hue from 3.1416 / 2
        {"hue 500", levels(0, 0, 0, 500, 0, 0, 0, VEQ_FLG_ITU_R_BT_601),
         {0x12AEE664, 0x000005D1, 0x12AE0D0A, 0xF9B81DBA, 0x12AE0000, 0x205E1753}},
    };
    for (const Case &c : cases) {
        const radeon_transform_args_s a = radeon_eq_transform_args(&c.eq);
        lin_trans_words_s got{};
        ASSERT_EQ(radeon_transform_words(a.bright, a.cont, a.sat, a.hue, a.red_intensity, a.green_intensity,
                                         a.blue_intensity, a.ref, &got),
                  1)
            << c.what;
        expect_words(got, c.words, c.what);
    }
}

TEST(RadeonColour, EqualizerLevelsMapToControls)
{
    sorva_video_eq_s eq = levels(1000, -1000, 500, 1000, -1000, 200, 0, VEQ_FLG_ITU_R_BT_709);
    radeon_transform_args_s a = radeon_eq_transform_args(&eq);
    EXPECT_EQ(a.bright, 0.5f);
    EXPECT_EQ(a.cont, 0.0f);
    EXPECT_EQ(a.sat, 1.5f);
    EXPECT_EQ(a.hue, 3.1416f); // not pi
    EXPECT_EQ(a.red_intensity, -0.5f);
    EXPECT_EQ(a.green_intensity, 0.1f);
    EXPECT_EQ(a.blue_intensity, 0.0f);
    EXPECT_EQ(a.ref, RADEON_REF_BT709);

    eq = levels(-1000, 1000, -1000, -1000, 0, 0, 1000, 2);
    a = radeon_eq_transform_args(&eq);
    EXPECT_EQ(a.bright, -0.5f);
    EXPECT_EQ(a.cont, 2.0f);
    EXPECT_EQ(a.sat, 0.0f);
    EXPECT_EQ(a.hue, -3.1416f);
    EXPECT_EQ(a.blue_intensity, 0.5f);
    EXPECT_EQ(a.ref, RADEON_REF_BT601);
}

// Offsets beyond the 13-bit field take its nearest end instead of wrapping
// into the other sign.
TEST(RadeonColour, OffsetsSaturateAtTheFieldRange)
{
    struct Case {
        const char *what;
        float bright, cont, sat, hue, red, green, blue;
        uint32_t ref;
        Words words;
    };
    const Case cases[] = {
        // green offset +3477 would wrap to 0x1B2A (-619)
        {"all up, BT.601", 0.5f, 2.0f, 2.0f, 0.0f, 0.5f, 0.5f, 0.5f, RADEON_REF_BT601,
         {0x255E0000, 0x333804B1, 0x255EF36E, 0xE5EA0FFF, 0x255E40BE, 0x00000150}},
        // red and blue offsets below -2048 would wrap to positive values
        {"all down, BT.709", -0.5f, 2.0f, 2.0f, 0.0f, -0.5f, -0.5f, -0.5f, RADEON_REF_BT709,
         {0x255E0000, 0x39881000, 0x255EF928, 0xEEE61228, 0x255E43CA, 0x00001000}},
        // within range nothing changes
        {"mixed, BT.709", 0.25f, 1.5f, 0.5f, -0.7854f, 0.1f, -0.2f, 0.3f, RADEON_REF_BT709,
         {0x1C060A2A, 0x0A2A1EF1, 0x1C06FBC6, 0xFE300156, 0x1C060BFC, 0xF40406D2}},
    };
    for (const Case &c : cases) {
        lin_trans_words_s got{};
        ASSERT_EQ(radeon_transform_words(c.bright, c.cont, c.sat, c.hue, c.red, c.green, c.blue, c.ref, &got), 1)
            << c.what;
        expect_words(got, c.words, c.what);
    }
}

TEST(RadeonColour, UnknownReferenceGivesNoWords)
{
    lin_trans_words_s got;
    std::memset(&got, 0xA5, sizeof got);
    for (uint32_t ref : {2u, 0xFFFFFFFFu})
        EXPECT_EQ(radeon_transform_words(0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, ref, &got), 0) << ref;
    for (uint32_t w : got.word)
        EXPECT_EQ(w, 0xA5A5A5A5u);
}

TEST(RadeonColour, LevelsAreClampedToTheScale)
{
    struct Case {
        int32_t level, clamped;
    };
    const Case cases[] = {
        {INT32_MIN, -1000}, {-5000, -1000}, {-1001, -1000}, {-1000, -1000}, {-1, -1},
        {0, 0},             {999, 999},     {1000, 1000},   {1001, 1000},   {5000, 1000},
        {INT32_MAX, 1000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(radeon_clamp_level(c.level), c.clamped) << c.level;
}

// Classes with either of the two low class bits set take the first set.
TEST(RadeonColour, DefaultSetOfEachChipClass)
{
    struct Case {
        uint32_t chip_flags;
        bool first_set;
    };
    const Case cases[] = {
        {0x01000001, true},  {0x01000002, true},  {0x01000003, true},  {0x03000003, true},
        {0x00000004, false}, {0x02000004, false}, {0x01000005, true},  {0x00000006, true},
        {0x00000007, true},  {0x02000007, true},  {0x00000008, false}, {0x02000008, false},
        {0x04000010, false}, {0x00000020, false}, {0x00000040, false}, {0x04000080, false},
        {0x00000100, false}, {0x00000200, false},
    };
    const Words first = {0x12A00000, 0x199018FE, 0x12A0F9B0, 0xF2F0043B, 0x12A02050, 0x0000174E};
    const Words second = {0x12A20000, 0x198A190E, 0x12A2F9DA, 0xF2FE0442, 0x12A22046, 0x0000175F};
    for (const Case &c : cases) {
        const radeon_colour_set_s set = radeon_default_colour_set(radeon_chip_traits(c.chip_flags).r100_colour_set);
        const std::string what = "chip flags " + std::to_string(c.chip_flags);
        expect_words(*set.transform, c.first_set ? first : second, what);
        EXPECT_EQ(set.gamma, c.first_set ? r100_def_gamma : r200_def_gamma) << what;
        EXPECT_EQ(set.gamma_rows, c.first_set ? 6u : 18u) << what;
    }
}

// A device record at program start holds the default equalizer.
TEST(RadeonColour, EqualizerAtProgramStart)
{
    radeon_device dev = radeon_device_at_start();
    sorva_video_eq_s got;
    std::memset(&got, 0xA5, sizeof got);
    EXPECT_EQ(radeon_get_eq(&dev, &got), 0);
    sorva_video_eq_s want{};
    want.cap = (sorva_veq_cap)31;
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
}

namespace {

Lines transform_writes(const Words &w)
{
    return {w32(0x0D20, w.a), w32(0x0D24, w.b), w32(0x0D28, w.c),
            w32(0x0D2C, w.d), w32(0x0D30, w.e), w32(0x0D34, w.f)};
}

Lines operator+(Lines a, const Lines &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Words bt601_neutral = {0x12AE0000, 0x199C1904, 0x12AEF9B8, 0xF2F6043F, 0x12AE205E, 0x00001753};
const Words bt709_neutral = {0x12AE0000, 0x1CC4183A, 0x12AEFC94, 0xF7740268, 0x12AE21E4, 0x000016F2};
// BT.601 turned a quarter (3.1416 / 2)
const Words hue_500 = {0x12AEE664, 0x000005D1, 0x12AE0D0A, 0xF9B81DBA, 0x12AE0000, 0x205E1753};

} // namespace

// The transform and gamma curve of the chip class, then the deinterlace
// pattern; the key is switched off in the shadow record only.
TEST(RadeonColourTrace, DefaultColourStateOfBothChipGroups)
{
    struct Case {
        const char *preset;
        Lines writes;
        uint32_t f; // OV0_LIN_TRANS_F
    };
    const Case cases[] = {
        {"sim:radeon", // R100: the six-segment curve
         transform_writes({0x12A00000, 0x199018FE, 0x12A0F9B0, 0xF2F0043B, 0x12A02050, 0x0000174E}) +
             Lines{w32(0x0D40, 0x01000000), w32(0x0D44, 0x01000020), w32(0x0D48, 0x01000040),
                   w32(0x0D4C, 0x01000080), w32(0x0D50, 0x01000100), w32(0x0D54, 0x01000100)},
         0x0000174E},
        {"sim:radeon9800", // R350 class: the eighteen-segment curve
         transform_writes({0x12A20000, 0x198A190E, 0x12A2F9DA, 0xF2FE0442, 0x12A22046, 0x0000175F}) +
             Lines{w32(0x0D40, 0x01000000), w32(0x0D44, 0x01000020), w32(0x0D48, 0x01000040),
                   w32(0x0D4C, 0x01000080), w32(0x0E00, 0x01000100), w32(0x0E04, 0x01000100),
                   w32(0x0E08, 0x01000200), w32(0x0E0C, 0x01000200), w32(0x0E10, 0x01000300),
                   w32(0x0E14, 0x01000300), w32(0x0E18, 0x01000400), w32(0x0E1C, 0x01000400),
                   w32(0x0E20, 0x01000500), w32(0x0E24, 0x01000500), w32(0x0E28, 0x01000600),
                   w32(0x0E2C, 0x01000600), w32(0x0D50, 0x01000700), w32(0x0D54, 0x01000700)},
         0x0000175F},
    };
    for (const Case &c : cases) {
        drivertest::DriverFixture fx(radeon_drv, c.preset);
        Device dev(fx);
        dev.open();
        bes_registers_s &besr = dev.besr;
        besr.deinterlace_on = 0;
        besr.deinterlace_pattern = 0x00055555;
        besr.double_buff = 0;
        besr.ckey_on = 1;
        besr.graphics_key_msk = 0x00FF8010;
        besr.graphics_key_clr = 0x00FF8010;
        besr.ckey_cntl = 0x121;
        besr.merge_cntl = 0xFFFF0001;

        radeon_vid_make_default(&dev);
        EXPECT_EQ(fx.trace(), c.writes + Lines{w32(0x0474, 0x900AAAAA)}) << c.preset;
        EXPECT_EQ(besr.deinterlace_on, 1) << c.preset;
        EXPECT_EQ(besr.deinterlace_pattern, 0x900AAAAAu) << c.preset;
        EXPECT_EQ(besr.double_buff, 1) << c.preset;
        EXPECT_EQ(besr.ckey_on, 0) << c.preset;
        EXPECT_EQ(besr.graphics_key_msk, 0u) << c.preset;
        EXPECT_EQ(besr.graphics_key_clr, 0u) << c.preset;
        EXPECT_EQ(besr.ckey_cntl, 0x111u) << c.preset;
        EXPECT_EQ(besr.merge_cntl, 0xFFFF0001u) << c.preset; // not part of the default

        // Written outside the load lock, the card takes the transform at once.
        EXPECT_EQ(fx.card<sorva::sim::RadeonCard>().latched(0x0D34), c.f) << c.preset;
    }
}

// The transform is written straight away, with no wait and no lock.
TEST(RadeonColourTrace, SetEqWritesTheTransform)
{
    drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    struct Case {
        uint32_t flags;
        Words words;
    };
    const Case cases[] = {{VEQ_FLG_ITU_R_BT_601, bt601_neutral}, {VEQ_FLG_ITU_R_BT_709, bt709_neutral}};
    for (const Case &c : cases) {
        sorva_video_eq_s eq = levels(0, 0, 0, 0, 0, 0, 0, c.flags);
        EXPECT_EQ(radeon_set_eq(&dev, &eq), 0);
        EXPECT_EQ(fx.trace(), transform_writes(c.words)) << c.flags;
        fx.clear_trace();
    }
}

// Only the levels cap names are taken; flags always; the stored levels
// are clamped and reprogrammed on every call.
TEST(RadeonColourTrace, SetEqKeepsWhatCapDoesNotName)
{
    drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();

    sorva_video_eq_s eq = levels(5000, 300, 400, 500, 600, 700, 800, VEQ_FLG_ITU_R_BT_601);
    eq.cap = (sorva_veq_cap)(VEQ_CAP_HUE | VEQ_CAP_BRIGHTNESS);
    EXPECT_EQ(radeon_set_eq(&dev, &eq), 0);
    sorva_video_eq_s got{};
    EXPECT_EQ(radeon_get_eq(&dev, &got), 0);
    EXPECT_EQ(got.cap, (sorva_veq_cap)31);
    EXPECT_EQ(got.brightness, 1000); // 5000 stored as its clamped value
    EXPECT_EQ(got.hue, 500);
    EXPECT_EQ(got.contrast, 0);
    EXPECT_EQ(got.saturation, 0);
    EXPECT_EQ(got.red_intensity, 0);

    // cap 0 takes only flags and reprograms from the stored levels (hue 500
    // once brightness is back at 0).
    eq.cap = VEQ_CAP_BRIGHTNESS;
    eq.brightness = 0;
    EXPECT_EQ(radeon_set_eq(&dev, &eq), 0);
    fx.clear_trace();
    eq = levels(900, 900, 900, -900, 900, 900, 900, VEQ_FLG_ITU_R_BT_601);
    eq.cap = VEQ_CAP_NONE;
    EXPECT_EQ(radeon_set_eq(&dev, &eq), 0);
    EXPECT_EQ(fx.trace(), transform_writes(hue_500));
    eq.flags = VEQ_FLG_ITU_R_BT_709;
    EXPECT_EQ(radeon_set_eq(&dev, &eq), 0);
    EXPECT_EQ(radeon_get_eq(&dev, &got), 0);
    EXPECT_EQ(got.flags, VEQ_FLG_ITU_R_BT_709);
    EXPECT_EQ(got.brightness, 0);
    EXPECT_EQ(got.hue, 500);

    // The three intensities go together under one bit; bits beyond the
    // five controls are ignored.
    eq = levels(0, 0, 0, 0, -7000, 20, 30, VEQ_FLG_ITU_R_BT_601);
    const uint32_t cap = 0xFFFFFF00 | VEQ_CAP_RGB_INTENSITY;
    std::memcpy(&eq.cap, &cap, sizeof cap);
    EXPECT_EQ(radeon_set_eq(&dev, &eq), 0);
    EXPECT_EQ(radeon_get_eq(&dev, &got), 0);
    EXPECT_EQ(got.red_intensity, -1000);
    EXPECT_EQ(got.green_intensity, 20);
    EXPECT_EQ(got.blue_intensity, 30);
    EXPECT_EQ(got.hue, 500);
}
