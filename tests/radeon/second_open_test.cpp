// SPDX-License-Identifier: LGPL-2.1-or-later
// A second svlOpen of the Radeon driver while a handle is open is refused
// with EBUSY, and nothing it does may change the open handle: its next
// frame selection writes what the same selection wrote before the refusal.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include "overlay_drivers/radeon/radeon_drv.h"
#include "sim/address_space.h"
#include "sim/cards/radeon/radeon_card.h"
#include "tests/drivers/driver_fixture.h"

namespace {

using drivertest::captured_stdout;

// Where the machine's video memory lies in this process.
void *video_memory(drivertest::DriverFixture &fx)
{
    // The first region of kind video_memory is taken. Its linear field holds the address as an
    // integer, hence the cast.
    for (const sorva::sim::Region &region : fx.machine().address_space().regions())
        if (region.kind == sorva::sim::RegionKind::video_memory)
            return reinterpret_cast<void *>(region.linear);
    return nullptr;
}

// One way of asking for the second open; what labels the case in failure messages.
struct SecondOpen {
    const char *what;
    const char *name; // the second open's driver name; probing when null
};

// Frame 1 is selected twice on the first handle, once before and once after the refused open, and
// the register traces of the two selections are compared. State disturbed by the refusal would
// show as a different trace.
TEST(RadeonSecondOpen, ARefusedSecondOpenLeavesTheOpenHandleAsItWas)
{
    const SecondOpen cases[] = {{"by probing", nullptr}, {"by name", "radeon"}};
    for (const SecondOpen &c : cases) {
        // Each case gets its own fixture, so no trace or open handle carries over from the case
        // before.
        drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
        SVXContext *first = nullptr;
        captured_stdout([&] { first = svlOpen(".", "radeon", 0, 0); });
        ASSERT_NE(first, nullptr) << c.what;
        sorva_playback_s play = drivertest::playback_request(SORVA_FOURCC_YUY2, 640, 480, 0, 0, 320, 240, 2);
        ASSERT_EQ(svlConfigPlayback(first, &play), 0) << c.what;
        // The count is read back after the configuration because frame 1, selected below, exists
        // only if at least two frames were granted.
        ASSERT_EQ(play.num_frames, 2u) << c.what;
        ASSERT_EQ(svlPlaybackOn(first), 0) << c.what;
        // Drops the writes of the open, the configuration and the start, so that the recorded
        // trace holds the selection alone.
        fx.clear_trace();
        ASSERT_EQ(svlPlaybackFrameSelect(first, 1), 0) << c.what;
        const std::vector<std::string> selected = fx.register_trace();

        // Starts as a non-null pointer, so the check for null below passes only if svlOpen really
        // returned null.
        SVXContext *second = first;
        int why = 0;
        captured_stdout([&] {
            second = svlOpen(".", c.name, 0, 0);
            // errno is read straight after the call, inside the lambda, before the end of the
            // capture can run other library calls that may change it.
            why = errno;
        });
        EXPECT_EQ(second, nullptr) << c.what;
        EXPECT_EQ(why, EBUSY) << c.what;

        // Whatever the refused open itself wrote is dropped here: the comparison is about the
        // repeated selection only.
        fx.clear_trace();
        // From here on failures are only recorded, so the stop and the close still run after a
        // mismatch.
        EXPECT_EQ(svlPlaybackFrameSelect(first, 1), 0) << c.what;
        EXPECT_EQ(fx.register_trace(), selected) << c.what;
        EXPECT_EQ(svlPlaybackOff(first), 0) << c.what;
        captured_stdout([&] { svlClose(first); });
    }
}

// A refused second open, wherever it comes in the first handle's life and
// from whichever thread, leaves that handle working; once the first is
// closed the driver opens again.
TEST(RadeonSecondOpen, EveryOrderLeavesTheFirstHandleWorking)
{
    // The steps an order is built from; the switch below carries out each one on the first handle
    // or beside it.
    enum Step { second_open, second_open_elsewhere, configure, start, select1, stop };
    struct Order {
        const char *what;
        std::vector<Step> steps;
    };
    // In each order configure comes before start and select1, which need its result in play. The
    // order "after the stop" starts again without a new configuration, so the configuration has to
    // outlast both the stop and the refusal.
    const Order orders[] = {
        {"before the configuration", {second_open, configure, start, select1, stop}},
        {"between configuration and start", {configure, second_open, start, select1, stop}},
        {"while showing", {configure, start, second_open, select1, stop}},
        {"after the stop", {configure, start, select1, stop, second_open, start, select1, stop}},
        {"twice, once from another thread", {configure, second_open_elsewhere, start, second_open, select1, stop}},
    };
    for (const Order &o : orders) {
        SCOPED_TRACE(o.what);
        drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
        SVXContext *first = nullptr;
        captured_stdout([&] { first = svlOpen(".", "radeon", 0, 0); });
        ASSERT_NE(first, nullptr);
        sorva_playback_s play = drivertest::playback_request(SORVA_FOURCC_YV12, 320, 240, 0, 0, 320, 240, 2);
        // Tries one more open and tells whether it failed with EBUSY; a null handle with another
        // errno does not count. errno belongs to the calling thread, so it is read in the same
        // lambda, on the thread that made the call.
        auto refused = [](const char *name) {
            SVXContext *second = nullptr;
            int why = 0;
            captured_stdout([&] {
                second = svlOpen(".", name, 0, 0);
                why = errno;
            });
            return second == nullptr && why == EBUSY;
        };
        for (Step step : o.steps) {
            switch (step) {
            case second_open:
                EXPECT_TRUE(refused(nullptr));
                break;
            // The thread is joined before was_refused is read, so the two threads never touch it
            // at once, and the expectation is checked on the test's own thread.
            case second_open_elsewhere: {
                bool was_refused = false;
                std::thread other([&] { was_refused = refused("radeon"); });
                other.join();
                EXPECT_TRUE(was_refused);
                break;
            }
            case configure:
                ASSERT_EQ(svlConfigPlayback(first, &play), 0);
                break;
            case start:
                ASSERT_EQ(svlPlaybackOn(first), 0);
                break;
            case select1:
                fx.clear_trace();
                // The value expected in 0x0440 is an offset into video memory: the distance of
                // dga_addr from its start plus offsets[1]. If dga_addr lay 0x100000 bytes in and
                // offsets[1] were 0x20000, it would be 0x120000.
                ASSERT_EQ(svlPlaybackFrameSelect(first, 1), 0);
                // Frame 1's luma plane is shown.
                EXPECT_EQ(fx.card<sorva::sim::RadeonCard>().latched(0x0440),
                          static_cast<uint32_t>(static_cast<uint8_t *>(play.dga_addr) -
                                                static_cast<uint8_t *>(video_memory(fx))) +
                              play.offsets[1]);
                break;
            case stop:
                ASSERT_EQ(svlPlaybackOff(first), 0);
                break;
            }
        }
        // The close has to come before the next open, which would otherwise be one more second
        // open.
        captured_stdout([&] { svlClose(first); });
        SVXContext *again = nullptr;
        captured_stdout([&] { again = svlOpen(".", "radeon", 0, 0); });
        EXPECT_NE(again, nullptr);
        captured_stdout([&] { svlClose(again); });
    }
}

} // namespace
