// SPDX-License-Identifier: LGPL-2.1-or-later
// Which field pattern each interlace flag selects, and what the query
// reports back; on the virtual card, the control under the register-load
// lock, also when the card never grants it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sorva/fourcc.h>

#include "overlay_drivers/radeon/radeon_deinterlace.h"
#include "overlay_drivers/radeon/radeon_drv.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "sim/cards/radeon/radeon_card.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/radeon/radeon_test_support.h"

using namespace radeon_vid;
using radeontest::Device;
using drivertest::r32;
using drivertest::w32;
using Lines = std::vector<std::string>;

namespace {

Lines operator+(Lines a, const Lines &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lock request, then the idle wait on an idle engine: room in the FIFO,
// not busy, the 2D cache flushed.
const Lines lock_request = {w32(0x0410, 1),          r32(0x0E40, 0x40), r32(0x0E40, 0x40),
                            r32(0x342C, 0),          w32(0x342C, 0xF),  r32(0x342C, 0x80000000),
                            r32(0x342C, 0)};

} // namespace

TEST(RadeonDeinterlace, ChoiceOfEachFlag)
{
    constexpr uint32_t in_force = 0x12345678;
    constexpr uint32_t asked = 0xCAFEBABE;
    struct Case {
        uint32_t flags;
        int32_t on;
        uint32_t pattern;
    };
    const Case cases[] = {
        {CFG_INTERLACED, 1, 0x900AAAAA},
        {CFG_EVEN_ODD_INTERLACING, 1, 0x900AAAAA},
        {CFG_ODD_EVEN_INTERLACING, 1, 0x00055555},
        {CFG_UNIQUE_INTERLACING, 1, asked},
        // off keeps the pattern in force
        {CFG_NON_INTERLACED, 0, in_force},
        {CFG_UNKNOWN_INTERLACING, 0, in_force},
        {3, 0, in_force},
        {6, 0, in_force},
        // words beyond the enumeration a client may leave in the field
        {16, 0, in_force},
        {0xFFFFFFFF, 0, in_force},
    };
    for (const Case &c : cases) {
        sorva_deinterlace_s info{CFG_NON_INTERLACED, asked};
        std::memcpy(&info.flags, &c.flags, sizeof c.flags);
        const radeon_deinterlace_choice_s got = radeon_deinterlace_choice(&info, in_force);
        EXPECT_EQ(got.deinterlace_on, c.on) << c.flags;
        EXPECT_EQ(got.deinterlace_pattern, c.pattern) << c.flags;
    }
}

// Any pattern in force reads back as a unique pattern; off leaves the
// caller's pattern alone.
TEST(RadeonDeinterlace, QueryReportsTheStateInForce)
{
    struct Case {
        int32_t on;
        uint32_t pattern;
        sorva_interlace_flag flags;
        uint32_t reported_pattern;
    };
    const Case cases[] = {
        {1, 0x900AAAAA, CFG_UNIQUE_INTERLACING, 0x900AAAAA},
        {1, 0x00055555, CFG_UNIQUE_INTERLACING, 0x00055555},
        {0, 0x00055555, CFG_NON_INTERLACED, 0xDEADBEEF},
    };
    radeon_device dev = radeon_device_at_start();
    for (const Case &c : cases) {
        dev.besr.deinterlace_on = c.on;
        dev.besr.deinterlace_pattern = c.pattern;
        sorva_deinterlace_s info{CFG_INTERLACED, 0xDEADBEEF};
        EXPECT_EQ(radeon_playback_get_deint(&dev, &info), 0);
        EXPECT_EQ(info.flags, c.flags) << c.on << " " << c.pattern;
        EXPECT_EQ(info.deinterlace_pattern, c.reported_pattern) << c.on << " " << c.pattern;
    }
}

TEST(RadeonDeinterlaceTrace, SetUnderTheLoadLock)
{
    drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    auto &card = fx.card<sorva::sim::RadeonCard>();

    sorva_deinterlace_s info{CFG_ODD_EVEN_INTERLACING, 0};
    EXPECT_EQ(radeon_playback_set_deint(&dev, &info), 0);
    const Lines on = lock_request + Lines{r32(0x0410, 9),    r32(0x0E40, 0x40),       r32(0x0420, 0),
                                          w32(0x0420, 0x1000), w32(0x0474, 0x00055555), w32(0x0410, 0)};
    EXPECT_EQ(fx.trace(), on);
    EXPECT_EQ(card.latched(0x0420), 0x1000u);
    EXPECT_EQ(card.latched(0x0474), 0x00055555u);

    sorva_deinterlace_s got{CFG_NON_INTERLACED, 0};
    EXPECT_EQ(radeon_playback_get_deint(&dev, &got), 0);
    EXPECT_EQ(got.flags, CFG_UNIQUE_INTERLACING);
    EXPECT_EQ(got.deinterlace_pattern, 0x00055555u);
}

// Off clears only bit 12 of the running scaler's control and leaves the
// pattern; on again sets it and loads the pattern.
TEST(RadeonDeinterlaceTrace, SwitchedWhilePlaying)
{
    sorva_playback_s request = drivertest::playback_request(SORVA_FOURCC_YUY2, 640, 352, 64, 132, 256, 128, 1);
    drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.start(request);
    auto &card = fx.card<sorva::sim::RadeonCard>();
    const uint32_t playing = card.register32(0x0420);
    ASSERT_NE(playing & 0x1000, 0u) << "deinterlacing is on by default";
    const uint32_t progressive = playing & ~0x1000u;

    sorva_deinterlace_s info{CFG_UNKNOWN_INTERLACING, 0x12345678};
    EXPECT_EQ(radeon_playback_set_deint(&dev, &info), 0);
    const Lines off = lock_request + Lines{r32(0x0410, 9), r32(0x0E40, 0x40), r32(0x0420, playing),
                                           w32(0x0420, progressive), w32(0x0410, 0)};
    EXPECT_EQ(fx.trace(), off);
    EXPECT_EQ(card.latched(0x0420), progressive);
    EXPECT_EQ(dev.besr.deinterlace_pattern, 0x900AAAAAu);
    sorva_deinterlace_s got{CFG_INTERLACED, 0xDEADBEEF};
    EXPECT_EQ(radeon_playback_get_deint(&dev, &got), 0);
    EXPECT_EQ(got.flags, CFG_NON_INTERLACED);
    EXPECT_EQ(got.deinterlace_pattern, 0xDEADBEEFu);

    fx.clear_trace();
    info = {CFG_EVEN_ODD_INTERLACING, 0x12345678};
    EXPECT_EQ(radeon_playback_set_deint(&dev, &info), 0);
    const Lines on = lock_request + Lines{r32(0x0410, 9),       r32(0x0E40, 0x40),       r32(0x0420, progressive),
                                          w32(0x0420, playing), w32(0x0474, 0x900AAAAA), w32(0x0410, 0)};
    EXPECT_EQ(fx.trace(), on);
    EXPECT_EQ(card.latched(0x0420), playing);
    EXPECT_TRUE(fx.marks().empty());
}

// The lock poll gives up after 2,000,000 reads; the scaler is programmed
// anyway and the lock released, so the client goes on.
TEST(RadeonDeinterlaceTrace, LockNeverGrantedIsBounded)
{
    drivertest::DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "lock-never-granted"});
    Device dev(fx);
    dev.open();
    sorva_deinterlace_s info{CFG_UNIQUE_INTERLACING, 0x0F0F0F0F};
    EXPECT_EQ(radeon_playback_set_deint(&dev, &info), 0);

    // The request is withdrawn after the poll, which the card notes: the
    // writes load at once, without a mark.
    Lines want = lock_request;
    want.insert(want.end(), 2000000, r32(0x0410, 1));
    want = want + Lines{w32(0x0410, 0),
                        "~ load lock request withdrawn before it was granted: overlay registers load as written",
                        r32(0x0E40, 0x40),
                        r32(0x0420, 0),
                        w32(0x0420, 0x1000),
                        w32(0x0474, 0x0F0F0F0F),
                        w32(0x0410, 0)};
    EXPECT_TRUE(fx.trace() == want) << "the trace differs from the bounded poll";
    EXPECT_FALSE(fx.card<sorva::sim::RadeonCard>().lock_requested());
}
