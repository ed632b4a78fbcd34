// SPDX-License-Identifier: LGPL-2.1-or-later
// Register accesses through the library's accessors reach the card model
// and the trace; attaching and detaching install and remove the machine.
#include <gtest/gtest.h>

#include "hwaccess/mmio.h"
#include "sim/machine.h"
#include "sim/sim_error.h"
#include "tests/sim/test_card.h"

namespace sorva::sim {
namespace {

using fixtures::kLockOffset;
using fixtures::kUnlockValue;
using fixtures::TestCard;

// Drives a simulated machine with one test card through the library's register accessors and
// checks both ends: what the card model saw and what the trace printed. The fixture attaches the
// machine and maps the card's registers through the host services, so each test starts with an
// empty trace and a locked card. The later tests follow attachment itself, which is state shared
// by the whole process: the installed host services and mmio_trap.
class TrapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.attach(Road::direct);
        const auto &host = machine.host_services();
        uintptr_t linear = 0;
        uint32_t mapped = 0;
        ASSERT_EQ(host.map_request(host.ctx, 0xFD000000, 0xC08000, &linear, &mapped), 0);
        registers = reinterpret_cast<volatile uint8_t *>(linear);
    }

    // The cast holds because the machine's only card comes from make_test_card, which builds a
    // TestCard.
    TestCard &card() { return static_cast<TestCard &>(machine.card(0)); }

    Machine machine{fixtures::machine_with_test_card()};
    volatile uint8_t *registers = nullptr;
};

TEST_F(TrapTest, HandsEveryAccessToTheModelAndTracesIt)
{
    // Unlocking first keeps the two accesses above 0x600000 from adding "! locked" lines to the
    // expected trace.
    mmio_write8(registers, kLockOffset, kUnlockValue);
    mmio_write32(registers, 0x000420, 0x40008B03);
    EXPECT_EQ(mmio_read32(registers, 0x000420), 0x40008B03u);
    mmio_write8(registers, 0x6013D4, 0x28);
    // The write just before went to 0x6013D4. The model keeps each offset separately, so this
    // neighbour was never set and reads 0.
    EXPECT_EQ(mmio_read8(registers, 0x6013D5), 0x00);

    EXPECT_EQ(machine.trace().text(),
              "W8 000100 57\n"
              "W32 000420 40008B03\n"
              "R32 000420 40008B03\n"
              "W8 6013D4 28\n"
              "R8 6013D5 00\n");
    ASSERT_EQ(card().seen().size(), 5u);
    EXPECT_EQ(card().seen()[1].offset, 0x000420u);
    EXPECT_EQ(card().seen()[1].width, 32u);
    EXPECT_TRUE(card().seen()[1].is_write);
}

TEST_F(TrapTest, ModelEventsFollowTheAccessThatCausedThem)
{
    mmio_write8(registers, 0x6013D5, 0x57);
    // The lock does not stop the write above, so its value comes back, and the read is reported as
    // well.
    EXPECT_EQ(mmio_read8(registers, 0x6013D5), 0x57);
    EXPECT_EQ(machine.trace().text(),
              "W8 6013D5 57\n"
              "! locked W8 6013D5 57\n"
              "R8 6013D5 57\n"
              "! locked R8 6013D5 57\n");
}

TEST_F(TrapTest, ReadValuesAreCutToTheAccessWidth)
{
    mmio_write32(registers, 0x000200, 0x12345678);
    // The model returns the whole 0x12345678 stored at this offset; the cut to the low byte, 0x78,
    // happens on the way to the caller and the trace.
    EXPECT_EQ(mmio_read8(registers, 0x000200), 0x78);
    EXPECT_EQ(machine.trace().lines().back(), "R8 000200 78");
}

TEST_F(TrapTest, AnAccessBesideEveryWindowIsReportedAndReadsAllOnes)
{
    // The first byte after the 16 MiB aperture, where no window answers and the model is never
    // asked.
    volatile uint8_t *past = registers + fixtures::kApertureSize;
    EXPECT_EQ(mmio_read32(past, 0), 0xFFFFFFFFu);
    mmio_write8(past, 4, 1);
    EXPECT_EQ(machine.trace().text(),
              "! outside register windows R32 5A0001000000\n"
              "! outside register windows W8 5A0001000004\n");
    EXPECT_TRUE(card().seen().empty());
}

TEST_F(TrapTest, DetachPutsBackTheDefaults)
{
    EXPECT_EQ(sorva_host_services(), &machine.host_services());
    EXPECT_EQ(mmio_trap.base, machine.address_space().register_arena_base());
    machine.detach();
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
    EXPECT_EQ(mmio_trap.span, 0u);
    EXPECT_FALSE(machine.attached());
}

TEST_F(TrapTest, OnlyOneMachineIsAttachedAtATime)
{
    Machine other{fixtures::machine_with_test_card()};
    try {
        other.attach(Road::direct);
        FAIL() << "a second machine attached";
    } catch (const SimError &error) {
        // The refusal must be the busy error, and the check below shows that the failed attach
        // left the first machine's services installed.
        EXPECT_EQ(error.code(), SimErrorCode::busy);
    }
    EXPECT_EQ(sorva_host_services(), &machine.host_services());
    machine.detach();
    other.attach(Road::direct);
    EXPECT_EQ(sorva_host_services(), &other.host_services());
}

TEST(MachineLifetime, DestroyingAnAttachedMachineDetachesIt)
{
    {
        Machine machine{fixtures::machine_with_test_card()};
        machine.attach(Road::direct);
    }
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
    EXPECT_EQ(mmio_trap.span, 0u);
}

}  // namespace
}  // namespace sorva::sim
