// SPDX-License-Identifier: LGPL-2.1-or-later
// The library's output path: by default only errors and warnings, on
// standard error; a client's handler receives every line of a session with
// its level and source, nothing reaches standard output past it, a NULL
// handler silences, and the level drops what lies above it.
#include <sorva/fourcc.h>
#include <sorva/sim.h>
#include <sorva/sorva.h>

#include <gtest/gtest.h>

#include "overlay_drivers/radeon/radeon_drv.h"
#include "tests/support/playback_request.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// The strings are copies, so the lines can be compared after the session has ended. The equality
// operator lets whole vectors be checked at once.
struct LogLine {
    int level;
    std::string source;
    std::string text;
    bool operator==(const LogLine &o) const { return level == o.level && source == o.source && text == o.text; }
};

// GoogleTest uses this to print a line in a failed comparison; without it the object would be
// shown as raw bytes.
std::ostream &operator<<(std::ostream &out, const LogLine &line)
{
    return out << "{" << line.level << ", \"" << line.source << "\", \"" << line.text << "\"}";
}

// The opaque pointer must be a vector of LogLine that lives as long as this handler is installed.
void collect(void *opaque, int level, const char *source, const char *text)
{
    static_cast<std::vector<LogLine> *>(opaque)->push_back({level, source, text});
}

class LibraryLog : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("SORVA_LOG"); // the defaults, whatever the shell asks for
        attach("sim:radeon", {});
    }
    // Replaces the current machine, so a test can change the card that SetUp attached. A failed
    // ASSERT leaves this helper but not the test that called it.
    void attach(const char *preset, const std::vector<const char *> &overrides)
    {
        // The old machine is destroyed before the new one is created and attached, so two are
        // never held at once.
        if (machine_ != nullptr) {
            ASSERT_EQ(sorva_sim_destroy(machine_, nullptr), SORVA_SIM_OK);
        }
        sorva_sim_error_s error{};
        machine_ = sorva_sim_create(preset, static_cast<int>(overrides.size()), overrides.data(), &error);
        ASSERT_NE(machine_, nullptr) << error.text;
        ASSERT_EQ(sorva_sim_attach(machine_, SORVA_SIM_ROAD_DIRECT, &error), SORVA_SIM_OK) << error.text;
    }
    void TearDown() override
    {
        // A test may have installed collect with a vector local to its body, which no longer
        // exists here. The default handler is put back before the destroy call, so no line can
        // reach that vector.
        svlSetLogHandler(svlLogToStderr, nullptr);
        svlSetLogLevel(SVL_LOG_WARNING);
        EXPECT_EQ(sorva_sim_destroy(machine_, nullptr), SORVA_SIM_OK);
    }

    // Open, configure a YUY2 window, show it and close, as a quiet player does.
    static void session()
    {
        SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
        ASSERT_NE(ctx, nullptr);
        sorva_playback_s playback = playback_request(SORVA_FOURCC_YUY2, 320, 240, 10, 20, 320, 240, 1);
        EXPECT_EQ(svlConfigPlayback(ctx, &playback), 0);
        EXPECT_EQ(svlPlaybackOn(ctx), 0);
        EXPECT_EQ(svlPlaybackOff(ctx), 0);
        svlClose(ctx);
    }

    // On a card that grants no register-load lock and shows a text mode, a
    // verbose open, a refused configuration (an error) and a deinterlace
    // setting (a warning): a line of every level.
    static void troubled_session()
    {
        SVXContext *ctx = svlOpen(".", nullptr, 0, 1);
        ASSERT_NE(ctx, nullptr);
        sorva_playback_s playback = playback_request(SORVA_FOURCC_YUY2, 320, 240, 0, 0, 320, 240, 1);
        // The text mode makes the driver refuse the configuration, so playback is not switched on
        // in this session. The refusal gives the error line, which comes before the warning.
        EXPECT_EQ(svlConfigPlayback(ctx, &playback), ENODEV);
        sorva_deinterlace_s deinterlace{};
        deinterlace.flags = CFG_INTERLACED;
        // The call succeeds although the lock is not granted; the missing lock shows only as a
        // warning.
        EXPECT_EQ(svlPlaybackSetDeint(ctx, &deinterlace), 0);
        svlClose(ctx);
    }

    // Null until the first attach, which then has nothing to destroy.
    sorva_sim_machine *machine_ = nullptr;
};

// Flags and values are separate entries, so four strings describe two faults. The text mode leads
// to the error line and the lock that is not granted to the warning.
const std::vector<const char *> troubled_card = {"--fault", "lock-never-granted", "--fault", "text-mode"};

const char lock_warning[] = "[radeon] the card did not grant the register-load lock within 2000000 reads: "
                            "the overlay registers load without it\n";

