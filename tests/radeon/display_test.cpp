// SPDX-License-Identifier: LGPL-2.1-or-later
// The desktop mode from the CRTC registers, the monitor on each port, and
// the monitor names.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_drv.h"
#include "overlay_drivers/radeon/radeon_state.h"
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

// sim:radeon's card (an R100, one CRTC) with some registers set.
sim::MachineDescription radeon_with(const std::map<uint32_t, uint32_t> &registers,
                                    uint16_t chip = 0x5144)
{
    // The description starts from the standard PC so that the rest of the machine stays usual;
    // only its card list is changed.
    sim::MachineDescription pc = sim::standard_pc();
    // Assigning the list replaces whatever cards the standard PC had, so the driver can find no
    // other card than this one.
    pc.cards = {sim::radeon_card_description(chip, 32, {1280, 1024, 32})};
    // The overrides go in after the preset has filled the card, so a value given here wins, and a
    // register left out keeps the preset's.
    for (const auto &[offset, value] : registers)
        pc.cards[0].registers[offset] = value;
    return pc;
}

}  // namespace

TEST(RadeonDisplayMode, PixelFormatCodeGivesTheDesktopDepth)
{
    // Codes 2 to 5 are 8, 15, 16 and 24 bpp; every other code is 32.
    const uint32_t depth_of_code[16] = {32, 32, 8, 15, 16, 24, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
    for (uint32_t code = 0; code < 16; code++) {
        SCOPED_TRACE(code);
        // The other bits of CRTC_GEN_CNTL do not disturb the field.
        DriverFixture fx(radeon_drv, radeon_with({{0x0050, 0xFFFFF0FF | code << 8}}));
        Device dev(fx);
    dev.reach_registers();
        EXPECT_EQ(radeon_vid_get_dbpp(&dev), depth_of_code[code]);
        EXPECT_EQ(fx.trace(), Lines{r32(0x0050, 0xFFFFF0FF | code << 8)});
    }
}

TEST(RadeonDisplayMode, DoubleScanAndInterlaceAreBitsZeroAndOne)
{
    struct Case {
        uint32_t gen_cntl;
        int dbl_scan;
        int interlace;
    };
    const Case cases[] = {
        {0x00000600, 0, 0},
        {0x00000601, 1, 0},
        {0x00000602, 0, 2},
        {0x00000603, 1, 2},
        {0xFFFFFFFC, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gen_cntl);
        DriverFixture fx(radeon_drv, radeon_with({{0x0050, c.gen_cntl}}));
        Device dev(fx);
    dev.reach_registers();
        EXPECT_EQ(radeon_is_dbl_scan(&dev), c.dbl_scan);
        EXPECT_EQ(radeon_is_interlace(&dev), c.interlace);
    }
}

TEST(RadeonDisplayMode, SizeComesFromTheCrtcThatDrivesTheDesktop)
{
    // The second CRTC counts only on a two-CRTC chip with a TV on the DVI port.
    struct Case {
        int32_t has_crtc2;
        int32_t dvi;
        bool second;
    };
    const Case cases[] = {
        {0, MON_NONE, false}, {0, MON_STV, false}, {1, MON_DFP, false}, {1, MON_CRT, false},
        {1, MON_CTV, true},   {1, MON_STV, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.has_crtc2 << " " << c.dvi);
        DriverFixture fx(radeon_drv, radeon_with({{0x0200, 0x009F00C3},
                                                  {0x0208, 0x03FF0429},
                                                  {0x0300, 0x004F0063},
                                                  {0x0308, 0x01DF020C}}));
        Device dev(fx);
    dev.reach_registers();
        dev.rinfo = radeon_info_s{c.has_crtc2, MON_CRT, c.dvi};
        EXPECT_EQ(radeon_get_xres(&dev), c.second ? 640u : 1280u);
        EXPECT_EQ(radeon_get_yres(&dev), c.second ? 480u : 1024u);
        EXPECT_EQ(fx.trace(), c.second ? (Lines{r32(0x0300, 0x004F0063), r32(0x0308, 0x01DF020C)})
                                       : (Lines{r32(0x0200, 0x009F00C3), r32(0x0208, 0x03FF0429)}));
    }
}

TEST(RadeonMonitors, TwoCrtcChipTakesTheFirstMatchingBitOfEachPort)
{
    struct Case {
        uint32_t scratch;
        int32_t crt;  // -1 where no bit matches: the field keeps its value
        int32_t dvi;
    };
    const Case cases[] = {
        {0x020C, -1, MON_DFP},         // 0x0008 wins over 0x0004 and 0x0200
        {0x0204, -1, MON_LCD},
        {0x0230, -1, MON_CRT},
        {0x0030, -1, MON_CTV},
        {0x0020, -1, MON_STV},
        {0x3C02, MON_CRT, -1},         // 0x0002 wins over every other CRT bit
        {0x3C00, MON_DFP, -1},
        {0x3400, MON_LCD, -1},
        {0x3000, MON_CTV, -1},
        {0x2000, MON_STV, -1},
        {0x0000, -1, -1},
        {0x0802, MON_CRT, -1},
        {0x0A08, MON_DFP, MON_DFP},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scratch);
        DriverFixture fx(radeon_drv, radeon_with({{0x0020, c.scratch}, {0x0288, 0xABC}}, 0x5961));
        Device dev(fx);
    dev.reach_registers();
        radeon_info_s info{1, 99, 98};
        std::string out = captured_stdout([&] { radeon_get_moninfo(&dev, &info); });

        char line[64];
        std::snprintf(line, sizeof line, "%x, abc, has crtc2: 1\n", c.scratch);
        EXPECT_EQ(out, line);
        EXPECT_EQ(info.hasCRTC2, 1);
        EXPECT_EQ(info.crtDispType, c.crt < 0 ? 99 : c.crt);
        EXPECT_EQ(info.dviDispType, c.dvi < 0 ? 98 : c.dvi);
        // The scratch bits and then the register beside the panel control.
        EXPECT_EQ(fx.trace(), (Lines{r32(0x0020, c.scratch), r32(0x0288, 0xABC)}));
    }
}

