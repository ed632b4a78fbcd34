// SPDX-License-Identifier: LGPL-2.1-or-later
// The engine waits on the virtual Radeon: polls bounded by read counts, the
// engine reset and re-initialisation in their order, at most one recovery
// per wait and none inside another, and the vertical-sync and lock polls.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "hwaccess/mmio.h"
#include "overlay_drivers/radeon/radeon_drv.h"
#include "overlay_drivers/radeon/radeon_engine.h"
#include "overlay_drivers/radeon/radeon_mmio.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "sim/cards/radeon/radeon_card.h"
#include "sim/cards/radeon/radeon_presets.h"
#include "sim/presets/standard_pc.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/radeon/radeon_test_support.h"

using namespace radeon_vid;
using drivertest::DriverFixture;
using drivertest::r32;
using drivertest::w32;
using drivertest::w8;
using radeontest::collapsed;
using radeontest::Device;
using radeontest::times;
using Lines = std::vector<std::string>;

namespace {

constexpr uint32_t poll = 2000000;

Lines cat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The 2D cache flush on the card, which reports one busy read after the
// request.
const Lines flush = {
    r32(0x342C, 0x00000000), w32(0x342C, 0x0000000F), r32(0x342C, 0x80000000),
    r32(0x342C, 0x00000000),
};

// The reset with MCLK_CNTL (0x0000000C at power-on) held on around the
// soft-reset pulse, the PLL index and the soft-reset register put back.
const Lines reset = cat({flush,
                         {
                             r32(0x0008, 0x00000000),
                             w8(0x0008, 0x12),
                             r32(0x000C, 0x0000000C),
                             w8(0x0008, 0x92),
                             w32(0x000C, 0x003F000C),
                             r32(0x00F0, 0x00000000),
                             w32(0x00F0, 0x000000FF),
                             r32(0x00F0, 0x000000FF),
                             w32(0x00F0, 0x00000000),
                             r32(0x00F0, 0x00000000),
                             w8(0x0008, 0x92),
                             w32(0x000C, 0x0000000C),
                             w32(0x0008, 0x00000000),
                             w32(0x00F0, 0x00000000),
                         }});

const std::string room = r32(0x0E40, 0x00000040);  // idle, 64 entries free

// The re-initialisation on the 1280x1024x32 desktop of sim:radeon, pitch
// 5120 bytes = 80 units of 64, ending in an idle wait.
const Lines restore = cat({{
                               room,
                               r32(0x0200, 0x009F00C3),
                               r32(0x0208, 0x03FF0429),
                               r32(0x0050, 0x00000600),
                               w32(0x3428, 0x00000000),
                               room,
                               r32(0x16E0, 0x14000000),
                               w32(0x16E0, 0x14000000),
                               room,
                               r32(0x16C4, 0x00000000),
                               w32(0x16C4, 0x00000000),
                               room,
                               w32(0x16E8, 0x1FFF1FFF),
                               room,
                               r32(0x146C, 0x00000000),
                               w32(0x146C, 0x000030D0),
                               room,
                               w32(0x1600, 0x00000000),
                               w32(0x1604, 0x00000000),
                               w32(0x147C, 0xFFFFFFFF),
                               w32(0x1478, 0x00000000),
                               w32(0x15D8, 0xFFFFFFFF),
                               w32(0x15DC, 0x00000000),
                               w32(0x16CC, 0xFFFFFFFF),
                               times(room, 2),
                           },
                           flush});

sorva::sim::RadeonCard &card(DriverFixture &fx) { return fx.card<sorva::sim::RadeonCard>(); }

}  // namespace

TEST(RadeonEngine, WaitsOnAnsweringCardReadOnce)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.reach_registers();
    EXPECT_EQ(_radeon_fifo_wait(&dev, 1), 0);
    EXPECT_EQ(_radeon_fifo_wait(&dev, 64), 0);
    EXPECT_EQ(_radeon_engine_idle(&dev), 0);
    // Two FIFO waits, then the idle wait's FIFO wait and idle poll.
    EXPECT_EQ(collapsed(fx.trace()), cat({{times(room, 4)}, flush}));
    EXPECT_EQ(card(fx).soft_resets(), 0u);
}

