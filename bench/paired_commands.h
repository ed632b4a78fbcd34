/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Whole commands timed against each other, as a user waits for them: each
// started as its own process, the two in turn (A B A B ...), the wall time
// of every run kept; medians and the ratio of the medians printed.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

using Command = std::vector<std::string>;

// The wall time of one run in milliseconds, its output thrown away; a
// negative value when it could not start or did not exit 0.
inline double run_ms(const Command &command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char *> argv;
        for (const std::string &arg : command)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median_of(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// Runs a and b in turn runs times each after one warm-up of each; prints
// both medians and a's over b's.  False, after saying which, when a run
// failed.
inline bool compare_commands(const char *a_name, const Command &a, const char *b_name, const Command &b,
                             unsigned runs, double goal)
{
    if (run_ms(a) < 0 || run_ms(b) < 0) {
        std::fprintf(stderr, "cannot run %s or %s\n", a[0].c_str(), b[0].c_str());
        return false;
    }
    std::vector<double> a_times, b_times;
    for (unsigned i = 0; i < runs; ++i) {
        a_times.push_back(run_ms(a));
        b_times.push_back(run_ms(b));
        if (a_times.back() < 0 || b_times.back() < 0) {
            std::fprintf(stderr, "a run of %s or %s failed\n", a[0].c_str(), b[0].c_str());
            return false;
        }
    }
    const double a_median = median_of(a_times), b_median = median_of(b_times);
    std::printf("%-48s %9.2f ms (median of %u)\n", a_name, a_median, runs);
    std::printf("%-48s %9.2f ms (median of %u)\n", b_name, b_median, runs);
    std::printf("ratio %.2f (goal: at most %.1f)\n", a_median / b_median, goal);
    return true;
}

}  // namespace bench
