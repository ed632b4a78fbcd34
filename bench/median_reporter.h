/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The console report of Google Benchmark, keeping every repetition's time so
// that a program can print ratios of medians at the end; and the defaults
// those ratios want: repetitions, run in random order so that a drift of
// the machine's speed reaches every benchmark alike.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }

    // The median time of a benchmark in its unit, 0 when it did not run.
    double median(const std::string &function_name) const
    {
        const auto found = times_.find(function_name);
        if (found == times_.end() || found->second.empty())
            return 0;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }
    size_t repetitions(const std::string &function_name) const
    {
        const auto found = times_.find(function_name);
        return found == times_.end() ? 0 : found->second.size();
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

// Runs the benchmarks with 9 interleaved repetitions unless the command line
// chooses otherwise.
inline void run_interleaved(int argc, char **argv, MedianReporter &reporter)
{
    std::vector<char *> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    const auto given = [&](const char *flag) {
        return std::any_of(args.begin() + 1, args.end(), [&](const char *arg) { return std::strstr(arg, flag) != nullptr; });
    };
    if (!given("--benchmark_repetitions"))
        args.push_back(repetitions);
    if (!given("--benchmark_enable_random_interleaving"))
        args.push_back(interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}  // namespace bench