// The loader's line that names where the Radeon driver's init lies.
std::string init_address_line()
{
    // The address can differ between builds and runs, so the expected line is made from the
    // driver's own table. The bytes are copied with memcpy because standard C++ does not promise a
    // cast from a function pointer to void *.
    int (*init)(void) = radeon_drv.init;
    void *address;
    std::memcpy(&address, &init, sizeof address);
    char line[96];
    std::snprintf(line, sizeof line, "sorvalib: Attempt to initialize driver at: %p\n", address);
    return line;
}

// Every line of troubled_session() in order, with its level.
std::vector<LogLine> troubled_session_lines()
{
    const int error = SVL_LOG_ERROR, warning = SVL_LOG_WARNING, info = SVL_LOG_INFO, verbose = SVL_LOG_VERBOSE;
    // The nvidia driver is probed first and finds no chip, then radeon is taken. The list has
    // eight verbose lines, ten info lines, one error and one warning; the last two come from the
    // calls after the open.
    return {
        {verbose, "sorvalib", "sorvalib: PROBING: nvidia\n"},
        {verbose, "nvidia", "[nvidia_vid] Can't find chip\n"},
        {verbose, "sorvalib", "sorvalib: PROBING: radeon\n"},
        {info, "radeon", "[radeon] Found chip: R100 [Radeon 7200 / All-In-Wonder Radeon]\n"},
        {verbose, "sorvalib", "sorvalib: radeon probed o'k\n"},
        {verbose, "sorvalib", "sorvalib: will use radeon driver\n"},
        {verbose, "sorvalib", init_address_line()},
        {verbose, "radeon", "[radeon_vid] version 100\n"},
        {info, "host", "mapping phys: fd000000, size: 65535\n"},
        {info, "radeon", "virt mem: 00005a0000000000\n"},
        {info, "radeon", "radeon ram size: 2000000\n"},
        {info, "host", "mapping phys: 80000000, size: 33554432\n"},
        {info, "radeon", "mapped phys mem: 80000000, to 00005b0000000000 size: 33554432\n"},
        {info, "radeon", "[radeon] Video memory = 32Mb\n"},
        {info, "radeon", "[radeon] Set write-combining type of video memory\n"},
        {info, "radeon", "2, 0, has crtc2: 0\n"},
        {info, "radeon", "[radeon] CRT port has CRT monitor connected\n"},
        {verbose, "sorvalib", "sorvalib: 'radeon'successfully loaded\n"},
        {error, "radeon",
         "[radeon] no graphics desktop to show the overlay on: the CRTC describes 8x1 with pixel format 0 (not a "
         "graphics format)\n"},
        {warning, "radeon", lock_warning},
    };
}

