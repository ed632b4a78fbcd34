// SPDX-License-Identifier: LGPL-2.1-or-later
// The chip table: the ids of each architecture, the repeated ids, the lookup
// that takes the first row, and agreement with the virtual card's own list.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "overlay_drivers/nvidia/nv_chip_table.h"
#include "sim/cards/nvidia/nvidia_chips.h"

using namespace nvidia_vid;

TEST(NvChipTable, DistinctIdsPerArchitecture)
{
    std::map<uint16_t, std::set<uint16_t>> ids;
    for (const nvidia_cards &row : nvidia_card_ids)
        ids[row.arch].insert(row.chip_id);
    EXPECT_EQ(ids[0x03], (std::set<uint16_t>{0x0018, 0x0019}));
    EXPECT_EQ(ids[0x04], (std::set<uint16_t>{0x0020, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E,
                                             0x002F, 0x00A0}));
    EXPECT_EQ(ids[0x10].size(), 34u);
    EXPECT_EQ(ids[0x20].size(), 17u);
    EXPECT_EQ(ids[0x30].size(), 54u);
    EXPECT_EQ(ids[0x40].size(), 65u);
    EXPECT_EQ(ids.size(), 6u);
}

TEST(NvChipTable, RepeatedIdsKeepTheirArchitecture)
{
    std::map<uint16_t, std::set<uint16_t>> archs;
    std::map<uint16_t, int> count;
    for (const nvidia_cards &row : nvidia_card_ids) {
        count[row.chip_id]++;
        archs[row.chip_id].insert(row.arch);
    }
    std::set<uint16_t> repeated;
    for (const auto &[id, n] : count) {
        EXPECT_EQ(archs[id].size(), 1u) << std::hex << id;
        if (n > 1)
            repeated.insert(id);
    }
    EXPECT_EQ(repeated, (std::set<uint16_t>{0x0020, 0x0028, 0x0029, 0x002C, 0x00A0, 0x00CE, 0x00F0, 0x00FA,
                                            0x00FB, 0x00FF, 0x0178, 0x0185}));
}

// Every row is found, and the lookup lands on the first row with its id.
TEST(NvChipTable, FindChipFindsEveryRowAtItsFirstOccurrence)
{
    for (int row = 0; row < NV_CHIP_TABLE_ROWS; row++) {
        const uint16_t id = nvidia_card_ids[row].chip_id;
        const int found = find_chip(id);
        ASSERT_GE(found, 0) << std::hex << id;
        EXPECT_LE(found, row) << std::hex << id;
        EXPECT_EQ(nvidia_card_ids[found].chip_id, id);
        for (int earlier = 0; earlier < found; earlier++)
            EXPECT_NE(nvidia_card_ids[earlier].chip_id, id) << "row " << earlier;
    }
}

TEST(NvChipTable, FindChipRefusesIdsNotListed)
{
    for (const uint32_t id : {0x0000u, 0x0017u, 0x1234u, 0xFFFFu, 0x10020u /* compared whole */})
        EXPECT_EQ(find_chip(id), -1) << std::hex << id;
}

// The virtual card keeps its own list: a row dropped from either shows here.
TEST(NvChipTable, DriverAndVirtualCardAgree)
{
    for (const nvidia_cards &row : nvidia_card_ids)
        EXPECT_EQ(sorva::sim::nvidia_architecture(row.chip_id), row.arch) << std::hex << row.chip_id;
    for (const sorva::sim::NvidiaChip &chip : sorva::sim::nvidia_chips()) {
        const int row = find_chip(chip.chip);
        ASSERT_GE(row, 0) << std::hex << chip.chip;
        EXPECT_EQ(nvidia_card_ids[row].arch, chip.architecture) << std::hex << chip.chip;
    }
}
