// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl trace diff where memory runs out: the comparison is given up as
// trouble (exit 2) with a line naming both files, not an uncaught
// std::bad_alloc.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/sorvactl/command.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Writes traces of register writes into a fresh temporary directory, runs the trace command on
// them and compares its output and exit status. The first test runs the command in this process
// and captures standard output. The second forks, limits the child's address space to a little
// more than address_space_in_use reports, and reads the child's messages back from a file.
// UNDER_SHADOW_MEMORY marks sanitizer builds, in which that second test is skipped.
#define UNDER_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define UNDER_SHADOW_MEMORY 1
#endif
#endif

namespace sorvactl {
namespace {

// The process's address space now, in bytes.
rlim_t address_space_in_use()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            unsigned long kib = 0;
            status >> kib;
            // The kernel gives the size in units of 1024 bytes, so "VmSize: 2048 kB" becomes
            // 2097152.
            return static_cast<rlim_t>(kib) * 1024;
        }
    }
    // Reached when the status file cannot be read or has no such line.
    return 0;
}

void write_trace(const std::string &path, unsigned lines, unsigned first, unsigned register_base)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    for (unsigned i = 0; i < lines; ++i)
        std::fprintf(file, "W32 %06X %08X\n", register_base + 4 * (i % 16), first + i);
    ASSERT_EQ(std::fclose(file), 0);
}

// Past the alignment's bound the line that says so comes first, and --first
// counts only differences.
TEST(TraceDiffCommand, TracesTooDifferentToAlignNameTheFirstDifferencesAndTheCount)
{
    char pattern[] = "/tmp/trace-diff-far-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, a = dir + "/a.trace", b = dir + "/b.trace";
    // The two files use the addresses 0x400 to 0x43C and 0x800 to 0x83C, so no entry of one equals
    // an entry of the other. That makes 6000 + 6000 = 12000 differences.
    write_trace(a, 6000, 0, 0x400);
    write_trace(b, 6000, 7, 0x800);
    // Text still buffered from before would otherwise be written during the capture and end up in
    // the compared output.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    const int status = command_named("trace").run({"diff", a, b, "--family", "radeon", "--first", "2"});
    std::fflush(stdout);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, exit_failure);
    EXPECT_EQ(printed, "A:1 B:1  too different to align: 6000 entries of A and 6000 of B from here\n"
                       "A:1  - W32 OV0_Y_X_START 00000000  X=0 Y=0\n"
                       "A:2  - W32 OV0_Y_X_END 00000001  X=1 Y=0\n"
                       "12000 differences in all\n");
    std::remove(a.c_str());
    std::remove(b.c_str());
    // Removes empty directories only, so the files have to go first.
    rmdir(dir.c_str());
}

TEST(TraceDiffCommand, RunningOutOfMemoryIsTroubleNamingTheFiles)
{
#ifdef UNDER_SHADOW_MEMORY
    GTEST_SKIP() << "a sanitizer's shadow memory takes no address space limit";
#endif
    char pattern[] = "/tmp/trace-diff-memory-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, a = dir + "/a.trace", b = dir + "/b.trace", errors = dir + "/errors";
    write_trace(a, 1000000, 0, 0x400);
    write_trace(b, 1000000, 7, 0x800);

    // The child gets a copy of whatever stdio still holds; flushed there, old text would land in
    // the errors file.
    std::fflush(stdout);
    std::fflush(stderr);
    // The limit is set in a child so that this process and the tests after it keep their memory.
    const pid_t child = fork();
    if (child == 0) {
        const int null_fd = open("/dev/null", O_WRONLY);
        const int errors_fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null_fd, STDOUT_FILENO);
        dup2(errors_fd, STDERR_FILENO);
        // Far less room than two traces of a million entries take.
        const rlim_t room = address_space_in_use() + (32u << 20);
        // The limit counts what is already mapped, so the 32 MiB are added to the present size.
        // Setting the hard limit as well keeps an unprivileged child from raising it again.
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        // Leaves at once with the command's result, without running the exit handlers and static
        // destructors copied from the test program.
        _exit(command_named("trace").run({"diff", a, b, "--family", "radeon"}));
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(errors);
    const std::string printed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An uncaught std::bad_alloc would end the child by SIGABRT, so the way it ended is checked
    // before its status. The -1 below can never equal a real exit status, which lies between 0 and
    // 255.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    EXPECT_EQ(printed, "sorvactl: not enough memory to compare " + a + " and " + b + "\n");
    for (const std::string &file : {a, b, errors})
        std::remove(file.c_str());
    rmdir(dir.c_str());
}

}  // namespace
}  // namespace sorvactl
