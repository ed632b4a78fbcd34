// SPDX-License-Identifier: LGPL-2.1-or-later
// The diagnostic dump: the driver's variables, the desktop mode read in
// the order the line shows it, and the 98 registers, each read once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "overlay_drivers/radeon/radeon_drv.h"
#include "overlay_drivers/radeon/radeon_dump.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "sim/cards/radeon/radeon_card.h"
#include "sim/cards/radeon/radeon_presets.h"
#include "sim/presets/standard_pc.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/radeon/radeon_test_support.h"

using namespace radeon_vid;
using drivertest::captured_stdout;
using drivertest::DriverFixture;
using drivertest::r32;
using radeontest::Device;
using Lines = std::vector<std::string>;
namespace sim = sorva::sim;

namespace {

// The registers of the dump in its order; two names share 0x0408.
const std::vector<std::pair<const char *, uint32_t>> dumped = {
    {"VIDEOMUX_CNTL", 0x0190}, {"VIPPAD_MASK", 0x0198}, {"VIPPAD1_A", 0x01AC}, {"VIPPAD1_EN", 0x01B0},
    {"VIPPAD1_Y", 0x01B4}, {"OV0_Y_X_START", 0x0400}, {"OV0_Y_X_END", 0x0404},
    {"OV1_Y_X_START", 0x0600}, {"OV1_Y_X_END", 0x0604}, {"OV0_PIPELINE_CNTL", 0x0408},
    {"OV0_EXCLUSIVE_HORZ", 0x0408}, {"OV0_EXCLUSIVE_VERT", 0x040C}, {"OV0_REG_LOAD_CNTL", 0x0410},
    {"OV0_SCALE_CNTL", 0x0420}, {"OV0_V_INC", 0x0424}, {"OV0_P1_V_ACCUM_INIT", 0x0428},
    {"OV0_P23_V_ACCUM_INIT", 0x042C}, {"OV0_P1_BLANK_LINES_AT_TOP", 0x0430},
    {"OV0_P23_BLANK_LINES_AT_TOP", 0x0434}, {"OV0_BASE_ADDR", 0x043C},
    {"OV0_VID_BUF0_BASE_ADRS", 0x0440}, {"OV0_VID_BUF1_BASE_ADRS", 0x0444},
    {"OV0_VID_BUF2_BASE_ADRS", 0x0448}, {"OV0_VID_BUF3_BASE_ADRS", 0x044C},
    {"OV0_VID_BUF4_BASE_ADRS", 0x0450}, {"OV0_VID_BUF5_BASE_ADRS", 0x0454},
    {"OV0_VID_BUF_PITCH0_VALUE", 0x0460}, {"OV0_VID_BUF_PITCH1_VALUE", 0x0464},
    {"OV0_AUTO_FLIP_CNTL", 0x0470}, {"OV0_DEINTERLACE_PATTERN", 0x0474},
    {"OV0_SUBMIT_HISTORY", 0x0478}, {"OV0_H_INC", 0x0480}, {"OV0_STEP_BY", 0x0484},
    {"OV0_P1_H_ACCUM_INIT", 0x0488}, {"OV0_P23_H_ACCUM_INIT", 0x048C},
    {"OV0_P1_X_START_END", 0x0494}, {"OV0_P2_X_START_END", 0x0498}, {"OV0_P3_X_START_END", 0x049C},
    {"OV0_FILTER_CNTL", 0x04A0}, {"OV0_FOUR_TAP_COEF_0", 0x04B0}, {"OV0_FOUR_TAP_COEF_1", 0x04B4},
    {"OV0_FOUR_TAP_COEF_2", 0x04B8}, {"OV0_FOUR_TAP_COEF_3", 0x04BC},
    {"OV0_FOUR_TAP_COEF_4", 0x04C0}, {"OV0_FLAG_CNTL", 0x04DC}, {"OV0_SLICE_CNTL", 0x04E0},
    {"OV0_VID_KEY_CLR", 0x04E4}, {"OV0_VID_KEY_MSK", 0x04E8}, {"OV0_GRAPHICS_KEY_CLR", 0x04EC},
    {"OV0_GRAPHICS_KEY_MSK", 0x04F0}, {"OV0_KEY_CNTL", 0x04F4}, {"OV0_TEST", 0x04F8},
    {"OV0_LIN_TRANS_A", 0x0D20}, {"OV0_LIN_TRANS_B", 0x0D24}, {"OV0_LIN_TRANS_C", 0x0D28},
    {"OV0_LIN_TRANS_D", 0x0D2C}, {"OV0_LIN_TRANS_E", 0x0D30}, {"OV0_LIN_TRANS_F", 0x0D34},
    {"OV0_GAMMA_0_F", 0x0D40}, {"OV0_GAMMA_10_1F", 0x0D44}, {"OV0_GAMMA_20_3F", 0x0D48},
    {"OV0_GAMMA_40_7F", 0x0D4C}, {"OV0_GAMMA_380_3BF", 0x0D50}, {"OV0_GAMMA_3C0_3FF", 0x0D54},
    {"SUBPIC_CNTL", 0x0540}, {"SUBPIC_DEFCOLCON", 0x0544}, {"SUBPIC_Y_X_START", 0x054C},
    {"SUBPIC_Y_X_END", 0x0550}, {"SUBPIC_V_INC", 0x0554}, {"SUBPIC_H_INC", 0x0558},
    {"SUBPIC_BUF0_OFFSET", 0x055C}, {"SUBPIC_BUF1_OFFSET", 0x0560}, {"SUBPIC_LC0_OFFSET", 0x0564},
    {"SUBPIC_LC1_OFFSET", 0x0568}, {"SUBPIC_PITCH", 0x056C}, {"SUBPIC_BTN_HLI_COLCON", 0x0570},
    {"SUBPIC_BTN_HLI_Y_X_START", 0x0574}, {"SUBPIC_BTN_HLI_Y_X_END", 0x0578},
    {"SUBPIC_PALETTE_INDEX", 0x057C}, {"SUBPIC_PALETTE_DATA", 0x0580},
    {"SUBPIC_H_ACCUM_INIT", 0x0584}, {"SUBPIC_V_ACCUM_INIT", 0x0588}, {"IDCT_RUNS", 0x1F80},
    {"IDCT_LEVELS", 0x1F84}, {"IDCT_AUTH_CONTROL", 0x1F88}, {"IDCT_AUTH", 0x1F8C},
    {"IDCT_CONTROL", 0x1FBC}, {"DMA_GUI_TABLE_ADDR", 0x0780}, {"DMA_GUI_SRC_ADDR", 0x0784},
    {"DMA_GUI_DST_ADDR", 0x0788}, {"DMA_GUI_COMMAND", 0x078C}, {"DMA_GUI_STATUS", 0x0790},
    {"DMA_GUI_ACT_DSCRPTR", 0x0794}, {"DMA_VID_SRC_ADDR", 0x07A4}, {"DMA_VID_DST_ADDR", 0x07A8},
    {"DMA_VID_COMMAND", 0x07AC}, {"DMA_VID_STATUS", 0x07B0}, {"DMA_VID_ACT_DSCRPTR", 0x07B4},
};

// A value of its own for every dumped register but the lock, which the
// card answers itself.
uint32_t seeded(uint32_t offset) { return offset == 0x0410 ? 0 : 0xA5000000 | offset << 4 | 0x7; }

}  // namespace

