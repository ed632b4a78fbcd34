// SPDX-License-Identifier: LGPL-2.1-or-later
#include <gtest/gtest.h>

#include <cerrno>

#include "sim/address_space.h"
#include "sim/sim_error.h"
#include "tests/sim/test_card.h"

namespace sorva::sim {
namespace {

// Checks the address space from outside with one 16 MiB register window at 0xFD000000 and 8 MiB of
// video memory at 0xE0000000. Each test gets a new space with both regions added in SetUp, then
// asks it for mappings, adds clashing regions, looks up addresses or touches the mapped memory.
class AddressSpaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = space.add_register_window(0xFD000000, 0x1000000, owner);
        vram = space.add_video_memory(0xE0000000, 0x800000);
    }

    // Declared before the space, so it is destroyed after it: the space's regions hold a pointer
    // to this card.
    fixtures::TestCard owner{fixtures::test_card_description()};
    AddressSpace space;
    uintptr_t window = 0;
    MemorySpan vram;
};

TEST_F(AddressSpaceTest, FirstRegionsSitAtTheFixedAddresses)
{
    EXPECT_EQ(window, 0x5a0000000000u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(vram.data), 0x5b0000000000u);
    EXPECT_EQ(vram.size, 0x800000u);
    EXPECT_EQ(space.register_arena_base(), 0x5a0000000000u);
}

TEST_F(AddressSpaceTest, AnswersRequestsInsideRegionsOnly)
{
    const uintptr_t vram_linear = reinterpret_cast<uintptr_t>(vram.data);
    struct Case {
        uint32_t page, size;
        int result;
        uintptr_t linear;
        uint32_t mapped;
    };
    // A request is cut at its region's end: page 0xE07FF000 lies 0x7FF000 into 0x800000 bytes, so
    // 0x1000 of the 0x2000 asked for are mapped. The misaligned page lies inside video memory, so
    // its EINVAL comes from the alignment and not from a missing region.
    const Case cases[] = {
        {0xFD000000, 0xC08000, 0, window, 0xC08000},
        {0xFD680000, 0x1000, 0, window + 0x680000, 0x1000},
        {0xFDFFF000, 0x10000, 0, window + 0xFFF000, 0x1000},  // runs past the end: only the region's page
        {0xFE000000, 0x1000, ENXIO, 0, 0},
        {0xE0000000, 0x800000, 0, vram_linear, 0x800000},
        {0xE0000000, 0x1000000, 0, vram_linear, 0x800000},  // more than the video memory
        {0xE07FF000, 0x2000, 0, vram_linear + 0x7FF000, 0x1000},
        {0xE0800000, 0x1000, ENXIO, 0, 0},
        {0xDFFFF000, 0x2000, ENXIO, 0, 0},  // starts before the region
        {0x00000000, 0x1000, ENXIO, 0, 0},
        {0xE0000010, 0x1000, EINVAL, 0, 0},
        {0xE0000000, 0, EINVAL, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.page << "+" << c.size);
        uintptr_t linear = 0;
        uint32_t mapped = 0;
        EXPECT_EQ(space.request(c.page, c.size, &linear, &mapped), c.result);
        EXPECT_EQ(linear, c.linear);
        EXPECT_EQ(mapped, c.mapped);
    }
}

TEST_F(AddressSpaceTest, RefusesRegionsThatCannotBe)
{
    struct Case {
        uint32_t phys, size;
    };
    // The second case ends at 0xFD001000, one page into the window. The last ends at 0x100001000,
    // which would wrap to 0x1000 in 32-bit arithmetic and seem to overlap nothing.
    const Case refused[] = {
        {0xE0400000, 0x1000},     // inside video memory
        {0xFC000000, 0x1001000},  // reaches into the register window
        {0xF0000800, 0x1000},     // not page-aligned
        {0xF0000000, 0},          // empty
        {0xFFFFF000, 0x2000},     // past 4 GiB
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(testing::Message() << std::hex << c.phys << "+" << c.size);
        try {
            space.add_video_memory(c.phys, c.size);
            ADD_FAILURE() << "accepted";
        } catch (const SimError &error) {
            EXPECT_EQ(error.code(), SimErrorCode::bad_description);
        }
    }
}

TEST_F(AddressSpaceTest, VideoMemoryIsZeroedWritableMemory)
{
    EXPECT_EQ(vram.data[0], 0);
    EXPECT_EQ(vram.data[vram.size - 1], 0);
    vram.data[vram.size - 1] = 0xA5;
    EXPECT_EQ(vram.data[vram.size - 1], 0xA5);
}

TEST_F(AddressSpaceTest, FindsTheWindowOfATrappedAddress)
{
    // The offset is deliberately unaligned, as a trapped access may hit any byte of the window.
    const Region *found = space.register_window_at(window + 0x6013D5);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->owner, &owner);
    EXPECT_EQ(found->phys, 0xFD000000u);
    // The end is exclusive: this is the first byte after the window.
    EXPECT_EQ(space.register_window_at(window + 0x1000000), nullptr);
    EXPECT_EQ(space.register_window_at(reinterpret_cast<uintptr_t>(vram.data)), nullptr);
}

using AddressSpaceDeathTest = AddressSpaceTest;

TEST_F(AddressSpaceDeathTest, ARegisterWindowIsNotMemory)
{
    // The volatile read keeps the compiler from dropping a load whose value is unused. The empty
    // pattern accepts whatever the dying child process prints.
    EXPECT_DEATH(
        {
            const volatile uint32_t *registers = reinterpret_cast<const volatile uint32_t *>(window);
            static_cast<void>(registers[0x100]);
        },
        "");
}

TEST_F(AddressSpaceDeathTest, RunningPastVideoMemoryFaults)
{
    // The first byte past the end must fault, so an overrun cannot silently reach other memory.
    EXPECT_DEATH({ static_cast<void>(*(volatile uint8_t *)(vram.data + vram.size)); }, "");
}

}  // namespace
}  // namespace sorva::sim
