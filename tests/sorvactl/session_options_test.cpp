// SPDX-License-Identifier: LGPL-2.1-or-later
// The start-up shared by run and play: a missing value is blamed on the
// option that lacks it, wherever the machine options stand, and the trace
// file is checked before any session runs.
#include "tools/sorvactl/session.h"

#include <gtest/gtest.h>

#include "tools/sorvactl/play_options.h"

namespace {

using sorvactl::Arguments;

// Feeds argument lists to take_session_options, which returns an error text, empty on success, and
// fills a SessionSetup with the machine, the trace path and the arguments left for the command.
// play_option_takes_value is passed in so that the shared code can also judge options that belong
// to play. One test pairs refused lists with their exact texts, the other checks how a good list
// is split.
struct Case {
    Arguments args;
    const char *error;
};

TEST(SessionOptions, RefusesBeforeAnythingRuns)
{
    // An option name is not accepted as the value of the option before it. In the second row
    // --machine lacks a value too, but --src-pitch comes first and gets the blame.
    const Case cases[] = {
        {{"--src-pitch", "--machine", "sim:nvidia"}, "--src-pitch needs a value"},
        {{"--src-pitch", "--machine"}, "--src-pitch needs a value"},
        {{"--machine", "--src-pitch", "1,2,3"}, "--machine needs a value"},
        {{"--machine", "sim:nvidia", "--vram", "--trace", "t"}, "--vram needs a value"},
        {{"--machine", "sim:nvidia", "--fourcc"}, "--fourcc needs a value"},
        {{"--trace", "--machine", "sim:nvidia"}, "--trace needs a value"},
        {{"--trace", "t.trace"}, "--trace needs --machine"},
        {{"--machine", "sim:nvidia", "--trace", "/"}, "cannot write --trace file \"/\": Is a directory"},
        {{"--machine", "sim:nvidia", "--trace", "/nonexistent-dir/t"},
         "cannot write --trace file \"/nonexistent-dir/t\": No such file or directory"},
        {{"--machine", "sim:nvidia", "--trace", "a", "--trace", "b"}, "--trace is given twice"},
    };
    for (const Case &c : cases) {
        // Each row starts from an empty setup, so a machine or trace file taken by one row cannot
        // count as a duplicate in the next.
        sorvactl::SessionSetup setup;
        EXPECT_EQ(sorvactl::take_session_options(c.args, sorvactl::play_option_takes_value, setup), c.error)
            << c.args.front();
    }
}

TEST(SessionOptions, LeavesTheCommandsOwnArgumentsInOrder)
{
    sorvactl::SessionSetup setup;
    // --get takes no value, so the --road right behind it is still recognised as a machine option
    // and leaves the list with its os2.
    ASSERT_EQ(sorvactl::take_session_options({"--fourcc", "YUY2", "--machine", "sim:tnt", "--get", "--road", "os2",
                                              "--trace", "/tmp/session-options.trace", "--select", "1"},
                                             sorvactl::play_option_takes_value, setup),
              "");
    EXPECT_EQ(setup.machine.preset, "sim:tnt");
    EXPECT_EQ(setup.trace_path, "/tmp/session-options.trace");
    EXPECT_EQ(setup.rest, (Arguments{"--fourcc", "YUY2", "--get", "--select", "1"}));
}

}  // namespace
