// SPDX-License-Identifier: LGPL-2.1-or-later
// Client sessions through the loader on the virtual NVIDIA cards: what a
// refused second open and a reconfiguration leave of the open handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include "overlay_drivers/nvidia/nvidia_drv.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/support/second_open.h"

using namespace drivertest;

namespace {

bool has_line(const std::vector<std::string> &trace, const std::string &line)
{
    return std::find(trace.begin(), trace.end(), line) != trace.end();
}

// Where each card's overlay register of the shown frame's start lies, and
// its overlay area.
struct Card {
    const char *preset;
    uint32_t start_register;
    uint32_t area;
};

const Card cards[] = {
    {"sim:nvidia", 0x008900, 0x01060000}, // PVIDEO_BASE0, 32 MiB
    {"sim:tnt", 0x68020C, 0x00830000},    // PVIDEO_NV04_BUF0_START, 16 MiB
};

} // namespace

namespace {

// A second svlOpen probes again and is refused, from the same thread or
// another; the first handle goes on showing and flipping its frames.
// 320x240 YUY2 frames are 0x25800 bytes.
void refused_second_open(const Card &c, bool other_thread)
{
    SCOPED_TRACE(std::string(c.preset) + (other_thread ? ", second open from another thread" : ""));
    DriverFixture fx(nvidia_drv, c.preset);
    SVXContext *first = nullptr;
    captured_stdout([&] { first = svlOpen(".", nullptr, 0, 0); });
    ASSERT_NE(first, nullptr) << c.preset;
    sorva_playback_s p = playback_request(SORVA_FOURCC_YUY2, 320, 240, 0, 0, 640, 480, 3);
    int configured = -1;
    captured_stdout([&] { configured = svlConfigPlayback(first, &p); });
    ASSERT_EQ(configured, 0);
    ASSERT_EQ(svlPlaybackOn(first), 0);
    ASSERT_EQ(svlPlaybackFrameSelect(first, 1), 0);

    SecondOpen second{first, 0};
    captured_stdout([&] { second = open_again(nullptr, 0, other_thread); });
    EXPECT_EQ(second.ctx, nullptr);
    EXPECT_EQ(second.error, EBUSY);

    const std::string frame_2 = w32(c.start_register, c.area + 2 * 0x25800);
    fx.clear_trace();
    EXPECT_EQ(svlPlaybackFrameSelect(first, 2), 0) << c.preset;
    EXPECT_TRUE(has_line(fx.trace(), frame_2)) << c.preset;
    EXPECT_EQ(svlPlaybackOff(first), 0);
    fx.clear_trace();
    EXPECT_EQ(svlPlaybackOn(first), 0);
    EXPECT_TRUE(has_line(fx.trace(), frame_2)) << c.preset;
    sorva_capability_s cap{};
    EXPECT_EQ(svlGetCapability(first, &cap), 0);
    EXPECT_EQ(cap.device_id, c.preset == std::string("sim:tnt") ? 0x0020 : 0x0110);
    EXPECT_EQ(fx.marks(), std::vector<std::string>{}) << c.preset;
    svlClose(first);

    // Closed, the card can be opened again.
    SVXContext *again = nullptr;
    captured_stdout([&] { again = svlOpen(".", nullptr, 0, 0); });
    EXPECT_NE(again, nullptr) << c.preset;
    svlClose(again);
}

} // namespace

TEST(NvSessions, ARefusedSecondOpenLeavesTheOpenHandleAlone)
{
    for (const Card &c : cards)
        for (bool other_thread : {false, true})
            refused_second_open(c, other_thread);
}

// A frame selected in one configuration is not shown by the next, which may
// not have it: after every configuration playback shows frame 0.  The
// 2046x1500 frames are 0x5DC000 bytes; the TNT's 16 MiB hold one of them.
TEST(NvSessions, AReconfigurationShowsItsFrameZero)
{
    for (const Card &c : cards) {
        DriverFixture fx(nvidia_drv, c.preset);
        SVXContext *ctx = nullptr;
        captured_stdout([&] { ctx = svlOpen(".", nullptr, 0, 0); });
        ASSERT_NE(ctx, nullptr) << c.preset;
        sorva_playback_s small = playback_request(SORVA_FOURCC_YUY2, 64, 64, 0, 0, 64, 64, 3);
        sorva_playback_s large = playback_request(SORVA_FOURCC_YUY2, 2046, 1500, 0, 0, 640, 480, 3);
        int results[2] = {-1, -1};
        captured_stdout([&] { results[0] = svlConfigPlayback(ctx, &small); });
        ASSERT_EQ(results[0], 0);
        ASSERT_EQ(small.num_frames, 3u);
        ASSERT_EQ(svlPlaybackOn(ctx), 0);
        ASSERT_EQ(svlPlaybackFrameSelect(ctx, 2), 0);
        ASSERT_EQ(svlPlaybackOff(ctx), 0);

        captured_stdout([&] { results[1] = svlConfigPlayback(ctx, &large); });
        ASSERT_EQ(results[1], 0);
        fx.clear_trace();
        EXPECT_EQ(svlPlaybackOn(ctx), 0);
        EXPECT_TRUE(has_line(fx.trace(), w32(c.start_register, c.area))) << c.preset;
        EXPECT_EQ(fx.marks(), std::vector<std::string>{}) << c.preset;
        svlClose(ctx);
    }
}
