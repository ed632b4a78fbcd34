// SPDX-License-Identifier: LGPL-2.1-or-later
// Every fault knob on every virtual machine, both roads, the test program's
// road, a session of every playback call, that session with a refused
// second open, and one whose second layout holds fewer frames than the
// frame it showed: each session either succeeds
// with nothing in the card's trace that a real card would refuse, or fails
// saying why (a failed call named, and the library's error or warning line,
// the loader's "no suitable driver" on a machine without a card, or the
// machine's refusal of the fault), and none crashes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/fault_matrix.h"

namespace {

using faultmatrix::Case;

class FaultMatrix : public testing::TestWithParam<Case> {};

// The client's line for the call that failed: the test program's "... error",
// play's "svlName: reason".
bool names_the_failed_call(const std::string &output)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const bool test_program = line.size() > 6 && line.compare(line.size() - 6, 6, " error") == 0;
        if (test_program || (line.rfind("svl", 0) == 0 && line.find(": ") != std::string::npos))
            return true;
    }
    return false;
}

TEST_P(FaultMatrix, SucceedsUnmarkedOrFailsSayingWhy)
{
    const faultmatrix::Outcome outcome = faultmatrix::run_case(GetParam());
    ASSERT_FALSE(outcome.crashed) << "signal " << outcome.signal << "\n" << outcome.output;
    EXPECT_EQ(outcome.marks, std::vector<std::string>{}) << outcome.output;
    // Whatever the card does, a second open of an open driver is refused.
    EXPECT_EQ(outcome.output.find("was not refused with EBUSY"), std::string::npos) << outcome.output;
    if (outcome.succeeded)
        return;
    // On a machine without a card the loader's last line is the reason.
    const bool no_card = outcome.output.find("sorvalib: No suitable driver can be found.\n") != std::string::npos;
    EXPECT_TRUE(!outcome.why.empty() || no_card) << "a failure without an error or warning line:\n"
                                                 << outcome.output;
    if (!outcome.refused) {
        EXPECT_TRUE(names_the_failed_call(outcome.output)) << outcome.output;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKnob, FaultMatrix, testing::ValuesIn(faultmatrix::cases()),
                         [](const testing::TestParamInfo<Case> &param) { return param.param.name(); });

}  // namespace
