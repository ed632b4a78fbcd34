// SPDX-License-Identifier: LGPL-2.1-or-later
// The progress line of a long clip, on a terminal: at the normal level it is
// rewritten frame by frame from the 25th frame shown on; with -q nothing is
// shown, and with -v nothing either, where the library's lines would run
// through it.  Standard error is a pseudo-terminal in raw mode, so what
// reaches it is read byte for byte.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/sorvactl/command.h"

namespace sorvactl {
namespace {

constexpr unsigned clip_frames = 28;

std::string write_clip()
{
    const std::string path = testing::TempDir() + "progress-" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".y4m";
    std::ofstream out(path, std::ios::binary);
    out << "YUV4MPEG2 W16 H8 F25:1 C420jpeg\n";
    for (unsigned f = 0; f < clip_frames; ++f)
        out << "FRAME\n" << std::string(16 * 8, char(16 + f)) << std::string(2 * 8 * 4, char(128));
    return path;
}

// Runs the command line with standard error on a terminal; what the
// terminal received.
std::string on_terminal(const Arguments &argv, int &status)
{
    int master = -1, slave = -1;
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0)
        return "openpty: " + std::string(std::strerror(errno));
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(slave, STDERR_FILENO);
    close(slave);
    testing::internal::CaptureStdout();
    status = run_command_line(argv);
    testing::internal::GetCapturedStdout();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string seen;
    char chunk[4096];
    for (ssize_t got; (got = read(master, chunk, sizeof chunk)) > 0;)
        seen.append(chunk, static_cast<size_t>(got));
    close(master);
    return seen;
}


TEST(Progress, RewritesOneLineFromThe25thFrameShown)
{
    int status = -1;
    const std::string seen = on_terminal({"play", "--machine", "sim:radeon", "--fourcc", "I420", "--src", "16x8",
                                          "--dest", "16x8+0+0", "--input", write_clip(), "--play"},
                                         status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen, "\rsorvactl: frame 24 shown\rsorvactl: frame 25 shown\rsorvactl: frame 26 shown"
                    "\rsorvactl: frame 27 shown\n");
}

TEST(Progress, IsNotShownQuietNorVerbose)
{
    for (const char *level : {"-q", "--quiet", "-v", "--verbose"}) {
        int status = -1;
        const std::string seen = on_terminal({"play", "--machine", "sim:radeon", "--fourcc", "I420", "--src", "16x8",
                                              "--dest", "16x8+0+0", "--input", write_clip(), "--play", level},
                                             status);
        EXPECT_EQ(status, 0) << level;
        EXPECT_EQ(seen, "") << level;
    }
}

}  // namespace
}  // namespace sorvactl
