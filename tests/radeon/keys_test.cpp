// SPDX-License-Identifier: LGPL-2.1-or-later
// The key colour per desktop depth and chip class, and the key and merge
// words each key operation asks for; on the virtual card, what set_gr_key
// reads and writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "overlay_drivers/radeon/radeon_keys.h"
#include "overlay_drivers/radeon/radeon_drv.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/radeon/radeon_test_support.h"

using namespace radeon_vid;
using radeontest::Device;
using drivertest::r32;
using drivertest::w32;
using Lines = std::vector<std::string>;

namespace {

// The tables pass these words through radeon_chip_traits and use only its packed_key. Rows come
// both with and without 0x01000000, and the expected colours follow bit 0 alone: RV100 and R200
// both keep a byte per channel at 16 bpp, although only RV100 has the high bit.
constexpr uint32_t R100 = 0x01000001;  // class bit 0 set: packed 15/16-bit keys
constexpr uint32_t RV250 = 0x01000005; // class bit 0 set
constexpr uint32_t RV100 = 0x01000002; // class bit 0 clear
constexpr uint32_t R200 = 0x00000004;  // class bit 0 clear

// op may be any word a client leaves in the field.
sorva_color_key_s key(uint32_t op, uint8_t red, uint8_t green, uint8_t blue)
{
    sorva_color_key_s k{};
    // Copying the bytes stores words such as 7 or 0x101 without converting them to the field's own
    // type. Four bytes are written, so the field must be at least that wide. 0x101 would read as 1
    // if it were cut to its low byte.
    std::memcpy(&k.op, &op, sizeof op);
    k.red = red;
    k.green = green;
    k.blue = blue;
    return k;
}

} // namespace