TEST(RadeonMonitors, OneCrtcChipAsksThePanelControlAboutTheFirstPort)
{
    struct Case {
        uint32_t fp_gen_cntl;
        int32_t crt;
    };
    const Case cases[] = {{0x00000080, MON_DFP}, {0xFFFFFF7F, MON_CRT}, {0, MON_CRT}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fp_gen_cntl);
        DriverFixture fx(radeon_drv, radeon_with({{0x0020, 0x3E3E}, {0x0284, c.fp_gen_cntl}}));
        Device dev(fx);
    dev.reach_registers();
        radeon_info_s info{0, 99, 98};
        std::string out = captured_stdout([&] { radeon_get_moninfo(&dev, &info); });
        EXPECT_EQ(out, "3e3e, 0, has crtc2: 0\n");
        EXPECT_EQ(info.crtDispType, c.crt);
        EXPECT_EQ(info.dviDispType, MON_NONE);
        EXPECT_EQ(fx.trace(), (Lines{r32(0x0020, 0x3E3E), r32(0x0288, 0), r32(0x0284, c.fp_gen_cntl)}));
    }
}

TEST(RadeonMonitors, NamesOfTheTypesAndOfEverythingElse)
{
    struct Case {
        int type;
        const char *name;
    };
    // The rows named "Unknown" lie on both sides of the known types and at the ends of int, so a
    // bounds check on one side only, or one that overflows, would fail.
    const Case cases[] = {
        {MON_NONE, "no"}, {MON_CRT, "CRT"},     {MON_LCD, "LCD"},     {MON_DFP, "DFP"},
        {MON_CTV, "CTV"}, {MON_STV, "STV"},     {6, "Unknown"},       {-1, "Unknown"},
        {INT_MAX, "Unknown"}, {INT_MIN, "Unknown"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(GET_MON_NAME(c.type), c.name) << c.type;
}
