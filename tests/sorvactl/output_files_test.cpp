// SPDX-License-Identifier: LGPL-2.1-or-later
// The files run and play write after or during their session: the first one
// that cannot be written stops the outputs and fails the command with the
// system's reason, and a file is replaced whole or not at all: a full disk
// leaves neither a partial file nor a stray temporary one, and an existing
// file as it was.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "output_files/replacement_file.h"
#include "tests/hwaccess/private_mounts.h"
#include "tools/sorvactl/command.h"

namespace sorvactl {
namespace {

// The names in a directory without "." and "..", as a set because readdir promises no order. A
// directory that cannot be opened also gives an empty set.
std::set<std::string> entries_of(const std::string &directory)
{
    std::set<std::string> names;
    DIR *dir = opendir(directory.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.insert(entry->d_name);
    closedir(dir);
    return names;
}

// The bytes of a file, unchanged; a file that cannot be opened reads as an empty string.
std::string content_of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Outcome {
    int status;
    std::string errors;
};

Outcome run(const char *command, Arguments args)
{
    // Text still buffered from before the capture would otherwise be flushed into it.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = command_named(command).run(args);
    std::fflush(stdout);
    ::testing::internal::GetCapturedStdout();
    // Standard output is captured only to keep it out of the test log and is thrown away; the
    // tests judge the status and the error text.
    return {status, ::testing::internal::GetCapturedStderr()};
}

const Arguments play_request = {"--fourcc", "YUY2", "--src", "64x64", "--dest", "64x64+0+0", "--frames", "2"};

// Puts the machine before the given options and the fixed request after them, so a test spells out
// only the options it is about.
Arguments play_with(Arguments args)
{
    args.insert(args.begin(), {"--machine", "sim:radeon"});
    args.insert(args.end(), play_request.begin(), play_request.end());
    return args;
}

class OutputFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sorvactl-outputs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // The disk has to be unmounted before the tree is removed, or rm could not delete its
        // mount point. For tests that mounted nothing the call fails, and that is ignored.
        umount2((dir + "/disk").c_str(), MNT_DETACH);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // A one-page disk in the test's own mount namespace: a file of more
    // than 4 KiB does not fit.
    std::string small_disk()
    {
        const std::string disk = dir + "/disk";
        if (mkdir(disk.c_str(), 0755) != 0)
            return "";
        // The private namespace comes first, so that the mount made next is not seen by the rest
        // of the system.
        std::string failure = test_mounts::enter_private_namespace();
        if (failure.empty())
            failure = test_mounts::mount_tmpfs(disk, "small-disk", 4096);
        if (!failure.empty()) {
            // Kept for the caller: an empty path returned with this reason set makes the test
            // skip, since mounting may not be permitted where it runs.
            skipped = failure;
            return "";
        }
        return disk;
    }

    std::string dir;
    std::string skipped;
};

TEST_F(OutputFiles, AFailedStepScreenshotStopsTheSessionAndFailsIt)
{
    const std::string shots = dir + "/shots";
    ASSERT_EQ(mkdir(shots.c_str(), 0755), 0);
    // A directory bearing the first screenshot's name makes that one file impossible to write,
    // even for root, whom permission bits would not stop.
    ASSERT_EQ(mkdir((shots + "/00-on.png").c_str(), 0755), 0);
    const Outcome outcome = run("play", play_with({"--screenshot-each", shots, "--select", "1", "--select", "0"}));
    EXPECT_EQ(outcome.status, exit_failure);
    EXPECT_EQ(outcome.errors, "sorvactl: cannot write " + shots + "/00-on.png: Is a directory\n");
    // No screenshot of the two --select steps appears beside it, which shows that the session
    // ended at the first failure.
    EXPECT_EQ(entries_of(shots), std::set<std::string>{"00-on.png"});
}

TEST_F(OutputFiles, ADanglingLinkAsStepScreenshotFolderIsNamedNotCalledExisting)
{
    const std::string link = dir + "/shots";
    ASSERT_EQ(symlink("gone", link.c_str()), 0);
    const Outcome outcome = run("play", play_with({"--screenshot-each", link + "/each"}));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.errors, "sorvactl play: cannot create --screenshot-each directory \"" + link +
                                  "/each\": \"" + link +
                                  "\" is a symbolic link to \"gone\", which does not exist; see 'sorvactl play "
                                  "--help'\n");
    EXPECT_EQ(entries_of(dir), std::set<std::string>{"shots"});
}

struct FullDiskCase {
    const char *name;
    const char *command;
    // The option that names the output file; it receives the full path of file on the small disk.
    const char *option;
    const char *file;
    bool existing;  // the file is there before, and stays as it was
};

// Lets gtest print a case by its name instead of its raw bytes. It is found through the argument's
// type, so it has to stay in the namespace of FullDiskCase.
void PrintTo(const FullDiskCase &c, std::ostream *os)
{
    *os << c.name;
}

class OutputFilesOnAFullDisk : public OutputFiles, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(OutputFilesOnAFullDisk, LeaveNothingHalfWritten)
{
    const FullDiskCase &c = GetParam();
    const std::string disk = small_disk();
    if (disk.empty())
        GTEST_SKIP() << skipped;
    const std::string path = disk + "/" + c.file;
    const std::string old_content = "what was there\n";
    // The stream is a temporary, closed at the end of this statement, so the old content is on the
    // disk before the command starts.
    if (c.existing)
        std::ofstream(path) << old_content;

