// The chip table: its grouping by architecture, the repeated ids and the
// lookup that takes the first row.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "overlay_drivers/nvidia/nv_chip_table.h"
#include "sim/cards/nvidia/nvidia_chips.h"

using namespace nvidia_vid;

TEST(NvChipTable, RowsAreGroupedByArchitectureInOrder)
{
    struct Group {
        int first, last;
        uint16_t arch;
    };
    const Group groups[] = {{0, 1, 0x03},    {2, 16, 0x04},   {17, 53, 0x10},
                            {54, 70, 0x20}, {71, 126, 0x30}, {127, 193, 0x40}};
    for (const Group &g : groups)
        for (int row = g.first; row <= g.last; row++)
            EXPECT_EQ(nvidia_card_ids[row].arch, g.arch) << "row " << row;
}

TEST(NvChipTable, TwelveIdsRepeatWithTheSameArchitecture)
{
    std::map<uint16_t, int> count;
    std::map<uint16_t, std::set<uint16_t>> archs;
    for (const nvidia_cards &row : nvidia_card_ids) {
        count[row.chip_id]++;
        archs[row.chip_id].insert(row.arch);
    }
    std::set<uint16_t> repeated;
    for (const auto &[id, n] : count) {
        EXPECT_LE(n, 2) << std::hex << id;
        EXPECT_EQ(archs[id].size(), 1u) << std::hex << id;
        if (n == 2)
            repeated.insert(id);
    }
    EXPECT_EQ(count.size(), 182u);
    EXPECT_EQ(repeated, (std::set<uint16_t>{0x0020, 0x0028, 0x0029, 0x002C, 0x00A0, 0x00CE, 0x00F0, 0x00FA,
                                            0x00FB, 0x00FF, 0x0178, 0x0185}));
}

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

TEST(NvChipTable, FindChipGivesTheFirstRow)
{
    EXPECT_EQ(find_chip(0x0020), 2);
    EXPECT_EQ(find_chip(0x00FF), 17);
    EXPECT_EQ(find_chip(0x0040), 127);
    EXPECT_EQ(find_chip(0x0018), 0);
    EXPECT_EQ(find_chip(0x03D5), 193);
    EXPECT_EQ(find_chip(0x1234), -1);
    EXPECT_EQ(find_chip(0x10020), -1); // ids are compared whole
    for (int row = 0; row < NV_CHIP_TABLE_ROWS; row++)
        EXPECT_LE(find_chip(nvidia_card_ids[row].chip_id), row);
}

// The virtual card must lay out its registers as the generation the driver
// believes it to be.
TEST(NvChipTable, VirtualCardAgreesOnEveryArchitecture)
{
    for (const nvidia_cards &row : nvidia_card_ids)
        EXPECT_EQ(sorva::sim::nvidia_architecture(row.chip_id), row.arch) << std::hex << row.chip_id;
}
