// SPDX-License-Identifier: LGPL-2.1-or-later
// Whole client sessions through the svl* API on virtual machines, one row
// each: a preset, a playback request and the operations that follow.
// Whenever every call of a session succeeds, the card saw nothing a real
// card would refuse: the trace holds no "!" mark, and every frame the driver
// offered could be painted in full.
//
// Rows for a new driver's cards join the table below.
#include <sorva/sim.h>
#include <sorva/sorva.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t yuy2 = 0x32595559u;
constexpr uint32_t uyvy = 0x59565955u;
constexpr uint32_t yv12 = 0x32315659u;

struct Request {
    uint32_t fourcc;
    uint32_t src_w, src_h;
    int32_t x, y;
    uint32_t w, h;
    uint32_t frames;
};

enum class Call { configure, on, off, select, colorkey, keys_off, alphakey, eq, deint };

struct Operation {
    Call call;
    uint32_t value = 0;  // frame, key colour, brightness or deinterlace flags
};

struct SessionRow {
    const char *name;
    const char *preset;
    std::vector<const char *> overrides;
    Request request;
    std::vector<Operation> operations;
};

const std::vector<Operation> play = {{Call::configure}, {Call::on}, {Call::off}};
const std::vector<Operation> every_call = {
    {Call::configure}, {Call::on},        {Call::select, 1}, {Call::select, 0}, {Call::colorkey, 0xFF00FF},
    {Call::eq, 500},   {Call::alphakey},  {Call::keys_off},  {Call::deint, 1},  {Call::select, 2},
    {Call::off},       {Call::on},        {Call::off}};
const std::vector<Operation> unconfigured = {{Call::on}, {Call::select, 0}, {Call::off}};

