// SPDX-License-Identifier: LGPL-2.1-or-later
// Sessions at the edges of every preset's memory and mode: whenever every
// call succeeds, the card sees nothing a real one would not accept.
#include <gtest/gtest.h>

#include <cerrno>

#include <sorva/fourcc.h>

#include "overlay_drivers/nvidia/nvidia_drv.h"
#include "tests/drivers/driver_fixture.h"

using namespace drivertest;

TEST(NvCleanSession, SucceedingCallsLeaveNoMarks)
{
    struct Row {
        const char *preset;
        uint32_t w, h;
        int32_t x, y;
        uint32_t dw, dh;
        unsigned last_frame; // the last frame that fits the overlay area
    };
    const Row rows[] = {
        {"sim:nvidia", 2046, 2046, 0, 0, 1024, 768, 0},      // the largest source: one frame of the 16 MB area
        {"sim:riva128", 1024, 512, 639, 479, 640, 480, 0},    // one frame filling the area, window on the last pixel
        {"sim:tnt", 720, 576, 0, 0, 800, 600, 8},             // nine frames in 0x7D0000 bytes
        {"sim:tnt", 32, 32, 798, 598, 2, 2, 3999},            // the steepest NV04 shrink
        {"sim:geforce6", 320, 240, -1000, -1000, 2046, 2046, 105},  // clipped at the left and top
        {"sim:geforce6", 2046, 16, 1279, 1023, 32767, 32767, 249}, // the largest window
        {"sim:nvidia", 4, 4, -3, -3, 4, 4, 63999},               // one visible pixel
    };
    for (const Row &r : rows) {
        sorva_playback_s p = playback_request(SORVA_FOURCC_UYVY, r.w, r.h, r.x, r.y, r.dw, r.dh);
        DriverFixture m(nvidia_drv, r.preset);
        m.open();
        sorva_grkey_s key{};
        key.ckey.op = CKEY_TRUE;
        key.ckey.green = 0xFF;
        std::vector<int> results;
        captured_stdout([&] {
            results.push_back(nvidia_drv.config_playback(&p));
            results.push_back(nvidia_drv.playback_on());
            results.push_back(nvidia_drv.frame_sel(r.last_frame));
            results.push_back(nvidia_drv.set_gkey(&key));
            results.push_back(nvidia_drv.frame_sel(0));
            results.push_back(nvidia_drv.playback_off());
        });
        const std::string where = std::string(r.preset) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
        EXPECT_EQ(results, std::vector<int>(6, 0)) << where;
        EXPECT_EQ(m.marks(), std::vector<std::string>{}) << where;
        // One frame more does not fit: refused before it reaches the card.
        m.clear_trace();
        int beyond = 0;
        captured_stdout([&] { beyond = nvidia_drv.frame_sel(r.last_frame + 1); });
        EXPECT_EQ(beyond, EINVAL) << where;
        EXPECT_TRUE(m.trace().empty()) << where;
    }
}