TEST(RadeonDump, PrintsVariablesModeAndEveryRegisterInTableOrder)
{
    ASSERT_EQ(dumped.size(), size_t{RADEON_DUMP_REGISTERS});
    sim::MachineDescription pc = sim::standard_pc();
    pc.cards = {sim::radeon_card_description(0x5144, 32, {1024, 768, 16})};
    for (const auto &[name, offset] : dumped)
        pc.cards[0].registers[offset] = seeded(offset);
    DriverFixture fx(radeon_drv, pc);
    Device dev(fx);
    dev.reach_registers();
    dev.radeon_mem_base = reinterpret_cast<uint8_t *>(0x12345000);
    dev.radeon_overlay_off = 0x01F90000;
    dev.radeon_ram_size = 0x02000000;
    dev.H_scale_ratio = 257.0 / 640.0;

    std::string out = captured_stdout([&] { radeon_vid_dump_regs(&dev); });

    char pointers[128];
    std::snprintf(pointers, sizeof pointers, "[radeon]radeon_mmio_base=%p\n[radeon]radeon_mem_base=%p\n",
                  reinterpret_cast<void *>(fx.aperture()), reinterpret_cast<void *>(0x12345000));
    std::string want = std::string("[radeon]*** Begin of DRIVER variables dump ***\n") + pointers +
                       "[radeon]radeon_overlay_off=01F90000\n"
                       "[radeon]radeon_ram_size=02000000\n"
                       "[radeon]video mode: 1024x768@16\n"
                       "[radeon]H_scale_ratio=    0.40\n"
                       "[radeon]*** Begin of OV0 registers dump ***\n";
    // The mode registers are read width, height, depth, then the table.
    const uint32_t h_total_disp = fx.card<sim::RadeonCard>().register32(0x0200);
    const uint32_t v_total_disp = fx.card<sim::RadeonCard>().register32(0x0208);
    Lines reads = {r32(0x0200, h_total_disp), r32(0x0208, v_total_disp), r32(0x0050, 0x00000400)};
    for (const auto &[name, offset] : dumped) {
        char line[80];
        std::snprintf(line, sizeof line, "[radeon]%s = %08X\n", name, seeded(offset));
        want += line;
        reads.push_back(r32(offset, seeded(offset)));
    }
    want += "[radeon]*** End of OV0 registers dump ***\n";
    EXPECT_EQ(out, want);
    EXPECT_EQ(fx.trace(), reads);
}
