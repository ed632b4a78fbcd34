// The library's output path: a client's handler receives every line of a
// session with its level and source, nothing reaches standard output past
// it, a NULL handler silences, and the level drops what lies above it.
#include <sorva/fourcc.h>
#include <sorva/sim.h>
#include <sorva/sorva.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Holds copies of the strings, so a line stays valid after the handler returns; comparison takes
// all three fields.
struct LogLine {
    int level;
    std::string source;
    std::string text;
    bool operator==(const LogLine &o) const { return level == o.level && source == o.source && text == o.text; }
};

// Lets a failed comparison print the lines themselves.
std::ostream &operator<<(std::ostream &out, const LogLine &line)
{
    return out << "{" << line.level << ", \"" << line.source << "\", \"" << line.text << "\"}";
}

// opaque is the vector to append to, and has to exist for as long as the library may call this.
void collect(void *opaque, int level, const char *source, const char *text)
{
    static_cast<std::vector<LogLine> *>(opaque)->push_back({level, source, text});
}

// Attaches a fresh radeon machine for each test. Handler and level belong to the library as a
// whole and outlast a test, so TearDown puts back the values other tests start from.
class LibraryLog : public testing::Test {
protected:
    void SetUp() override
    {
        sorva_sim_error_s error{};
        machine_ = sorva_sim_create("sim:radeon", 0, nullptr, &error);
        ASSERT_NE(machine_, nullptr) << error.text;
        ASSERT_EQ(sorva_sim_attach(machine_, SORVA_SIM_ROAD_DIRECT, &error), SORVA_SIM_OK) << error.text;
    }
    void TearDown() override
    {
        // The test's handler may point at a vector that is already gone, so it is replaced before
        // the machine is destroyed.
        svlSetLogHandler(svlLogToStdout, nullptr);
        svlSetLogLevel(SVL_LOG_VERBOSE);
        EXPECT_EQ(sorva_sim_destroy(machine_, nullptr), SORVA_SIM_OK);
    }

    // Open, configure a YUY2 window, show it and close, as a quiet player does.
    static void session()
    {
        SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
        // A failure here returns from session alone; the calling test carries on.
        ASSERT_NE(ctx, nullptr);
        sorva_playback_s playback{};
        playback.fourcc = SORVA_FOURCC_YUY2;
        playback.src.w = 320;
        playback.src.h = 240;
        playback.dest.x = 10;
        playback.dest.y = 20;
        playback.dest.w = 320;
        playback.dest.h = 240;
        playback.num_frames = 1;
        EXPECT_EQ(svlConfigPlayback(ctx, &playback), 0);
        EXPECT_EQ(svlPlaybackOn(ctx), 0);
        EXPECT_EQ(svlPlaybackOff(ctx), 0);
        svlClose(ctx);
    }

    sorva_sim_machine *machine_ = nullptr;
};

TEST_F(LibraryLog, AHandlerReceivesEveryLineTheDefaultWouldPrint)
{
    CaptureStdout();
    session();
    const std::string printed = GetCapturedStdout();

    std::vector<LogLine> lines;
    svlSetLogHandler(collect, &lines);
    CaptureStdout();
    session();
    EXPECT_EQ(GetCapturedStdout(), "");

    // The texts carry their own newlines, so joining them without a separator must give the
    // printed output byte for byte.
    std::string joined;
    for (const LogLine &line : lines)
        joined += line.text;
    EXPECT_EQ(joined, printed);
    const int info = SVL_LOG_INFO;
    // Ten lines, all at the info level; TheLevelDropsLinesAboveIt counts on both. The memory size
    // appears in hex and in decimal: 2000000 is 33554432 bytes, or 32 MiB.
    EXPECT_EQ(lines, (std::vector<LogLine>{
                         {info, "radeon", "[radeon] Found chip: R100 [Radeon 7200 / All-In-Wonder Radeon]\n"},
                         {info, "host", "mapping phys: fd000000, size: 65535\n"},
                         {info, "radeon", "virt mem: 00005a0000000000\n"},
                         {info, "radeon", "radeon ram size: 2000000\n"},
                         {info, "host", "mapping phys: 80000000, size: 33554432\n"},
                         {info, "radeon", "mapped phys mem: 80000000, to 00005b0000000000 size: 33554432\n"},
                         {info, "radeon", "[radeon] Video memory = 32Mb\n"},
                         {info, "radeon", "[radeon] Set write-combining type of video memory\n"},
                         {info, "radeon", "2, 0, has crtc2: 0\n"},
                         {info, "radeon", "[radeon] CRT port has CRT monitor connected\n"},
                     }));
}

