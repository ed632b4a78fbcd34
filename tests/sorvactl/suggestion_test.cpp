// SPDX-License-Identifier: LGPL-2.1-or-later
// "Did you mean": edit distances counted by hand, and which names are near
// enough to be offered.
#include "tools/sorvactl/suggestion.h"

#include <gtest/gtest.h>

namespace sorvactl {
namespace {

TEST(Suggestion, CountsSingleLetterEdits)
{
    struct Case {
        const char *a, *b;
        size_t distance;
    };
    const Case cases[] = {
        {"", "", 0},
        {"", "abc", 3},
        {"formats", "formats", 0},
        {"fromats", "formats", 1},      // neighbours swapped
        {"--machne", "--machine", 1},   // a letter left out
        {"sim:radon", "sim:radeon", 1},
        {"yv12", "YV12", 0},            // letter case does not count
        {"YV21", "YV12", 1},
        {"plya", "play", 1},
        {"engine-hang", "engine-hung", 1},
        {"kitten", "sitting", 3},
        {"ca", "abc", 3},               // a swap is not edited again
        {"vsync-late", "vsync-missing", 7},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(edit_distance(c.a, c.b), c.distance) << c.a << " " << c.b;
        EXPECT_EQ(edit_distance(c.b, c.a), c.distance) << c.b << " " << c.a;
    }
}

TEST(Suggestion, OffersOnlyANearName)
{
    const std::vector<std::string> commands = {"machines", "pci", "formats", "run", "play", "trace"};
    const std::vector<std::string> options = {"--machine", "--chip", "--vram", "--mode", "--road", "--frames", "--screenshot"};
    struct Case {
        const char *word;
        const std::vector<std::string> *candidates;
        const char *nearest;
    };
    const Case cases[] = {
        {"fromats", &commands, "formats"},
        {"plya", &commands, "play"},
        {"pcl", &commands, "pci"},
        {"rnu", &commands, "run"},
        {"list", &commands, ""},
        {"x", &commands, ""},
        {"pi", &commands, ""},  // too short to tell
        {"-v", &options, ""},
        {"--machne", &options, "--machine"},
        {"--mod", &options, "--mode"},       // first of equally near ones: --mode before --road
        {"--zoom", &options, ""},            // dashes do not make a short word long
        {"--scrnshot", &options, "--screenshot"},  // two edits in eight letters
        {"--mchne", &options, ""},                 // two edits in five are too many
        {"--vrma", &options, "--vram"},
        {"--", &options, ""},
        {"--rod", &options, "--road"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nearest_name(c.word, *c.candidates), c.nearest) << c.word;
    EXPECT_EQ(did_you_mean("fromats", commands), "did you mean \"formats\"?");
    EXPECT_EQ(did_you_mean("list", commands), "");
}

}  // namespace
}  // namespace sorvactl