const SessionRow rows[] = {
    // The test program's request on every card.
    {"nvidia_test_program", "sim:nvidia", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    {"geforce6_test_program", "sim:geforce6", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    {"tnt_test_program", "sim:tnt", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    {"riva128_test_program", "sim:riva128", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    // Every operation, both formats.
    {"nvidia_every_call", "sim:nvidia", {}, {uyvy, 720, 576, 0, 0, 1024, 768, 3}, every_call},
    {"geforce6_every_call", "sim:geforce6", {}, {yuy2, 720, 576, 100, 100, 640, 480, 3}, every_call},
    {"tnt_every_call", "sim:tnt", {}, {uyvy, 320, 240, 0, 0, 800, 600, 3}, every_call},
    {"riva128_every_call", "sim:riva128", {}, {yuy2, 320, 240, 10, 10, 320, 240, 3}, every_call},
    // Windows at the screen's edges: filling it, clipped at the left and top,
    // ending at the right and bottom edges, the last pixel alone.
    {"nvidia_full_screen", "sim:nvidia", {}, {yuy2, 1024, 768, 0, 0, 1024, 768, 1}, play},
    {"nvidia_clipped_left_top", "sim:nvidia", {}, {yuy2, 320, 240, -100, -50, 640, 480, 1}, play},
    {"nvidia_clipped_right_bottom", "sim:nvidia", {}, {yuy2, 320, 240, 900, 700, 640, 480, 1}, play},
    {"nvidia_last_pixel", "sim:nvidia", {}, {yuy2, 64, 64, 1023, 767, 64, 64, 1}, play},
    {"tnt_clipped_everywhere", "sim:tnt", {}, {uyvy, 320, 240, -10, -10, 820, 620, 1}, play},
    {"riva128_clipped_left_top", "sim:riva128", {}, {yuy2, 160, 120, -50, -50, 320, 240, 1}, play},
    {"geforce6_clipped_right_bottom", "sim:geforce6", {}, {yuy2, 320, 240, 1200, 1000, 320, 240, 1}, play},
    // The largest advertised source, and as many frames as video memory holds.
    {"nvidia_largest_source", "sim:nvidia", {}, {yuy2, 2046, 2046, 0, 0, 1024, 768, 64}, every_call},
    {"geforce6_largest_source", "sim:geforce6", {}, {uyvy, 2046, 2046, 0, 0, 1280, 1024, 64}, every_call},
    {"riva128_many_frames", "sim:riva128", {}, {yuy2, 320, 240, 0, 0, 640, 480, 64}, every_call},
    // Small memories: a desktop that leaves room for one frame only.
    {"riva128_4mib_one_frame", "sim:riva128", {"--mode", "640x480x32"}, {yuy2, 320, 240, 0, 0, 320, 240, 64}, every_call},
    {"tnt_8mib", "sim:tnt", {"--vram", "8", "--mode", "1024x768x32"}, {uyvy, 640, 480, 0, 0, 1024, 768, 64}, every_call},
    {"nvidia_8mib", "sim:nvidia", {"--vram", "8", "--mode", "1280x1024x32"}, {yuy2, 720, 576, 0, 0, 1280, 1024, 64}, every_call},
    // Smallest windows.
    {"nvidia_smallest_window", "sim:nvidia", {}, {yuy2, 4, 4, 0, 0, 4, 4, 1}, every_call},
    {"tnt_smallest_window", "sim:tnt", {}, {uyvy, 4, 4, 10, 10, 4, 4, 1}, play},

    // Requests at the driver's limits: sizes its register fields may not
    // hold, windows at and past the screen's right and bottom edges, playback
    // before any configuration.
    {"nvidia_source_4096_wide", "sim:nvidia", {}, {yuy2, 4096, 16, 0, 0, 640, 480, 1}, play},
    {"nvidia_source_65536_wide", "sim:nvidia", {}, {yuy2, 65536, 1, 0, 0, 640, 480, 1}, play},
    {"tnt_2x2_window", "sim:tnt", {}, {uyvy, 64, 64, 0, 0, 2, 2, 1}, play},
    {"nvidia_window_at_right_edge", "sim:nvidia", {}, {yuy2, 64, 64, 1024, 0, 64, 64, 1}, play},
    {"nvidia_window_at_bottom_edge", "sim:nvidia", {}, {yuy2, 64, 64, 0, 768, 64, 64, 1}, play},
    {"tnt_window_at_65536", "sim:tnt", {}, {uyvy, 64, 64, 65536, 0, 64, 64, 1}, play},
    {"nvidia_on_unconfigured", "sim:nvidia", {}, {yuy2, 0, 0, 0, 0, 0, 0, 0}, unconfigured},
    {"tnt_on_unconfigured", "sim:tnt", {}, {yuy2, 0, 0, 0, 0, 0, 0, 0}, unconfigured},
    // Requests no frame buffer holds, a window whose size wraps its field.
    {"tnt_no_frame_fits", "sim:tnt", {}, {yuy2, 2046, 2046, 0, 0, 800, 600, 2}, play},
    {"riva128_no_frame_fits", "sim:riva128", {}, {yuy2, 2046, 2046, 0, 0, 640, 480, 1}, play},
    {"nvidia_8mib_no_frame_fits", "sim:nvidia", {"--vram", "8"}, {yuy2, 2046, 2046, 0, 0, 1024, 768, 1}, play},
    {"nvidia_huge_window", "sim:nvidia", {}, {yuy2, 64, 64, 0, 0, 65535, 65535, 1}, play},

    // The Radeon cards: the test program's request on each, every call,
    // windows at and past the screen's edges, the largest source, the
    // edge of video memory, sizes the scaler's fields cannot hold.
    {"radeon_test_program", "sim:radeon", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    {"radeon9200_test_program", "sim:radeon9200", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    {"radeon9800_test_program", "sim:radeon9800", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    {"igp_test_program", "sim:igp", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    {"mobility_m6_test_program", "sim:mobility-m6", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    {"xpress200_test_program", "sim:xpress200", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    {"both_test_program", "sim:both", {}, {yuy2, 640, 352, 64, 132, 256, 128, 1}, play},
    {"radeon_every_call", "sim:radeon", {}, {yv12, 720, 576, 0, 0, 1280, 1024, 3}, every_call},
    {"radeon9800_every_call", "sim:radeon9800", {}, {uyvy, 720, 576, 100, 100, 640, 480, 2}, every_call},
    {"radeon_full_screen", "sim:radeon", {}, {yuy2, 1280, 1024, 0, 0, 1280, 1024, 1}, play},
    {"radeon_last_pixel", "sim:radeon", {}, {yuy2, 64, 64, 1279, 1023, 64, 64, 1}, play},
    {"radeon_past_right_bottom", "sim:radeon", {}, {yuy2, 320, 240, 1200, 1000, 320, 240, 1}, play},
    {"radeon_largest_source", "sim:radeon", {}, {yuy2, 2048, 2048, 0, 0, 1280, 1024, 1}, every_call},
    {"radeon_64_frames", "sim:radeon9800", {}, {yv12, 320, 240, 0, 0, 640, 480, 64}, every_call},
    {"radeon_16mib_no_frame_fits", "sim:radeon", {"--vram", "16"}, {yuy2, 2048, 2048, 0, 0, 1280, 1024, 2}, play},
    {"radeon_source_2049_wide", "sim:radeon", {}, {yuy2, 2049, 16, 0, 0, 640, 480, 1}, play},
    {"radeon_huge_window", "sim:radeon", {}, {yuy2, 64, 64, 0, 0, 65536, 65536, 1}, play},
    {"radeon_on_unconfigured", "sim:radeon", {}, {yuy2, 0, 0, 0, 0, 0, 0, 0}, unconfigured},
};

void PrintTo(const SessionRow &row, std::ostream *os)
{
    *os << row.name;
}

// The session's machine, attached for its lifetime.
class SessionMachine {
public:
    explicit SessionMachine(const SessionRow &row)
    {
        sorva_sim_error_s error{};
        machine_ = sorva_sim_create(row.preset, static_cast<int>(row.overrides.size()), row.overrides.data(), &error);
        EXPECT_NE(machine_, nullptr) << error.text;
        if (machine_ && sorva_sim_attach(machine_, SORVA_SIM_ROAD_DIRECT, &error) != SORVA_SIM_OK) {
            ADD_FAILURE() << error.text;
            sorva_sim_destroy(machine_, nullptr);
            machine_ = nullptr;
        }
    }
    ~SessionMachine() { EXPECT_EQ(sorva_sim_destroy(machine_, nullptr), SORVA_SIM_OK); }
    SessionMachine(const SessionMachine &) = delete;
    SessionMachine &operator=(const SessionMachine &) = delete;

    bool ready() const { return machine_ != nullptr; }
    std::vector<std::string> marks() const
    {
        std::string text(sorva_sim_read_trace(machine_, nullptr, 0), '\0');
        sorva_sim_read_trace(machine_, text.data(), text.size() + 1);
        std::vector<std::string> found;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("! ", 0) == 0)
                found.push_back(line);
        return found;
    }

private:
    sorva_sim_machine *machine_ = nullptr;
};

sorva_playback_s playback_request(const Request &r)
{
    sorva_playback_s p{};
    p.fourcc = r.fourcc;
    p.src.w = r.src_w;
    p.src.h = r.src_h;
    p.dest.x = static_cast<uint32_t>(r.x);
    p.dest.y = static_cast<uint32_t>(r.y);
    p.dest.w = r.w;
    p.dest.h = r.h;
    p.num_frames = r.frames;
    return p;
}

// Writes every byte of every frame the driver offered.
void paint_frames(const sorva_playback_s &p)
{
    for (uint32_t i = 0; i < p.num_frames; i++)
        std::memset(static_cast<uint8_t *>(p.dga_addr) + p.offsets[i], 0x80, p.frame_size);
}

int perform(SVXContext *ctx, const Operation &op, sorva_playback_s &playback)
{
    sorva_grkey_s keys{};
    switch (op.call) {
    case Call::configure: {
        const int result = svlConfigPlayback(ctx, &playback);
        if (result == 0)
            paint_frames(playback);
        return result;
    }
    case Call::on: return svlPlaybackOn(ctx);
    case Call::off: return svlPlaybackOff(ctx);
    case Call::select: return svlPlaybackFrameSelect(ctx, op.value);
    case Call::colorkey:
        keys.ckey.op = CKEY_TRUE;
        keys.ckey.red = static_cast<uint8_t>(op.value >> 16);
        keys.ckey.green = static_cast<uint8_t>(op.value >> 8);
        keys.ckey.blue = static_cast<uint8_t>(op.value);
        return svlSetGrKeys(ctx, &keys);
    case Call::keys_off: return svlSetGrKeys(ctx, &keys);
    case Call::alphakey:
        keys.ckey.op = CKEY_ALPHA;
        return svlSetGrKeys(ctx, &keys);
    case Call::eq: {
        sorva_video_eq_s eq{};
        eq.cap = VEQ_CAP_BRIGHTNESS;
        eq.brightness = static_cast<int32_t>(op.value);
        return svlPlaybackSetEq(ctx, &eq);
    }
    case Call::deint: {
        sorva_deinterlace_s deint{};
        deint.flags = static_cast<sorva_interlace_flag>(op.value);
        return svlPlaybackSetDeint(ctx, &deint);
    }
    }
    return -1;
}

class SessionTable : public testing::TestWithParam<SessionRow> {};

TEST_P(SessionTable, ASessionWhoseCallsAllSucceedLeavesNoMark)
{
    const SessionRow &row = GetParam();
    SessionMachine machine(row);
    ASSERT_TRUE(machine.ready());

    testing::internal::CaptureStdout();
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    bool all_succeeded = ctx != nullptr;
    sorva_playback_s playback = playback_request(row.request);
    if (ctx) {
        for (const Operation &op : row.operations)
            if (perform(ctx, op, playback) != 0)
                all_succeeded = false;
        svlClose(ctx);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    if (all_succeeded) {
        EXPECT_EQ(machine.marks(), std::vector<std::string>{}) << printed;
        if (row.operations.front().call == Call::configure) {
            EXPECT_GE(playback.num_frames, 1u) << "a configuration that succeeds offers a frame";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SessionTable, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<SessionRow> &row) { return std::string(row.param.name); });

}  // namespace