TEST(RadeonEngine, BusyEngineIsResetAndReinitialisedOnceThenTheIdlePollGoesOn)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "engine-busy"});
    Device dev(fx);
    dev.reach_registers();
    EXPECT_EQ(_radeon_engine_idle(&dev), 0);
    // The FIFO wait finds room at its first read; the idle poll runs out.
    EXPECT_EQ(collapsed(fx.trace()),
              cat({{times(r32(0x0E40, 0x80000040), 1 + poll)}, reset, restore, {room}, flush}));
    EXPECT_EQ(card(fx).soft_resets(), 1u);
    EXPECT_EQ(card(fx).pll(0x12), 0x0000000Cu);
    EXPECT_EQ(fx.marks(), Lines{});
}

TEST(RadeonEngine, BusyForAFewReadsNeedsNoReset)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "engine-busy=5"});
    Device dev(fx);
    dev.reach_registers();
    EXPECT_EQ(_radeon_engine_idle(&dev), 0);
    EXPECT_EQ(collapsed(fx.trace()), cat({{times(r32(0x0E40, 0x80000040), 5), room}, flush}));
    EXPECT_EQ(card(fx).soft_resets(), 0u);
}

TEST(RadeonEngine, StarvedFifoIsRecoveredByTheReset)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "fifo-starved"});
    Device dev(fx);
    dev.reach_registers();
    EXPECT_EQ(_radeon_fifo_wait(&dev, 8), 0);
    EXPECT_EQ(collapsed(fx.trace()), cat({{times(r32(0x0E40, 0x00000000), poll)}, reset, restore, {room}}));
    EXPECT_EQ(fx.marks(), Lines{});
}

TEST(RadeonEngine, HungEngineGetsOneRecoveryWhoseOwnWaitGivesUpWithoutAnother)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "engine-hung"});
    Device dev(fx);
    dev.reach_registers();
    const std::string hung = r32(0x0E40, 0x80000000);

    // The wait, one reset, the re-initialisation stopping at its first
    // FIFO wait (no nested recovery, no writes into a full FIFO), the
    // wait's second poll.
    EXPECT_EQ(_radeon_fifo_wait(&dev, 8), ETIMEDOUT);
    EXPECT_EQ(collapsed(fx.trace()), cat({{times(hung, poll)}, reset, {times(hung, 2 * poll)}}));
    EXPECT_EQ(card(fx).soft_resets(), 1u);

    // Later waits, for room or for idle, read once and give up: the reset
    // did not help before.  Only the first said so.
    fx.clear_trace();
    std::string printed = drivertest::captured_stdout([&] {
        EXPECT_EQ(_radeon_fifo_wait(&dev, 1), ETIMEDOUT);
        EXPECT_EQ(_radeon_engine_idle(&dev), ETIMEDOUT);
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(fx.trace(), (Lines{hung, hung}));
    EXPECT_EQ(card(fx).soft_resets(), 1u);
    EXPECT_EQ(radeon_engine_result(&dev), ETIMEDOUT);
    EXPECT_EQ(fx.marks(), Lines{});
}

// The first wait that runs out says why, once; the operation's result
// tells the engine gave up.
TEST(RadeonEngine, HungEngineIsLoggedOnceAtTheFirstWait)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "engine-hung"});
    Device dev(fx);
    dev.reach_registers();
    EXPECT_EQ(radeon_engine_result(&dev), 0);
    EXPECT_EQ(drivertest::captured_stdout([&] { EXPECT_EQ(_radeon_engine_idle(&dev), ETIMEDOUT); }),
              "[radeon] the engine gave no FIFO room for 2000000 status reads nor after a reset: it is "
              "taken as hung, and later waits read once\n");
    EXPECT_EQ(radeon_engine_result(&dev), ETIMEDOUT);
}