TEST(RadeonKeys, KeyColourPerDepthAndChipClass)
{
    struct Case {
        uint32_t bpp, chip_flags;
        uint8_t red, green, blue;
        uint32_t colour;
    };
    // Worked for 16 bpp and FF, 80, 10: the channels keep 5, 6 and 5 bits. Unpacked, each stays in
    // its byte, giving F8, 80, 10 and so 0x00F88010. Packed, 0x1F << 11, 0x20 << 5 and 2 add up to
    // 0xFC02. At 24 and 32 bpp the chip class makes no difference and no bits are dropped; at 8
    // bpp the colour is 0 on either class.
    const Case cases[] = {
        {16, RV100, 0xFF, 0x80, 0x10, 0x00F88010}, {16, R100, 0xFF, 0x80, 0x10, 0xFC02},
        {32, RV100, 0xFF, 0x80, 0x10, 0x00FF8010}, {32, R100, 0xFF, 0x80, 0x10, 0x00FF8010},
        {24, RV250, 0xFF, 0x80, 0x10, 0x00FF8010}, {24, R200, 0x01, 0x02, 0x03, 0x00010203},
        {15, R100, 0xFF, 0xFF, 0xFF, 0x7FFF},      {15, R200, 0xFF, 0xFF, 0xFF, 0x00F8F8F8},
        {16, RV250, 0xFF, 0xFF, 0xFF, 0xFFFF},     {16, R200, 0xFF, 0xFF, 0xFF, 0x00F8FCF8},
        // each channel in its own place, the bits the depth lacks dropped
        {15, R100, 0x08, 0x10, 0x18, 0x0443},      {16, R100, 0x08, 0x14, 0x18, 0x08A3},
        {15, RV100, 0x0F, 0x17, 0x1F, 0x00081018}, {16, RV100, 0x0F, 0x17, 0x1F, 0x00081418},
        {8, R100, 0xFF, 0xFF, 0xFF, 0},            {8, R200, 0xFF, 0xFF, 0xFF, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(radeon_key_colour(c.bpp, radeon_chip_traits(c.chip_flags).packed_key, c.red, c.green, c.blue), c.colour)
            << c.bpp << " bpp, chip flags " << std::hex << c.chip_flags;
}

TEST(RadeonKeys, PlanOfEachKeyOperation)
{
    struct Case {
        const char *what;
        sorva_color_key_s ckey;
        uint32_t bpp, chip_flags;
        // The initialisers below run in the order ckey_on, key colour, key mask, key control,
        // merge control, result. A result of 1 marks a refused key, yet the plan still carries a
        // full set of words that switch keying off.
        radeon_key_plan_s plan;
    };
    // Only the colour key asks for 0x121, and it does so even at 8 bpp, where ckey_on is 0 and the
    // result still 0. The alpha key is accepted at 32 bpp alone, where it sets the lowest merge
    // bit; at 24 bpp it is refused. Every other op, known or not, gives the same plan as no key,
    // with result 0.
    const Case cases[] = {
        {"colour key, 16 bpp", key(CKEY_TRUE, 0xFF, 0x80, 0x10), 16, RV100,
         {1, 0x00F88010, 0x00F88010, 0x121, 0xFFFF0000, 0}},
        {"colour key, 16 bpp packed", key(CKEY_TRUE, 0xFF, 0x80, 0x10), 16, R100,
         {1, 0xFC02, 0xFC02, 0x121, 0xFFFF0000, 0}},
        {"colour key, 32 bpp", key(CKEY_TRUE, 0xFF, 0x80, 0x10), 32, R200,
         {1, 0x00FF8010, 0x00FF8010, 0x121, 0xFFFF0000, 0}},
        // every pixel matches colour and mask 0: the overlay shows everywhere
        {"colour key, 8 bpp", key(CKEY_TRUE, 0xFF, 0x80, 0x10), 8, R200, {0, 0, 0, 0x121, 0xFFFF0000, 0}},
        {"alpha key, 32 bpp", key(CKEY_ALPHA, 0xFF, 0x80, 0x10), 32, R200, {1, 0, 0, 0x111, 0xFFFF0001, 0}},
        {"alpha key, 24 bpp", key(CKEY_ALPHA, 0, 0, 0), 24, R200, {0, 0, 0, 0x111, 0xFFFF0000, 1}},
        {"alpha key, 16 bpp", key(CKEY_ALPHA, 0, 0, 0), 16, R100, {0, 0, 0, 0x111, 0xFFFF0000, 1}},
        {"alpha key, 8 bpp", key(CKEY_ALPHA, 0, 0, 0), 8, R100, {0, 0, 0, 0x111, 0xFFFF0000, 1}},
        {"no key", key(CKEY_FALSE, 0xFF, 0x80, 0x10), 32, R200, {0, 0, 0, 0x111, 0xFFFF0000, 0}},
        {"equal key", key(CKEY_EQ, 0xFF, 0x80, 0x10), 32, R200, {0, 0, 0, 0x111, 0xFFFF0000, 0}},
        {"not-equal key", key(CKEY_NEQ, 0xFF, 0x80, 0x10), 16, R100, {0, 0, 0, 0x111, 0xFFFF0000, 0}},
        {"unknown op", key(7, 0xFF, 0x80, 0x10), 32, R200, {0, 0, 0, 0x111, 0xFFFF0000, 0}},
        {"op beyond the enumeration", key(0x101, 0xFF, 0x80, 0x10), 32, R200, {0, 0, 0, 0x111, 0xFFFF0000, 0}},
    };
    for (const Case &c : cases) {
        // The plan is computed from the key, the depth and the packing flag, with no device
        // involved, so the rows can pair depths and chips freely.
        const radeon_key_plan_s got = radeon_plan_key(&c.ckey, c.bpp, radeon_chip_traits(c.chip_flags).packed_key);
        EXPECT_EQ(got.ckey_on, c.plan.ckey_on) << c.what;
        EXPECT_EQ(got.graphics_key_clr, c.plan.graphics_key_clr) << c.what;
        EXPECT_EQ(got.graphics_key_msk, c.plan.graphics_key_msk) << c.what;
        EXPECT_EQ(got.ckey_cntl, c.plan.ckey_cntl) << c.what;
        EXPECT_EQ(got.merge_cntl, c.plan.merge_cntl) << c.what;
        EXPECT_EQ(got.result, c.plan.result) << c.what;
    }
}

// A device record at program start holds no key.
TEST(RadeonKeys, KeyBeforeAnySetIsAllZero)
{
    radeon_device dev = radeon_device_at_start();
    sorva_grkey_s got;
    // The nonzero fill makes the comparison fail if the getter leaves part of the caller's record
    // unwritten.
    std::memset(&got, 0xA5, sizeof got);
    EXPECT_EQ(radeon_get_gkey(&dev, &got), 0);
    const sorva_grkey_s zero{};
    EXPECT_EQ(std::memcmp(&got, &zero, sizeof got), 0);
}

// The desktop depth is read only for the colour and alpha keys; one FIFO
// wait, then mask, colour, key control and merge control, without the
// load lock.
TEST(RadeonKeysTrace, SetGrKeyOnEachDesktop)
{
    struct Case {
        const char *what;
        const char *preset;
        const char *mode;
        sorva_color_key_s ckey;
        // What radeon_set_gkey returns. The 16 bpp alpha row expects 1 together with four register
        // writes: a refused key still clears the colour and mask on the card.
        int result;
        Lines trace;
    };
    // The mode shows up in bits 8 and above of the word read at 0x0050: 6 for 32 bpp, 4 for 16, 3
    // for 15, 2 for 8. The two presets differ in packing, so the same key at 16 bpp writes 0xFC02
    // on sim:radeon and 0x00F88010 on sim:radeon9800. Mask and colour get the same value in each
    // row.
    const Case cases[] = {
        {"colour key, 32 bpp", "sim:radeon", "1280x1024x32", key(CKEY_TRUE, 0xFF, 0x80, 0x10), 0,
         {r32(0x0050, 0x0600), r32(0x0E40, 0x40), w32(0x04F0, 0x00FF8010), w32(0x04EC, 0x00FF8010),
          w32(0x04F4, 0x121), w32(0x0D60, 0xFFFF0000)}},
        {"colour key, 16 bpp, packed", "sim:radeon", "1280x1024x16", key(CKEY_TRUE, 0xFF, 0x80, 0x10), 0,
         {r32(0x0050, 0x0400), r32(0x0E40, 0x40), w32(0x04F0, 0xFC02), w32(0x04EC, 0xFC02),
          w32(0x04F4, 0x121), w32(0x0D60, 0xFFFF0000)}},
        {"colour key, 16 bpp", "sim:radeon9800", "1280x1024x16", key(CKEY_TRUE, 0xFF, 0x80, 0x10), 0,
         {r32(0x0050, 0x0400), r32(0x0E40, 0x40), w32(0x04F0, 0x00F88010), w32(0x04EC, 0x00F88010),
          w32(0x04F4, 0x121), w32(0x0D60, 0xFFFF0000)}},
        {"colour key, 15 bpp, packed", "sim:radeon", "1280x1024x15", key(CKEY_TRUE, 0xFF, 0xFF, 0xFF), 0,
         {r32(0x0050, 0x0300), r32(0x0E40, 0x40), w32(0x04F0, 0x7FFF), w32(0x04EC, 0x7FFF),
          w32(0x04F4, 0x121), w32(0x0D60, 0xFFFF0000)}},
        {"colour key, 8 bpp", "sim:radeon", "1280x1024x8", key(CKEY_TRUE, 0xFF, 0x80, 0x10), 0,
         {r32(0x0050, 0x0200), r32(0x0E40, 0x40), w32(0x04F0, 0), w32(0x04EC, 0), w32(0x04F4, 0x121),
          w32(0x0D60, 0xFFFF0000)}},
        {"alpha key, 32 bpp", "sim:radeon", "1280x1024x32", key(CKEY_ALPHA, 0xFF, 0x80, 0x10), 0,
         {r32(0x0050, 0x0600), r32(0x0E40, 0x40), w32(0x04F0, 0), w32(0x04EC, 0), w32(0x04F4, 0x111),
          w32(0x0D60, 0xFFFF0001)}},
        {"alpha key, 16 bpp", "sim:radeon", "1280x1024x16", key(CKEY_ALPHA, 0xFF, 0x80, 0x10), 1,
         {r32(0x0050, 0x0400), r32(0x0E40, 0x40), w32(0x04F0, 0), w32(0x04EC, 0), w32(0x04F4, 0x111),
          w32(0x0D60, 0xFFFF0000)}},
        {"no key", "sim:radeon", "1280x1024x32", key(CKEY_FALSE, 0xFF, 0x80, 0x10), 0,
         {r32(0x0E40, 0x40), w32(0x04F0, 0), w32(0x04EC, 0), w32(0x04F4, 0x111), w32(0x0D60, 0xFFFF0000)}},
        {"not-equal key", "sim:radeon", "1280x1024x32", key(CKEY_NEQ, 0xFF, 0x80, 0x10), 0,
         {r32(0x0E40, 0x40), w32(0x04F0, 0), w32(0x04EC, 0), w32(0x04F4, 0x111), w32(0x0D60, 0xFFFF0000)}},
    };
    for (const Case &c : cases) {
        // Each row gets its own machine, so no register or shadow state carries over from the
        // previous key. The device is built on the fixture and must be declared after it, to be
        // destroyed first.
        drivertest::DriverFixture fx(radeon_drv, c.preset, {"--mode", c.mode});
        Device dev(fx);
        dev.open();
        sorva_grkey_s grkey{};
        grkey.ckey = c.ckey;
        EXPECT_EQ(radeon_set_gkey(&dev, &grkey), c.result) << c.what;
        // The trace is not cleared after open, so this equality also requires that opening the
        // device adds no line to it.
        EXPECT_EQ(fx.trace(), c.trace) << c.what;
    }
}

// The shadow record keeps what was written, for the playback start to
// write again; the whole record reads back as set, the video key included.
TEST(RadeonKeysTrace, KeyIsKeptForThePlaybackStart)
{
    // 16 bpp serves both halves of the test: the colour key is packed to 0xFC02, and the alpha key
    // is refused. At 32 bpp the alpha key would be accepted and ckey_on would stay 1.
    drivertest::DriverFixture fx(radeon_drv, "sim:radeon", {"--mode", "1280x1024x16"});
    Device dev(fx);
    dev.open();
    sorva_grkey_s grkey{};
    grkey.ckey = key(CKEY_TRUE, 0xFF, 0x80, 0x10);
    // This field, the video key and key_op do not alter the graphics key words expected below.
    // They are set to nonzero values so that the memcmp notices if one is lost on the way through
    // the driver.
    grkey.ckey.reserved = 0x5A;
    grkey.vkey.op = VKEY_NEQ;
    // Fills the key with 0x11, 0x22 and so on up to 0x88, which still fits a byte. The bytes all
    // differ, so a swapped or shifted one is noticed too.
    for (uint8_t i = 0; i < 8; i++)
        grkey.vkey.key[i] = (uint8_t)(0x11 * (i + 1));
    grkey.key_op = KEYS_XOR;
    EXPECT_EQ(radeon_set_gkey(&dev, &grkey), 0);

    // This has to be a reference: the checks after the second set read through it and must see the
    // updated record, not a copy of the first key.
    const bes_registers_s &besr = dev.besr;
    EXPECT_EQ(besr.ckey_on, 1);
    EXPECT_EQ(besr.graphics_key_clr, 0xFC02u);
    EXPECT_EQ(besr.graphics_key_msk, 0xFC02u);
    EXPECT_EQ(besr.ckey_cntl, 0x121u);
    EXPECT_EQ(besr.merge_cntl, 0xFFFF0000u);

    sorva_grkey_s got{};
    EXPECT_EQ(radeon_get_gkey(&dev, &got), 0);
    EXPECT_EQ(std::memcmp(&got, &grkey, sizeof got), 0);

    // An alpha key refused on this desktop is still stored and switches
    // the key off.
    grkey.ckey.op = CKEY_ALPHA;
    // Only the op has changed since the first set, so the differences in the shadow record come
    // from the alpha key.
    EXPECT_EQ(radeon_set_gkey(&dev, &grkey), 1);
    EXPECT_EQ(radeon_get_gkey(&dev, &got), 0);
    EXPECT_EQ(got.ckey.op, CKEY_ALPHA);
    EXPECT_EQ(besr.ckey_on, 0);
    EXPECT_EQ(besr.ckey_cntl, 0x111u);
    // Checked last, so that it covers the accepted key as well as the refused one.
    EXPECT_TRUE(fx.marks().empty());
}
