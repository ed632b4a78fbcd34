// SPDX-License-Identifier: LGPL-2.1-or-later
// A refused second svlOpen leaves the open handle exactly as it was.  One
// session (open, configure three frames, playback on, select frame 1,
// select 2, playback off, configure again, on, select 0, off, close,
// reopen, close) runs once as it is, and once with a second open made
// between two of its calls: from the same thread or another, by name or by
// probing.  While the first handle is open the second open fails with
// EBUSY, after the close it succeeds; and every call of the session answers
// the same, makes the same register accesses and leaves the same screen as
// in the session without it.
#include <sorva/sim.h>
#include <sorva/sorva.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Step { configure, on, select0, select1, select2, off, close, reopen };

// The session of every row.
const std::vector<Step> session = {Step::configure, Step::on, Step::select1, Step::select2, Step::off,
                                   Step::configure, Step::on, Step::select0, Step::off, Step::close,
                                   Step::reopen, Step::close};

enum class From { same_thread, other_thread };

struct SecondOpenRow {
    const char *preset;
    const char *driver;  // the driver the session opens
    size_t before_step;  // the second open comes before session[before_step]
    From from;
    bool by_name;  // names the driver, or lets the registry probe
};

std::string row_name(const SecondOpenRow &row)
{
    return std::string(row.preset + 4) + "_before_step_" + std::to_string(row.before_step) +
           (row.from == From::same_thread ? "_same_thread" : "_other_thread") + (row.by_name ? "_by_name" : "_probing");
}

void PrintTo(const SecondOpenRow &row, std::ostream *os)
{
    *os << row_name(row);
}

std::vector<SecondOpenRow> rows()
{
    std::vector<SecondOpenRow> all;
    const std::pair<const char *, const char *> machines[] = {{"sim:radeon", "radeon"}, {"sim:nvidia", "nvidia"},
                                                              {"sim:tnt", "nvidia"}};
    for (const auto &[preset, driver] : machines)
        for (size_t step = 0; step <= session.size(); ++step)
            for (From from : {From::same_thread, From::other_thread})
                for (bool by_name : {false, true})
                    all.push_back({preset, driver, step, from, by_name});
    return all;
}

class Machine {
public:
    explicit Machine(const char *preset)
    {
        sorva_sim_error_s error{};
        machine_ = sorva_sim_create(preset, 0, nullptr, &error);
        EXPECT_NE(machine_, nullptr) << error.text;
        EXPECT_EQ(sorva_sim_attach(machine_, SORVA_SIM_ROAD_DIRECT, &error), SORVA_SIM_OK) << error.text;
    }
    ~Machine() { EXPECT_EQ(sorva_sim_destroy(machine_, nullptr), SORVA_SIM_OK); }
    Machine(const Machine &) = delete;
    Machine &operator=(const Machine &) = delete;

    // The trace since the last call, emptied.
    std::string take_trace()
    {
        std::string text(sorva_sim_read_trace(machine_, nullptr, 0), '\0');
        sorva_sim_read_trace(machine_, text.data(), text.size() + 1);
        sorva_sim_clear_trace(machine_);
        return text;
    }
    std::vector<unsigned char> screen() const
    {
        unsigned width = 0, height = 0;
        sorva_sim_screenshot(machine_, 0, nullptr, 0, &width, &height, nullptr);
        std::vector<unsigned char> rgb(size_t{width} * height * 3);
        EXPECT_EQ(sorva_sim_screenshot(machine_, 0, rgb.data(), rgb.size(), &width, &height, nullptr), SORVA_SIM_OK);
        return rgb;
    }

private:
    sorva_sim_machine *machine_ = nullptr;
};

// What one call of the session did.
struct Outcome {
    int result;
    std::string trace;
    bool operator==(const Outcome &other) const { return result == other.result && trace == other.trace; }
};

std::ostream &operator<<(std::ostream &os, const Outcome &o)
{
    return os << "result " << o.result << ", trace:\n" << o.trace;
}

struct SessionRecord {
    std::vector<Outcome> steps;
    std::vector<unsigned char> last_screen;  // before the first close
};

sorva_playback_s request()
{
    sorva_playback_s p{};
    p.fourcc = 0x32595559;  // YUY2
    p.src.w = 320;
    p.src.h = 240;
    p.dest.x = 64;
    p.dest.y = 48;
    p.dest.w = 400;
    p.dest.h = 300;
    p.num_frames = 3;
    return p;
}

// Each frame painted a grey of its own, so the screen shows which is up.
void paint(const sorva_playback_s &p)
{
    for (uint32_t i = 0; i < p.num_frames; ++i)
        std::memset(static_cast<unsigned char *>(p.dga_addr) + p.offsets[i], 0x40 + 0x30 * int(i), p.frame_size);
}

SVXContext *quiet_open(const char *name)
{
    return svlOpen(".", name, 0, 0);
}

// The second open, on this thread or another; its handle (when it got one)
// and its errno.
std::pair<SVXContext *, int> second_open(const SecondOpenRow &row)
{
    SVXContext *ctx = nullptr;
    int error = 0;
    auto open = [&] {
        errno = 0;
        ctx = quiet_open(row.by_name ? row.driver : nullptr);
        error = errno;
    };
    if (row.from == From::same_thread)
        open();
    else
        std::thread(open).join();
    return {ctx, error};
}