TEST(RadeonEngine, AnAnsweredPollEndsTheGivingUp)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.reach_registers();
    dev.engine_unresponsive = 1;
    EXPECT_EQ(_radeon_fifo_wait(&dev, 4), 0);
    EXPECT_EQ(dev.engine_unresponsive, 0);
    EXPECT_EQ(radeon_engine_result(&dev), 0);
}

TEST(RadeonEngine, HungEngineAtTheIdleWaitGivesUpInItsFifoWait)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "engine-hung"});
    Device dev(fx);
    dev.reach_registers();
    const std::string hung = r32(0x0E40, 0x80000000);
    EXPECT_EQ(_radeon_engine_idle(&dev), ETIMEDOUT);
    // No idle poll and no cache flush after the FIFO wait gave up.
    EXPECT_EQ(collapsed(fx.trace()), cat({{times(hung, poll)}, reset, {times(hung, 2 * poll)}}));
}

TEST(RadeonEngine, StuckCacheFlushIsLeftAfterItsPollAndThenReadOnce)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "cache-flush-stuck"});
    Device dev(fx);
    dev.reach_registers();
    std::string printed = drivertest::captured_stdout([&] { EXPECT_EQ(_radeon_engine_idle(&dev), 0); });
    EXPECT_EQ(printed, "[radeon] the 2D cache flush did not finish within 2000000 reads: later flushes "
                       "are not waited for\n");
    EXPECT_EQ(collapsed(fx.trace()),
              (Lines{times(room, 2), r32(0x342C, 0x00000000), w32(0x342C, 0x0000000F),
                     times(r32(0x342C, 0x80000000), poll)}));
    EXPECT_EQ(card(fx).soft_resets(), 0u);

    // The next flush is asked for and read once, silently; the engine
    // itself answered, so nothing fails.
    fx.clear_trace();
    printed = drivertest::captured_stdout([&] { EXPECT_EQ(_radeon_engine_idle(&dev), 0); });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(collapsed(fx.trace()), (Lines{times(room, 2), r32(0x342C, 0x80000000),
                                            w32(0x342C, 0x8000000F), r32(0x342C, 0x80000000)}));
    EXPECT_EQ(radeon_engine_result(&dev), 0);
}

TEST(RadeonEngine, ReinitialisationSetsTheDesktopPitchKeepingTheTopBits)
{
    // Whole bytes per pixel, rounded up to 64-byte units: a 15 bpp desktop
    // counts one byte.
    struct Case {
        sorva::sim::DesktopMode mode;
        uint32_t pitch_offset;
    };
    const Case cases[] = {
        {{1280, 1024, 32}, 0xD4000000},
        {{1024, 768, 16}, 0xC8000000},
        {{1024, 768, 15}, 0xC4000000},
        {{800, 600, 24}, 0xC9800000},
        {{640, 480, 8}, 0xC2800000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode.width) + "x" + std::to_string(c.mode.bits_per_pixel));
        sorva::sim::MachineDescription pc = sorva::sim::standard_pc();
        pc.cards = {sorva::sim::radeon_card_description(0x5144, 32, c.mode)};
        pc.cards[0].registers[0x16E0] = 0xC0123456;
        DriverFixture fx(radeon_drv, pc);
        Device dev(fx);
    dev.reach_registers();
        EXPECT_EQ(radeon_engine_restore(&dev), 0);
        EXPECT_EQ(card(fx).register32(0x16E0), c.pitch_offset);
    }
}

TEST(RadeonEngine, PllRegistersGoThroughTheIndexByte)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.reach_registers();
    radeon_pll_write(&dev, 0x12, 0x00ABCDEF);
    EXPECT_EQ(radeon_pll_read(&dev, 0x12), 0x00ABCDEFu);
    EXPECT_EQ(radeon_pll_read(&dev, 0x08), card(fx).pll(0x08));
    EXPECT_EQ(fx.trace(), (Lines{w8(0x0008, 0x92), w32(0x000C, 0x00ABCDEF), w8(0x0008, 0x12),
                                 r32(0x000C, 0x00ABCDEF), w8(0x0008, 0x08),
                                 r32(0x000C, card(fx).pll(0x08))}));
    EXPECT_EQ(fx.marks(), Lines{});
}