TEST_F(LibraryLog, TheInstalledHandlerCanBeReadBack)
{
    std::vector<LogLine> lines;
    svlLogHandler handler = nullptr;
    void *opaque = nullptr;
    svlGetLogHandler(&handler, &opaque);
    // Holds after other tests because their TearDown restores the default.
    EXPECT_EQ(handler, svlLogToStdout);
    EXPECT_EQ(opaque, nullptr);
    svlSetLogHandler(collect, &lines);
    svlGetLogHandler(&handler, &opaque);
    EXPECT_EQ(handler, collect);
    EXPECT_EQ(opaque, &lines);
    // Both output pointers may be NULL; the check is that the call returns.
    svlGetLogHandler(nullptr, nullptr);
}

TEST_F(LibraryLog, ANullHandlerSilencesTheLibrary)
{
    svlSetLogHandler(nullptr, nullptr);
    CaptureStdout();
    session();
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(LibraryLog, TheLevelDropsLinesAboveIt)
{
    struct Row {
        int level;
        size_t lines;
    };
    // The session's ten lines are all info, so a level below info lets none through, and verbose
    // adds none because the session opens with verbose 0.
    for (Row row : {Row{SVL_LOG_QUIET, 0}, Row{SVL_LOG_ERROR, 0}, Row{SVL_LOG_WARNING, 0}, Row{SVL_LOG_INFO, 10},
                    Row{SVL_LOG_VERBOSE, 10}}) {
        std::vector<LogLine> lines;
        svlSetLogHandler(collect, &lines);
        ASSERT_EQ(svlSetLogLevel(row.level), 0);
        EXPECT_EQ(svlGetLogLevel(), row.level);
        session();
        EXPECT_EQ(lines.size(), row.lines) << "level " << row.level;
    }
}

// A verbose open adds only verbose lines: at the info level it delivers
// exactly what a quiet open does.
TEST_F(LibraryLog, AVerboseOpenDeliversItsExtraLinesAtTheVerboseLevel)
{
    const auto open_and_close = [](int verbose) {
        std::vector<LogLine> lines;
        svlSetLogHandler(collect, &lines);
        SVXContext *ctx = svlOpen(".", "radeon", 0, verbose);
        EXPECT_NE(ctx, nullptr);
        svlClose(ctx);
        // Uninstalled before returning, since the handler's target is local to this lambda.
        svlSetLogHandler(svlLogToStdout, nullptr);
        return lines;
    };
    const std::vector<LogLine> quiet = open_and_close(0);
    const std::vector<LogLine> verbose = open_and_close(1);
    std::vector<LogLine> below_verbose, extra;
    // The conditional picks one of the two vectors itself, not a copy, so push_back lands in it.
    for (const LogLine &line : verbose)
        (line.level < SVL_LOG_VERBOSE ? below_verbose : extra).push_back(line);
    EXPECT_EQ(below_verbose, quiet);
    EXPECT_FALSE(extra.empty());

    // The third open has verbose 1 again, but the level now holds back what went into extra.
    svlSetLogLevel(SVL_LOG_INFO);
    EXPECT_EQ(open_and_close(1), quiet);
}

TEST(LibraryLogLevel, ALevelOutsideTheRangeIsRefusedAndChangesNothing)
{
    // One step past either end is tried, and the level must stay at verbose, where it starts.
    // Clamping would show on the first value, which would leave the level at quiet.
    for (int level : {SVL_LOG_QUIET - 1, SVL_LOG_VERBOSE + 1}) {
        EXPECT_EQ(svlSetLogLevel(level), EINVAL);
        EXPECT_EQ(svlGetLogLevel(), SVL_LOG_VERBOSE);
    }
}

} // namespace
