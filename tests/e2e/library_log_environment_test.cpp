// SPDX-License-Identifier: LGPL-2.1-or-later
// SORVA_LOG names the level of a process until the client sets one.  The
// variable is read once, when the first line is weighed: each case runs its
// session in a child process of its own, whose streams it reads back.
#include <sorva/fourcc.h>
#include <sorva/sim.h>
#include <sorva/sorva.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// The status stays -1 when the temporary files or the fork fail, or when the child ends on a
// signal, so a check for 0 fails in these cases too.
struct ChildRun {
    int status = -1;
    std::string out;
    std::string err;
};

// An empty file yields an empty string: inserting no characters sets the fail bit of the string
// stream, but str() still works.
std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs body in a child with SORVA_LOG set to value (unset for nullptr); its
// standard output and error go to files read back here.  The child's status
// is 0 when body returned true.
ChildRun run_child(const char *value, const std::function<bool()> &body)
{
    // These are arrays because mkstemp writes the generated name over the X characters; the paths
    // are used again below for reading and unlinking.
    char out_path[] = "/tmp/sorva_log_out_XXXXXX";
    char err_path[] = "/tmp/sorva_log_err_XXXXXX";
    const int out_fd = mkstemp(out_path);
    const int err_fd = mkstemp(err_path);
    ChildRun run;
    if (out_fd < 0 || err_fd < 0)
        return run;
    // Without this flush the child would inherit the parent's buffered text and write it into the
    // files that are compared.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The variable is changed in the child alone, before body makes its first library call.
        // The parent should not use the library first, since the fork would copy a level that was
        // already settled.
        if (value)
            setenv("SORVA_LOG", value, 1);
        else
            unsetenv("SORVA_LOG");
        dup2(out_fd, STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        const bool ok = body();
        // _exit does not flush, and text written through stdout to a file is normally buffered, so
        // it would be lost.
        std::fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    close(out_fd);
    close(err_fd);
    // Opening the files again by path starts at their beginning, whatever position the child left
    // in the shared descriptors.
    run.out = slurp(out_path);
    run.err = slurp(err_path);
    unlink(out_path);
    unlink(err_path);
    return run;
}

// A quiet open and close on a virtual Radeon 7200.
bool radeon_session()
{
    sorva_sim_machine *machine = sorva_sim_create("sim:radeon", 0, nullptr, nullptr);
    if (!machine || sorva_sim_attach(machine, SORVA_SIM_ROAD_DIRECT, nullptr) != SORVA_SIM_OK)
        return false;
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    // The result is noted before the close, because the pointer must not be used afterwards.
    const bool opened = ctx != nullptr;
    svlClose(ctx);
    // The destroy call comes first in the condition so that the machine goes away even when the
    // open failed. That lets a body run two sessions one after the other.
    return sorva_sim_destroy(machine, nullptr) == SORVA_SIM_OK && opened;
}

// These lines are compared word for word and in order. The ram size is hexadecimal: 2000000 is
// 33554432 bytes, the 32 MB named further down.
const char radeon_findings[] = "[radeon] Found chip: R100 [Radeon 7200 / All-In-Wonder Radeon]\n"
                               "mapping phys: fd000000, size: 65535\n"
                               "virt mem: 00005a0000000000\n"
                               "radeon ram size: 2000000\n"
                               "mapping phys: 80000000, size: 33554432\n"
                               "mapped phys mem: 80000000, to 00005b0000000000 size: 33554432\n"
                               "[radeon] Video memory = 32Mb\n"
                               "[radeon] Set write-combining type of video memory\n"
                               "2, 0, has crtc2: 0\n"
                               "[radeon] CRT port has CRT monitor connected\n";

TEST(SorvaLogVariable, NamesTheLevelOfTheDefaultHandler)
{
    struct Row {
        const char *value;
        const char *err;
    };
    // Names are matched without regard to case, and numbers work as well. "verbose" and "3" give
    // the same lines as "info" because radeon_session opens quietly and so produces no verbose
    // lines.
    for (const Row &row : {Row{nullptr, ""}, Row{"", ""}, Row{"warning", ""}, Row{"error", ""}, Row{"quiet", ""},
                           Row{"info", radeon_findings}, Row{"INFO", radeon_findings}, Row{"2", radeon_findings},
                           Row{"verbose", radeon_findings}, Row{"3", radeon_findings}}) {
        const ChildRun run = run_child(row.value, radeon_session);
        const std::string what = row.value ? row.value : "(unset)";
        EXPECT_EQ(run.status, 0) << what;
        EXPECT_EQ(run.out, "") << what;
        EXPECT_EQ(run.err, row.err) << what;
    }
}

TEST(SorvaLogVariable, GivesTheLevelSvlGetLogLevelReports)
{
    struct Row {
        const char *value;
        int level;
    };
    for (const Row &row : {Row{nullptr, SVL_LOG_WARNING}, Row{"quiet", SVL_LOG_QUIET}, Row{"-1", SVL_LOG_QUIET},
                           Row{"Error", SVL_LOG_ERROR}, Row{"0", SVL_LOG_ERROR}, Row{"info", SVL_LOG_INFO},
                           Row{"verbose", SVL_LOG_VERBOSE}}) {
        const int level = row.level;
        // No machine is needed: asking for the level is enough to have the variable read.
        const ChildRun run = run_child(row.value, [level] { return svlGetLogLevel() == level; });
        EXPECT_EQ(run.status, 0) << (row.value ? row.value : "(unset)");
        EXPECT_EQ(run.err, "");
    }
}

TEST(SorvaLogVariable, ALevelTheClientSetsWins)
{
    // The variable would let the info lines through. Empty streams show that the level set before
    // the first line replaces it, and the final query shows that it still holds after a session.
    const ChildRun run = run_child("info", [] {
        svlSetLogLevel(SVL_LOG_WARNING);
        return radeon_session() && svlGetLogLevel() == SVL_LOG_WARNING;
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST(SorvaLogVariable, AClientHandlerGetsTheLinesAtItsLevel)
{
    // Setting a handler changes where the lines go but not the level, which still comes from the
    // variable. The findings therefore move from standard error to standard output.
    const ChildRun run = run_child("info", [] {
        svlSetLogHandler(svlLogToStdout, nullptr);
        return radeon_session();
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, radeon_findings);
    EXPECT_EQ(run.err, "");
}

TEST(SorvaLogVariable, AValueThatIsNoLevelIsWarnedAboutOnceAndKeepsTheDefault)
{
    // "4" and "-2" lie just outside the range, "inf" is an incomplete name and "2x" a number with
    // something after it, so neither prefixes nor partial numbers are accepted.
    for (const char *value : {"loud", "4", "-2", "inf", "2x"}) {
        const ChildRun run = run_child(value, [] {
            // Two sessions run in one process, so a warning repeated for each session would appear
            // twice in the output compared below.
            return radeon_session() && radeon_session() && svlGetLogLevel() == SVL_LOG_WARNING;
        });
        EXPECT_EQ(run.status, 0) << value;
        EXPECT_EQ(run.out, "") << value;
        EXPECT_EQ(run.err, std::string("sorvalib: SORVA_LOG=") + value +
                               " is no level (quiet, error, warning, info, verbose or -1 to 3); using warning\n")
            << value;
    }
}

} // namespace