TEST(RadeonVsync, ClearsTheFlagAndPollsUntilTheCardSetsIt)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.reach_registers();
    EXPECT_EQ(radeon_wait_vsync(&dev), 0);
    EXPECT_EQ(fx.trace(), (Lines{w32(0x0044, 0x00000004), r32(0x0044, 0x00000000),
                                 r32(0x0044, 0x00000000), r32(0x0044, 0x00000004)}));
}

TEST(RadeonVsync, GivesUpAfterItsPollWithoutASyncThenReadsOnce)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "vsync-missing"});
    Device dev(fx);
    dev.reach_registers();
    std::string printed = drivertest::captured_stdout([&] { EXPECT_EQ(radeon_wait_vsync(&dev), ETIMEDOUT); });
    EXPECT_EQ(printed, "[radeon] no vertical sync came within 2000000 reads: later waits for one read once\n");
    EXPECT_EQ(collapsed(fx.trace()), (Lines{w32(0x0044, 0x00000004), times(r32(0x0044, 0), poll)}));
    fx.clear_trace();
    printed = drivertest::captured_stdout([&] { EXPECT_EQ(radeon_wait_vsync(&dev), ETIMEDOUT); });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(fx.trace(), (Lines{w32(0x0044, 0x00000004), r32(0x0044, 0)}));
}

TEST(RadeonRegisterLoadLock, GrantedLockIsSeenAtTheFirstRead)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.reach_registers();
    write_reg(&dev, 0x0410, 1);
    fx.clear_trace();
    EXPECT_EQ(radeon_wait_reg_load_lock(&dev), 0);
    EXPECT_EQ(fx.trace(), Lines{r32(0x0410, 0x00000009)});
}

TEST(RadeonRegisterLoadLock, RefusedLockEndsThePollAfterItsReads)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "lock-never-granted"});
    Device dev(fx);
    dev.reach_registers();
    write_reg(&dev, 0x0410, 1);
    fx.clear_trace();
    EXPECT_EQ(drivertest::captured_stdout([&] { EXPECT_EQ(radeon_wait_reg_load_lock(&dev), ETIMEDOUT); }),
              "[radeon] the card did not grant the register-load lock within 2000000 reads: the overlay "
              "registers load without it\n");
    EXPECT_EQ(collapsed(fx.trace()), Lines{times(r32(0x0410, 0x00000001), poll)});
}

// A lock the card does not grant is asked for, waited for, and withdrawn:
// the writes that follow load at once.  The next take reads once.
TEST(RadeonRegisterLoadLock, RefusedLockIsWithdrawnAndThenReadOnce)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "lock-never-granted"});
    Device dev(fx);
    dev.reach_registers();
    const Lines idle = cat({{times(room, 2)}, flush});
    EXPECT_EQ(drivertest::captured_stdout([&] { EXPECT_EQ(radeon_take_reg_load_lock(&dev), ETIMEDOUT); }).empty(),
              false);
    const std::string withdrawn = "~ load lock request withdrawn before it was granted: overlay registers load as written";
    EXPECT_EQ(collapsed(fx.trace()),
              cat({{w32(0x0410, 1)}, idle, {times(r32(0x0410, 0x00000001), poll), w32(0x0410, 0), withdrawn}}));
    EXPECT_FALSE(card(fx).lock_requested());
    fx.clear_trace();
    EXPECT_EQ(drivertest::captured_stdout([&] { EXPECT_EQ(radeon_take_reg_load_lock(&dev), ETIMEDOUT); }), "");
    EXPECT_EQ(collapsed(fx.trace()),
              cat({{w32(0x0410, 1)}, idle, {r32(0x0410, 0x00000001), w32(0x0410, 0), withdrawn}}));
    EXPECT_EQ(radeon_engine_result(&dev), 0);
}