    const Arguments args = {c.option, path};
    const Outcome outcome = std::string(c.command) == "run"
                                ? run("run", {"--machine", "sim:radeon", c.option, path})
                                : run("play", play_with(args));
    EXPECT_EQ(outcome.status, exit_failure);
    // The message names the path the user gave, even though the data goes to a temporary file
    // first.
    EXPECT_EQ(outcome.errors, "sorvactl: cannot write " + path + ": No space left on device\n");
    if (c.existing) {
        // Exactly one entry proves that no temporary file stayed behind; the next check proves
        // that the old file was not cut short.
        EXPECT_EQ(entries_of(disk), std::set<std::string>{c.file});
        EXPECT_EQ(content_of(path), old_content);
    } else {
        EXPECT_EQ(entries_of(disk), std::set<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputFilesOnAFullDisk,
    ::testing::Values(FullDiskCase{"run_trace", "run", "--trace", "run.trace", false},
                      FullDiskCase{"run_screenshot", "run", "--screenshot", "run.png", false},
                      FullDiskCase{"play_trace_over_a_file", "play", "--trace", "play.trace", true},
                      FullDiskCase{"play_screenshot", "play", "--screenshot", "play.png", false},
                      FullDiskCase{"play_screenshot_over_a_file", "play", "--screenshot", "play.png", true},
                      FullDiskCase{"run_memory_map", "run", "--memory-map", "run.svg", false},
                      FullDiskCase{"play_memory_map_over_a_file", "play", "--memory-map", "play.svg", true}),
    [](const auto &test) { return std::string(test.param.name); });

// Through a symbolic link the file it names is replaced; the link stays.
TEST_F(OutputFiles, ALinkToAFileIsWrittenThrough)
{
    const std::string file = dir + "/real.trace";
    const std::string link = dir + "/link.trace";
    std::ofstream(file) << "old\n";
    // The target is relative and so is resolved from the link's own directory, not from the
    // directory the test runs in.
    ASSERT_EQ(symlink("real.trace", link.c_str()), 0);
    const Outcome outcome = run("run", {"--machine", "sim:radeon", "--trace", link});
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    // lstat looks at the link itself; stat would follow it and report the regular file even if the
    // link were intact.
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // rfind with position 0 can match only at the very start, so this asks whether the file begins
    // with a trace line in place of "old".
    EXPECT_EQ(content_of(file).rfind("R32 ", 0), 0u);
    EXPECT_EQ(entries_of(dir), (std::set<std::string>{"link.trace", "real.trace"}));
}

// What ended a child process that ran body: the signal, or -1 for an exit.
int ending_signal(const std::function<void()> &body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(99);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// A file size limit below what is written raises SIGXFSZ at the write.
void limit_file_size(rlim_t bytes)
{
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

struct SignalCase {
    const char *name;
    int sig;
};

void PrintTo(const SignalCase &c, std::ostream *os)
{
    *os << c.name;
}

class OutputFilesOnASignal : public OutputFiles, public ::testing::WithParamInterface<SignalCase> {};

// A signal that ends the process mid-write removes the temporary file and
// ends it with the signal's own status; the file that was there stays.
TEST_P(OutputFilesOnASignal, RemovesTheTemporaryFileAndEndsWithTheSignal)
{
    const SignalCase &c = GetParam();
    const std::string path = dir + "/out.trace";
    std::ofstream(path) << "old\n";
    const int ended = ending_signal([&] {
        sorva::output_files::ReplacementFile file(path);
        if (c.sig == SIGXFSZ)
            limit_file_size(4096);
        file.stream() << std::string(256 * 1024, 'x');
        file.stream().flush();
        if (c.sig != SIGXFSZ)
            kill(getpid(), c.sig);
        file.commit();
    });
    EXPECT_EQ(ended, c.sig);
    EXPECT_EQ(entries_of(dir), std::set<std::string>{"out.trace"});
    EXPECT_EQ(content_of(path), "old\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, OutputFilesOnASignal,
                         ::testing::Values(SignalCase{"interrupt", SIGINT}, SignalCase{"terminate", SIGTERM},
                                           SignalCase{"hang_up", SIGHUP}, SignalCase{"file_size_limit", SIGXFSZ}),
                         [](const auto &test) { return std::string(test.param.name); });

// The commands' outputs under a file size limit: the tool ends with SIGXFSZ
// and leaves no temporary file.
TEST_F(OutputFiles, AFileSizeLimitLeavesNoTemporaryFileOfACommand)
{
    const std::string shots = dir + "/shots";
    ASSERT_EQ(mkdir(shots.c_str(), 0755), 0);
    // What the command prints goes where no size limit applies.
    const auto quietly = [](const char *command, const Arguments &args) {
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        limit_file_size(4096);
        command_named(command).run(args);
    };
    const int trace_ended =
        ending_signal([&] { quietly("run", {"--machine", "sim:radeon", "--trace", dir + "/run.trace"}); });
    const int shots_ended =
        ending_signal([&] { quietly("play", play_with({"--screenshot-each", shots, "--select", "1"})); });
    EXPECT_EQ(trace_ended, SIGXFSZ);
    EXPECT_EQ(shots_ended, SIGXFSZ);
    EXPECT_EQ(entries_of(dir), std::set<std::string>{"shots"});
    EXPECT_EQ(entries_of(shots), std::set<std::string>{});
}

// A signal the program ignores is not turned into one that ends it.
TEST_F(OutputFiles, AnIgnoredSignalStaysIgnored)
{
    const std::string path = dir + "/out.trace";
    const int ended = ending_signal([&] {
        signal(SIGHUP, SIG_IGN);
        sorva::output_files::ReplacementFile file(path);
        file.stream() << "W32 000400 00000001\n";
        kill(getpid(), SIGHUP);
        file.commit();
    });
    EXPECT_EQ(ended, -1);
    EXPECT_EQ(content_of(path), "W32 000400 00000001\n");
    EXPECT_EQ(entries_of(dir), std::set<std::string>{"out.trace"});
}

}  // namespace
}  // namespace sorvactl