// The session, with the row's second open when row is given.
SessionRecord run_session(const char *preset, const char *driver, const SecondOpenRow *row)
{
    Machine machine(preset);
    svlSetLogHandler(nullptr, nullptr);
    SessionRecord record;
    SVXContext *ctx = quiet_open(driver);
    EXPECT_NE(ctx, nullptr);
    if (!ctx) {
        svlSetLogHandler(svlLogToStdout, nullptr);
        return record;
    }
    machine.take_trace();
    sorva_playback_s playback = request();
    for (size_t i = 0; i <= session.size(); ++i) {
        if (row && row->before_step == i) {
            const bool first_is_open = ctx != nullptr;
            const auto [second, error] = second_open(*row);
            if (first_is_open) {
                EXPECT_EQ(second, nullptr) << "a second handle on the open driver";
                EXPECT_EQ(error, EBUSY);
            } else {
                EXPECT_NE(second, nullptr) << "an open after the close was refused, errno " << error;
            }
            if (second)
                svlClose(second);
            machine.take_trace();
        }
        if (i == session.size())
            break;
        int result = 0;
        switch (session[i]) {
        case Step::configure:
            playback = request();
            result = svlConfigPlayback(ctx, &playback);
            if (result == 0)
                paint(playback);
            break;
        case Step::on: result = svlPlaybackOn(ctx); break;
        case Step::select0: result = svlPlaybackFrameSelect(ctx, 0); break;
        case Step::select1: result = svlPlaybackFrameSelect(ctx, 1); break;
        case Step::select2: result = svlPlaybackFrameSelect(ctx, 2); break;
        case Step::off: result = svlPlaybackOff(ctx); break;
        case Step::close:
            if (record.last_screen.empty())
                record.last_screen = machine.screen();
            svlClose(ctx);
            ctx = nullptr;
            break;
        case Step::reopen:
            ctx = quiet_open(driver);
            result = ctx ? 0 : errno;
            break;
        }
        record.steps.push_back({result, machine.take_trace()});
    }
    if (ctx)
        svlClose(ctx);
    svlSetLogHandler(svlLogToStdout, nullptr);
    return record;
}

class SecondOpen : public testing::TestWithParam<SecondOpenRow> {};

TEST_P(SecondOpen, LeavesTheOpenHandleAsItWas)
{
    const SecondOpenRow &row = GetParam();
    const SessionRecord alone = run_session(row.preset, row.driver, nullptr);
    ASSERT_EQ(alone.steps.size(), session.size());
    for (size_t i = 0; i < alone.steps.size(); ++i)
        ASSERT_EQ(alone.steps[i].result, 0) << "step " << i << " fails in a session of its own";

    const SessionRecord beside = run_session(row.preset, row.driver, &row);
    ASSERT_EQ(beside.steps.size(), session.size());
    for (size_t i = 0; i < session.size(); ++i)
        EXPECT_EQ(beside.steps[i], alone.steps[i]) << "step " << i;
    EXPECT_TRUE(beside.last_screen == alone.last_screen) << "the screen differs";
}

INSTANTIATE_TEST_SUITE_P(Orders, SecondOpen, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<SecondOpenRow> &param) { return row_name(param.param); });

// On a machine with a GeForce2 and a Radeon, an open while the Radeon is
// open takes the GeForce2 (probed first), and the Radeon's handle plays on.
TEST(SecondOpenBeside, AnotherDriverOpensBesideAnOpenOneAndBothPlay)
{
    Machine machine("sim:both");
    svlSetLogHandler(nullptr, nullptr);
    SVXContext *radeon = quiet_open("radeon");
    ASSERT_NE(radeon, nullptr);
    sorva_playback_s on_radeon = request();
    ASSERT_EQ(svlConfigPlayback(radeon, &on_radeon), 0);
    ASSERT_EQ(svlPlaybackOn(radeon), 0);

    SVXContext *nvidia = quiet_open(nullptr);
    ASSERT_NE(nvidia, nullptr);
    EXPECT_STREQ(nvidia->drv->name, "nvidia");
    errno = 0;
    EXPECT_EQ(quiet_open(nullptr), nullptr);
    EXPECT_EQ(errno, EBUSY);

    sorva_playback_s on_nvidia = request();
    EXPECT_EQ(svlConfigPlayback(nvidia, &on_nvidia), 0);
    EXPECT_EQ(svlPlaybackOn(nvidia), 0);
    EXPECT_EQ(svlPlaybackFrameSelect(radeon, 2), 0);
    EXPECT_EQ(svlPlaybackFrameSelect(nvidia, 1), 0);
    EXPECT_EQ(svlPlaybackOff(nvidia), 0);
    EXPECT_EQ(svlPlaybackOff(radeon), 0);
    svlClose(nvidia);
    svlClose(radeon);
    svlSetLogHandler(svlLogToStdout, nullptr);
}

}  // namespace
