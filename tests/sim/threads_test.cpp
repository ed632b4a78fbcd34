// SPDX-License-Identifier: LGPL-2.1-or-later
// Threads and machines.  Machines that are not attached are independent:
// threads create, screenshot and destroy their own side by side.  Threads
// racing to attach get one machine attached at a time; the losers are told
// busy and try again, and the winner runs a whole session on the library
// before it detaches.  Built with ThreadSanitizer (the tsan preset) these
// runs must be free of data races.
#include <gtest/gtest.h>

#include <sorva/host.h>
#include <sorva/sim.h>
#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/playback_request.h"

namespace {

constexpr int thread_count = 16;
// Sessions each thread runs, attaching anew for each.
constexpr int rounds = 4;
// Busy answers a thread waits through for its turn (at least 10 s).
constexpr int max_tries = 100000;

void run_threads(const std::function<void(int)> &body)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < thread_count; ++i)
        threads.emplace_back(body, i);
    for (std::thread &thread : threads)
        thread.join();
}

class Threads : public ::testing::Test {
protected:
    void SetUp() override { svlSetLogHandler(nullptr, nullptr); }
    void TearDown() override { svlSetLogHandler(svlLogToStdout, nullptr); }
};

TEST_F(Threads, UnattachedMachinesAreIndependent)
{
    std::atomic<int> failures{0};
    run_threads([&](int) {
        sorva_sim_error_s error{};
        sorva_sim_machine *machine = sorva_sim_create("sim:radeon", 0, nullptr, &error);
        unsigned width = 0, height = 0;
        if (!machine || sorva_sim_screenshot(machine, 0, nullptr, 0, &width, &height, &error) !=
                            SORVA_SIM_BAD_ARGUMENT)
            ++failures;
        std::vector<unsigned char> rgb(size_t{width} * height * 3);
        if (sorva_sim_screenshot(machine, 0, rgb.data(), rgb.size(), &width, &height, &error) != SORVA_SIM_OK ||
            sorva_sim_destroy(machine, &error) != SORVA_SIM_OK)
            ++failures;
    });
    EXPECT_EQ(failures.load(), 0);
}

// One session of the test program's request on the attached machine; false
// when a call fails.
bool one_session()
{
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    if (!ctx)
        return false;
    sorva_playback_s play{};
    play.fourcc = 0x32595559;  // YUY2
    play.src.w = 640;
    play.src.h = 352;
    play.dest.x = 64;
    play.dest.y = 132;
    play.dest.w = 256;
    play.dest.h = 128;
    play.num_frames = 1;
    const bool ok = svlConfigPlayback(ctx, &play) == 0 && svlPlaybackOn(ctx) == 0 && svlPlaybackOff(ctx) == 0;
    svlClose(ctx);
    return ok;
}

struct RaceCase {
    const char *preset;
    int road;
};

void PrintTo(const RaceCase &c, std::ostream *os)
{
    *os << c.preset << (c.road == SORVA_SIM_ROAD_OS2 ? " os2" : " direct");
}

class RacingAttach : public Threads, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(RacingAttach, OneMachineAtATimeRunsItsSession)
{
    const RaceCase &c = GetParam();
    std::atomic<int> attached{0};
    std::atomic<int> overlaps{0}, failures{0}, sessions{0};
    run_threads([&](int) {
        sorva_sim_error_s error{};
        sorva_sim_machine *machine = sorva_sim_create(c.preset, 0, nullptr, &error);
        if (!machine) {
            ++failures;
            return;
        }
        for (int round = 0; round < rounds; ++round) {
            // Each winner detaches after its session; a machine that never
            // gets its turn is a failure, not a hang.
            sorva_sim_status status;
            int tries = 0;
            while ((status = sorva_sim_attach(machine, c.road, &error)) == SORVA_SIM_BUSY && ++tries < max_tries)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (status != SORVA_SIM_OK) {
                ++failures;
                break;
            }
            if (attached.fetch_add(1) != 0)
                ++overlaps;
            if (!one_session())
                ++failures;
            ++sessions;
            attached.fetch_sub(1);
            if (sorva_sim_detach(machine, &error) != SORVA_SIM_OK)
                ++failures;
        }
        if (sorva_sim_destroy(machine, &error) != SORVA_SIM_OK)
            ++failures;
    });
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(sessions.load(), thread_count * rounds);
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
    const sorva_host_use_s use = sorva_host_use();
    EXPECT_EQ(use.open_handles + use.live_mappings, 0u);
}

