// A second svlOpen of the Radeon driver while a handle is open is refused
// with EBUSY, and nothing it does may change the open handle: its next
// frame selection writes what the same selection wrote before the refusal.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include "overlay_drivers/radeon/radeon_drv.h"
#include "tests/drivers/driver_fixture.h"

namespace {

using drivertest::captured_stdout;

struct SecondOpen {
    const char *what;
    const char *name; // the second open's driver name; probing when null
};

TEST(RadeonSecondOpen, ARefusedSecondOpenLeavesTheOpenHandleAsItWas)
{
    const SecondOpen cases[] = {{"by probing", nullptr}, {"by name", "radeon"}};
    for (const SecondOpen &c : cases) {
        drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
        SVXContext *first = nullptr;
        captured_stdout([&] { first = svlOpen(".", "radeon", 0, 0); });
        ASSERT_NE(first, nullptr) << c.what;
        sorva_playback_s play = drivertest::playback_request(SORVA_FOURCC_YUY2, 640, 480, 0, 0, 320, 240, 2);
        ASSERT_EQ(svlConfigPlayback(first, &play), 0) << c.what;
        ASSERT_EQ(play.num_frames, 2u) << c.what;
        ASSERT_EQ(svlPlaybackOn(first), 0) << c.what;
        fx.clear_trace();
        ASSERT_EQ(svlPlaybackFrameSelect(first, 1), 0) << c.what;
        const std::vector<std::string> selected = fx.register_trace();

        SVXContext *second = first;
        int why = 0;
        captured_stdout([&] {
            second = svlOpen(".", c.name, 0, 0);
            why = errno;
        });
        EXPECT_EQ(second, nullptr) << c.what;
        EXPECT_EQ(why, EBUSY) << c.what;

        fx.clear_trace();
        EXPECT_EQ(svlPlaybackFrameSelect(first, 1), 0) << c.what;
        EXPECT_EQ(fx.register_trace(), selected) << c.what;
        EXPECT_EQ(svlPlaybackOff(first), 0) << c.what;
        captured_stdout([&] { svlClose(first); });
    }
}

} // namespace