TEST_F(LibraryLog, TheDefaultPrintsNothingOfAQuietOrAVerboseSessionOrHelp)
{
    CaptureStdout();
    CaptureStderr();
    session();
    // At the default level a verbose open must stay as silent as a quiet one, since its additional
    // lines lie above warning.
    SVXContext *ctx = svlOpen(".", nullptr, 0, 1);
    EXPECT_NE(ctx, nullptr);
    svlClose(ctx);
    EXPECT_EQ(svlOpen(".", "help", 0, 1), nullptr); // the list is an info line: svlGetDriverInfo gives it
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(LibraryLog, TheDefaultWritesErrorsAndWarningsToStandardErrorAlone)
{
    attach("sim:radeon", troubled_card);
    CaptureStdout();
    CaptureStderr();
    troubled_session();
    EXPECT_EQ(GetCapturedStdout(), "");
    // Both lines arrive in the order of the calls, the refused configuration first and the
    // deinterlace setting second. The info lines of the open are missing because they lie above
    // the default level.
    EXPECT_EQ(GetCapturedStderr(),
              std::string("[radeon] no graphics desktop to show the overlay on: the CRTC describes 8x1 with pixel "
                          "format 0 (not a graphics format)\n") +
                  lock_warning);
}

TEST_F(LibraryLog, AHandlerReceivesEveryLineTheToolsPrint)
{
    // The first session goes through the ready-made handler and the second through collect.
    // Comparing the two shows that a client's handler gets the same text, newlines included.
    svlSetLogHandler(svlLogToStdout, nullptr);
    svlSetLogLevel(SVL_LOG_VERBOSE);
    CaptureStdout();
    session();
    const std::string printed = GetCapturedStdout();

    std::vector<LogLine> lines;
    svlSetLogHandler(collect, &lines);
    // Both streams are captured again to show that no line goes round the installed handler.
    CaptureStdout();
    CaptureStderr();
    session();
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(GetCapturedStderr(), "");

    std::string joined;
    for (const LogLine &line : lines)
        joined += line.text;
    EXPECT_EQ(joined, printed);
    const int info = SVL_LOG_INFO;
    // The level is verbose, yet only info lines appear, because session opens quietly.
    // Configuring, showing and hiding the overlay add nothing to the lines of the open.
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
    // Both variables start with values that differ from the expected ones, so the first check
    // fails if svlGetLogHandler leaves either of them untouched.
    svlLogHandler handler = nullptr;
    void *opaque = &lines;
    svlGetLogHandler(&handler, &opaque);
    EXPECT_EQ(handler, svlLogToStderr);
    EXPECT_EQ(opaque, nullptr);
    svlSetLogHandler(collect, &lines);
    svlGetLogHandler(&handler, &opaque);
    EXPECT_EQ(handler, collect);
    EXPECT_EQ(opaque, &lines);
    // Passing null for both results must be accepted; the test has only to survive the call.
    svlGetLogHandler(nullptr, nullptr);
}

TEST_F(LibraryLog, ANullHandlerSilencesTheLibraryAtEveryLevel)
{
    attach("sim:radeon", troubled_card);
    // The level is raised to verbose as well, so the silence can come only from the missing
    // handler and not from dropped lines.
    svlSetLogHandler(nullptr, nullptr);
    svlSetLogLevel(SVL_LOG_VERBOSE);
    CaptureStdout();
    CaptureStderr();
    troubled_session();
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(GetCapturedStderr(), "");
}

// The session gives lines of every level: each level lets through exactly
// those at or below it.
TEST_F(LibraryLog, TheLevelDropsLinesAboveIt)
{
    attach("sim:radeon", troubled_card);
    const std::vector<LogLine> all = troubled_session_lines();
    // From quiet to verbose the expected lists hold 0, 1, 2, 12 and 20 lines.
    for (int level : {SVL_LOG_QUIET, SVL_LOG_ERROR, SVL_LOG_WARNING, SVL_LOG_INFO, SVL_LOG_VERBOSE}) {
        std::vector<LogLine> expected;
        for (const LogLine &line : all)
            if (line.level <= level)
                expected.push_back(line);
        std::vector<LogLine> lines;
        // The vector is new in each round, so the handler has to be installed again with its
        // address before the session runs.
        svlSetLogHandler(collect, &lines);
        ASSERT_EQ(svlSetLogLevel(level), 0);
        EXPECT_EQ(svlGetLogLevel(), level);
        troubled_session();
        EXPECT_EQ(lines, expected) << "level " << level;
    }
}

// A verbose open adds only verbose lines: at the info level it delivers
// exactly what a quiet open does.
TEST_F(LibraryLog, AVerboseOpenDeliversItsExtraLinesAtTheVerboseLevel)
{
    svlSetLogLevel(SVL_LOG_VERBOSE);
    const auto open_and_close = [](int verbose) {
        std::vector<LogLine> lines;
        svlSetLogHandler(collect, &lines);
        SVXContext *ctx = svlOpen(".", "radeon", 0, verbose);
        EXPECT_NE(ctx, nullptr);
        svlClose(ctx);
        // The handler still points to the local vector, so it is replaced before the vector leaves
        // the lambda.
        svlSetLogHandler(svlLogToStderr, nullptr);
        return lines;
    };
    const std::vector<LogLine> quiet = open_and_close(0);
    const std::vector<LogLine> verbose = open_and_close(1);
    std::vector<LogLine> below_verbose, extra;
    // The conditional picks one of the two vectors by reference, so the order of the lines is kept
    // within each.
    for (const LogLine &line : verbose)
        (line.level < SVL_LOG_VERBOSE ? below_verbose : extra).push_back(line);
    // The quiet open was recorded at the verbose level too, so this equality also shows that it
    // has no verbose lines of its own.
    EXPECT_EQ(below_verbose, quiet);
    EXPECT_FALSE(extra.empty());

    svlSetLogLevel(SVL_LOG_INFO);
    // Here the library drops the additional lines itself, where the loop above sorted them out
    // afterwards.
    EXPECT_EQ(open_and_close(1), quiet);
}

TEST(LibraryLogLevel, TheDefaultLevelIsWarning)
{
    unsetenv("SORVA_LOG");
    EXPECT_EQ(svlGetLogLevel(), SVL_LOG_WARNING);
}

TEST(LibraryLogLevel, ALevelOutsideTheRangeIsRefusedAndChangesNothing)
{
    // Info differs from the default, so a refused call that fell back to warning would be noticed.
    ASSERT_EQ(svlSetLogLevel(SVL_LOG_INFO), 0);
    // The values tried are -2 and 4, the nearest ones outside the range from -1 to 3.
    for (int level : {SVL_LOG_QUIET - 1, SVL_LOG_VERBOSE + 1}) {
        EXPECT_EQ(svlSetLogLevel(level), EINVAL);
        EXPECT_EQ(svlGetLogLevel(), SVL_LOG_INFO);
    }
}

} // namespace