INSTANTIATE_TEST_SUITE_P(Presets, RacingAttach,
                         ::testing::Values(RaceCase{"sim:radeon", SORVA_SIM_ROAD_DIRECT},
                                           RaceCase{"sim:nvidia", SORVA_SIM_ROAD_DIRECT},
                                           RaceCase{"sim:radeon", SORVA_SIM_ROAD_OS2}),
                         [](const auto &test) {
                             return std::string(test.param.preset + 4) +
                                    (test.param.road == SORVA_SIM_ROAD_OS2 ? "_os2" : "_direct");
                         });

// Two threads on one handle, as a media framework makes its calls: one
// flips frames and sets keys, the other reads and sets the colour controls
// and asks for the capabilities, while a third takes screenshots and reads
// the trace of the machine.  Every call succeeds, and once the threads are
// done the handle still plays.
struct SharedHandleCase {
    const char *preset;
};

class SharedHandle : public Threads, public ::testing::WithParamInterface<SharedHandleCase> {};

TEST_P(SharedHandle, CallsFromTwoThreadsTakeTurns)
{
    constexpr int calls_per_thread = 400;
    sorva_sim_error_s error{};
    sorva_sim_machine *machine = sorva_sim_create(GetParam().preset, 0, nullptr, &error);
    ASSERT_NE(machine, nullptr) << error.text;
    ASSERT_EQ(sorva_sim_attach(machine, SORVA_SIM_ROAD_DIRECT, &error), SORVA_SIM_OK) << error.text;
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    ASSERT_NE(ctx, nullptr);
    sorva_playback_s play = playback_request(SORVA_FOURCC_YUY2, 320, 240, 0, 0, 640, 480, 3);
    ASSERT_EQ(svlConfigPlayback(ctx, &play), 0);
    ASSERT_EQ(svlPlaybackOn(ctx), 0);

    std::atomic<int> failures{0};
    std::thread flipper([&] {
        for (int i = 0; i < calls_per_thread; ++i) {
            sorva_grkey_s keys{};
            keys.ckey.op = CKEY_TRUE;
            keys.ckey.red = static_cast<uint8_t>(i);
            if (svlPlaybackFrameSelect(ctx, unsigned(i) % play.num_frames) != 0 || svlSetGrKeys(ctx, &keys) != 0)
                ++failures;
        }
    });
    std::thread controls([&] {
        for (int i = 0; i < calls_per_thread; ++i) {
            sorva_video_eq_s eq{};
            sorva_capability_s caps{};
            if (svlPlaybackGetEq(ctx, &eq) != 0 || svlGetCapability(ctx, &caps) != 0)
                ++failures;
            eq.cap = VEQ_CAP_BRIGHTNESS;
            eq.brightness = (i % 200) * 10 - 1000;
            if (svlPlaybackSetEq(ctx, &eq) != 0 || svlPlaybackFrameSelect(ctx, unsigned(i + 1) % play.num_frames) != 0)
                ++failures;
        }
    });
    std::thread viewer([&] {
        for (int i = 0; i < calls_per_thread / 20; ++i) {
            unsigned width = 0, height = 0;
            sorva_sim_error_s shot_error{};
            if (sorva_sim_screenshot(machine, 0, nullptr, 0, &width, &height, &shot_error) != SORVA_SIM_BAD_ARGUMENT)
                ++failures;
            sorva_sim_read_trace(machine, nullptr, 0);
            if (i % 5 == 0)
                sorva_sim_clear_trace(machine);
        }
    });
    flipper.join();
    controls.join();
    viewer.join();
    EXPECT_EQ(failures.load(), 0);

    EXPECT_EQ(svlPlaybackFrameSelect(ctx, 1), 0);
    EXPECT_EQ(svlPlaybackOff(ctx), 0);
    svlClose(ctx);
    EXPECT_EQ(sorva_sim_destroy(machine, &error), SORVA_SIM_OK) << error.text;
}

INSTANTIATE_TEST_SUITE_P(Presets, SharedHandle,
                         ::testing::Values(SharedHandleCase{"sim:radeon"}, SharedHandleCase{"sim:nvidia"}),
                         [](const auto &test) { return std::string(test.param.preset + 4); });

}  // namespace
