// SPDX-License-Identifier: LGPL-2.1-or-later
// The fault matrix of tests/e2e (every fault knob on every virtual machine,
// both roads, the test program's road and a session of every playback
// call), each session in a child process of its own.  Reports the slowest
// session (counter slowest_s, its name in the label): the aim is under a
// second in the default build.  --benchmark_filter picks the matrix; the
// environment variable SORVA_FAULT_MATRIX_LIST=1 prints every session's
// time and outcome to standard error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/fault_matrix.h"

namespace {

const char *verdict(const faultmatrix::Outcome &outcome)
{
    if (outcome.crashed)
        return "crashed";
    if (outcome.refused)
        return "refused";
    return outcome.succeeded ? "ok" : "failed";
}

void BM_FaultMatrix(benchmark::State &state)
{
    const bool list = std::getenv("SORVA_FAULT_MATRIX_LIST") != nullptr;
    const auto cases = faultmatrix::cases();
    for (auto _ : state) {
        double slowest = 0, total = 0;
        std::string slowest_name;
        unsigned crashed = 0;
        for (const faultmatrix::Case &c : cases) {
            const faultmatrix::Outcome outcome = faultmatrix::run_case(c);
            total += outcome.seconds;
            crashed += outcome.crashed ? 1 : 0;
            if (outcome.seconds > slowest) {
                slowest = outcome.seconds;
                slowest_name = c.name();
            }
            if (list)
                std::fprintf(stderr, "%8.3f s  %-8s %s%s%s\n", outcome.seconds, verdict(outcome), c.name().c_str(),
                             outcome.why.empty() ? "" : "  ", outcome.why.empty() ? "" : outcome.why.back().c_str());
        }
        state.counters["sessions"] = static_cast<double>(cases.size());
        state.counters["slowest_s"] = slowest;
        state.counters["mean_s"] = total / static_cast<double>(cases.size());
        state.counters["crashed"] = crashed;
        state.SetLabel("slowest: " + slowest_name);
    }
}

}  // namespace

BENCHMARK(BM_FaultMatrix)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
