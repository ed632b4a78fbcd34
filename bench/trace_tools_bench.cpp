// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl trace on big input, as a user waits for it, against the goals:
//   trace diff of two traces of LINES lines each that share nothing:
//     at most 2 s and 200 MB for a million lines;
//   trace show of a trace of SHOW_MB megabytes: resident memory flat, at
//     most 50 MB whatever the size.
// The inputs are generated in a temporary folder.  The defaults are the
// goals' sizes for diff and 256 MB for show (show's memory does not grow
// with the file and its time grows in proportion; give 1024 for the 1 GB
// case).
//   trace_tools_bench [LINES [SHOW_MB]]   (default 1000000 256)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Cost {
    double seconds = 0;
    double resident_mb = 0;
    int status = -1;
};

// Runs the command with its output thrown away: wall time, peak resident
// memory and exit status.
Cost run(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &arg : command)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Cost cost;
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.resident_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return cost;
}

// A trace of lines accesses: the registers of the overlay window written
// with values that never repeat, starting at first.
bool write_trace(const std::string &path, unsigned long lines, unsigned first, unsigned register_base)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    for (unsigned long i = 0; i < lines; ++i)
        std::fprintf(file, "W32 %06X %08lX\n", register_base + 4 * static_cast<unsigned>(i % 16), first + i);
    return std::fclose(file) == 0;
}

bool report(const char *what, const Cost &cost, int expected_status, double seconds_goal, double mb_goal)
{
    const bool met = cost.status == expected_status && (seconds_goal <= 0 || cost.seconds <= seconds_goal) &&
                     cost.resident_mb <= mb_goal;
    char goal[64];
    if (seconds_goal > 0)
        std::snprintf(goal, sizeof goal, "%.1f s, %.0f MB", seconds_goal, mb_goal);
    else
        std::snprintf(goal, sizeof goal, "%.0f MB", mb_goal);
    std::printf("%-46s %7.2f s %8.1f MB  exit %d  goal %s: %s\n", what, cost.seconds, cost.resident_mb, cost.status,
                goal, met ? "met" : "MISSED");
    return met;
}

}  // namespace

int main(int argc, char **argv)
{
    const unsigned long lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const unsigned long show_mb = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256;
    char pattern[] = "/tmp/trace-tools-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string dir = pattern;
    const std::string a = dir + "/a.trace", b = dir + "/b.trace", big = dir + "/big.trace";
    // 20 bytes a line.
    if (!write_trace(a, lines, 0, 0x400) || !write_trace(b, lines, 7, 0x800) ||
        !write_trace(big, show_mb * 1024 * 1024 / 20, 0, 0x400)) {
        std::perror("writing the traces");
        return 2;
    }
    // Goals for a million lines; other sizes scale them in proportion.
    const double scale = static_cast<double>(lines) / 1e6;
    bool met = report(("trace diff, " + std::to_string(lines) + " lines each, nothing shared").c_str(),
                      run({SORVACTL, "trace", "diff", a, b, "--family", "radeon"}), 1, 2.0 * scale, 200.0 * scale);
    met &= report(("trace show, " + std::to_string(show_mb) + " MB").c_str(),
                  run({SORVACTL, "trace", "show", big, "--family", "radeon"}), 0, 0, 50.0);
    met &= report(("trace show --raw, " + std::to_string(show_mb) + " MB").c_str(),
                  run({SORVACTL, "trace", "show", big, "--raw"}), 0, 0, 50.0);
    for (const std::string &file : {a, b, big})
        std::remove(file.c_str());
    rmdir(dir.c_str());
    return met ? 0 : 1;
}
