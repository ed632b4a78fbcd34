// SPDX-License-Identifier: LGPL-2.1-or-later
// Video memory sizing of each architecture and where the overlay area goes,
// on plain memory standing in for the PMC and PFB windows.
#include <gtest/gtest.h>

#include <cerrno>

#include "overlay_drivers/nvidia/nv_memory.h"

using namespace nvidia_vid;

namespace {

constexpr uint32_t MiB = 0x100000;

// The chip points into this object's own arrays, so a copy would still read the original's words;
// the tests build each one in place.
struct Windows {
    uint32_t pmc[1] = {};
    // Register offsets count bytes and the array counts words: 0x20C / 4 = 131 is the last index.
    uint32_t pfb[0x210 / 4] = {};
    rivatv_chip chip{};

    Windows(uint32_t pmc_boot, uint32_t pfb_boot, uint32_t pfb_20c = 0)
    {
        pmc[0] = pmc_boot;
        pfb[0] = pfb_boot;
        pfb[0x20C / 4] = pfb_20c;
        chip.PMC = pmc;
        chip.PFB = pfb;
    }
};

struct SizingCase {
    uint32_t pmc_boot;
    uint32_t pfb_boot;
    uint32_t expected;
};

} // namespace

TEST(NvMemorySizing, Nv03)
{
    // Bit 0x20 of the PFB word parts the SDRAM rows from the SGRAM rows, and the same size code
    // can differ between them: code 0 is 1 MiB against 8 MiB, code 3 is 8 MiB against 2 MiB.
    const SizingCase cases[] = {
        // SDRAM strap: a stepping with bits 4-7 = 2 and bits 0-3 above 1
        // reads the size from PFB bits 0-1.
        {0x00000022, 0x20 | 2, 4 * MiB},
        {0x00000022, 0x20 | 0, 1 * MiB},
        {0x00000023, 0x20 | 3, 8 * MiB},
        {0x00000021, 0x20 | 2, 8 * MiB}, // bits 0-3 = 1: always 8 MiB
        {0x00000021, 0x20 | 0, 8 * MiB},
        {0x00000032, 0x20 | 1, 8 * MiB}, // bits 4-7 = 3
        // SGRAM
        {0x00000022, 0, 8 * MiB},
        {0x00000022, 1, 2 * MiB},
        {0x00000022, 2, 4 * MiB},
        {0x00000022, 3, 2 * MiB},
    };
    for (const SizingCase &c : cases) {
        Windows w(c.pmc_boot, c.pfb_boot);
        EXPECT_EQ(rivatv_fbsize_nv03(&w.chip), c.expected) << std::hex << c.pmc_boot << " " << c.pfb_boot;
    }
}

TEST(NvMemorySizing, Nv04)
{
    // With bit 8 set, bits 12-15 count steps of 2 MiB above a first 2 MiB: 0x7100 gives 7 * 2 + 2
    // = 16 MiB. With it clear, bits 0-1 are a code.
    const SizingCase cases[] = {
        {0, 0x00007100, 16 * MiB}, {0, 0x00000003, 16 * MiB}, {0, 0x00000000, 32 * MiB},
        {0, 0x00000001, 4 * MiB},  {0, 0x00000002, 8 * MiB},  {0, 0x00000100, 2 * MiB},
        {0, 0x0000F100, 32 * MiB}, {0, 0xFFFFFE03, 16 * MiB}, // bit 8 clear, code 3
    };
    for (const SizingCase &c : cases) {
        Windows w(c.pmc_boot, c.pfb_boot);
        EXPECT_EQ(rivatv_fbsize_nv04(&w.chip), c.expected) << std::hex << c.pfb_boot;
    }
}

TEST(NvMemorySizing, Nv10ReadsTheSizeRegisterWithoutItsLow20Bits)
{
    const uint32_t cases[][2] = {
        {0x02000003, 32 * MiB}, {0x01000000, 16 * MiB}, {0x040FFFFF, 64 * MiB}, {0x000FFFFF, 0}};
    for (const auto &c : cases) {
        // PFB word 0 is all ones, so a size taken from there instead of 0x20C matches no row.
        Windows w(0, 0xFFFFFFFF, c[0]);
        EXPECT_EQ(rivatv_fbsize_nv10(&w.chip), c[1]) << std::hex << c[0];
    }
}

TEST(NvOverlayArea, StartsBelowTheTopOfVideoMemory)
{
    struct Case {
        int32_t arch;
        uint32_t fbsize;
        uint32_t offset;
    };
    // From architecture 0x04 on, the rows up to 16 MiB start 0x7D0000 bytes below the top and the
    // larger ones 0xFA0000 below. The 0x03 rows use the last quarter.
    const Case cases[] = {
        {0x04, 8 * MiB, 0x30000},      {0x10, 16 * MiB, 0x830000}, {0x20, 32 * MiB, 0x1060000},
        {0x40, 64 * MiB, 0x3060000},   {0x30, 0x7D0001, 1},        {0x04, 16 * MiB + MiB, 0x160000},
        {0x03, 4 * MiB, 0x300000},     {0x03, 8 * MiB, 0x600000},
    };
    for (const Case &c : cases) {
        uint32_t offset = 0xDEAD;
        EXPECT_EQ(nv_overlay_area_offset(c.arch, c.fbsize, &offset), 0) << std::hex << c.arch << " " << c.fbsize;
        EXPECT_EQ(offset, c.offset) << std::hex << c.arch << " " << c.fbsize;
    }
}

TEST(NvOverlayArea, RefusesCardsWhereItWouldStartBeforeVideoMemory)
{
    // Exactly 0x7D0000 bytes would put the area at offset 0, which is refused too. Below that an
    // unsigned subtraction would wrap to a huge offset.
    const std::pair<int32_t, uint32_t> cases[] = {
        {0x04, 0x7D0000}, {0x04, 6 * MiB}, {0x10, 4 * MiB}, {0x40, 2 * MiB}, {0x20, 0},
        {0x03, 2 * MiB},  {0x03, 1 * MiB}, {0x03, 0},
    };
    for (const auto &[arch, fbsize] : cases) {
        // A refusal must leave the caller's offset as it was.
        uint32_t offset = 0xDEAD;
        EXPECT_EQ(nv_overlay_area_offset(arch, fbsize, &offset), ENOMEM) << std::hex << arch << " " << fbsize;
        EXPECT_EQ(offset, 0xDEADu);
    }
}
