// SPDX-License-Identifier: LGPL-2.1-or-later
// After a configuration the overlay shows one of its frames: the playback
// start shows frame 0 of the configuration in force, whatever frame an
// earlier configuration showed, and a selection can only reach its frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <sorva/fourcc.h>

#include "overlay_drivers/radeon/radeon_drv.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "sim/cards/radeon/radeon_card.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/radeon/radeon_test_support.h"

namespace {

using drivertest::captured_stdout;
using drivertest::playback_request;
using radeontest::Device;

constexpr uint32_t BUF0 = 0x0440, BUF3 = 0x044C;

struct Order {
    const char *what;
    bool off_before_reconfiguring;
    std::vector<unsigned> selections_after; // frame selections after the second start
};

TEST(RadeonShownFrame, AReconfigurationShowsItsFrameZero)
{
    const Order orders[] = {
        {"off, reconfigured, on", true, {}},
        {"reconfigured while showing, on", false, {}},
        {"reconfigured, on, frame 2 asked for", true, {2}},
    };
    for (const Order &o : orders) {
        SCOPED_TRACE(o.what);
        drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
        Device dev(fx);
        dev.open();
        auto &card = fx.card<sorva::sim::RadeonCard>();

        sorva_playback_s small = playback_request(SORVA_FOURCC_YUY2, 64, 64, 0, 0, 64, 64, 3);
        captured_stdout([&] {
            ASSERT_EQ(radeon_config_playback(&dev, &small), 0);
            ASSERT_EQ(small.num_frames, 3u);
            ASSERT_EQ(radeon_playback_on(&dev), 0);
            ASSERT_EQ(radeon_frame_select(&dev, 2), 0);
            if (o.off_before_reconfiguring) {
                ASSERT_EQ(radeon_playback_off(&dev), 0);
            }
        });
        const auto frame2 = static_cast<uint32_t>(static_cast<uint8_t *>(small.dga_addr) - dev.radeon_mem_base) +
                            small.offsets[2];
        ASSERT_EQ(card.latched(BUF0), frame2) << "frame 2 of the first configuration is shown";

        // One frame of RGB32 2048x2000 (0xFA0000 bytes), ending at the top
        // of the 32 MiB: 0x1060000.
        sorva_playback_s large = playback_request(SORVA_FOURCC_RGB32, 2048, 2000, 0, 0, 1024, 768, 1);
        captured_stdout([&] {
            ASSERT_EQ(radeon_config_playback(&dev, &large), 0);
            ASSERT_EQ(large.num_frames, 1u);
            ASSERT_EQ(radeon_playback_on(&dev), 0);
            for (unsigned frame : o.selections_after) {
                ASSERT_EQ(radeon_frame_select(&dev, frame), 0);
            }
        });
        for (uint32_t buffer = BUF0; buffer <= BUF3 + 8; buffer += 4)
            EXPECT_EQ(card.latched(buffer), 0x01060000u) << std::hex << buffer;
        EXPECT_EQ(fx.marks(), std::vector<std::string>{});
    }
}

} // namespace
