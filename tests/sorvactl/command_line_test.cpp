// SPDX-License-Identifier: LGPL-2.1-or-later
// What every command refuses the same way, through the whole command line:
// mistyped names with the one meant, unknown FourCCs, options with one value
// given twice.  Each line on standard error exactly, exit status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/sorvactl/command.h"

namespace sorvactl {
namespace {

// Runs whole command lines through run_command_line and compares the exact error line, the empty
// standard output and the exit status. Three tables share one test body: mistyped names, unknown
// FourCCs and options given twice. The helpers build a play command that is complete, so that the
// one mistake added to it is what gets reported. Two further tests cover options that may be
// repeated and a standard output that cannot be written.
struct Refusal {
    Arguments argv;
    std::string error;  // the line on standard error, without its line end
};

std::string see(const std::string &command)
{
    // Ends the messages that a command gives about its own arguments. Errors about the command
    // name itself point to the general help and are written out in the tables.
    return "; see 'sorvactl " + command + " --help'";
}

class CommandLineRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(CommandLineRefusal, NamesTheProblemOnStandardError)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = run_command_line(GetParam().argv);
    const std::string out = testing::internal::GetCapturedStdout();
    // The captured text must be this one line and its line end, so a second message or a usage
    // text behind it fails the test.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().error + "\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(status, exit_usage);
}

// Already holds --machine, --fourcc, --src and --dest once each, so adding any of these through
// play_with makes it a repeated option.
const Arguments play_yuy2 = {"play", "--machine", "sim:radeon", "--fourcc", "YUY2", "--src", "8x8", "--dest", "8x8+0+0"};

Arguments play_with(const Arguments &extra)
{
    // Works on a copy, since the base is shared by several tables.
    Arguments argv = play_yuy2;
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

Arguments play_fourcc(const std::string &fourcc)
{
    // Spells the command out instead of using play_with, because a second --fourcc would be
    // refused as given twice before its value mattered.
    return {"play", "--machine", "sim:radeon", "--fourcc", fourcc, "--src", "8x8", "--dest", "8x8+0+0"};
}

// A hint appears when a known name is close, as with "fromats" and "formats"; "list" and "--zoom"
// have none. The candidates depend on the command: play accepts --verbose, yet machines offers no
// hint for "--verbsoe". The trace files named here need not exist, because the mistake in the
// arguments is reported instead. Options written with an equals sign are checked like those with a
// separate value.
INSTANTIATE_TEST_SUITE_P(
    Typos, CommandLineRefusal,
    testing::Values(
        Refusal{{"fromats", "--machine", "sim:radeon"},
                "sorvactl: unknown command \"fromats\" (did you mean \"formats\"?); see 'sorvactl --help'"},
        Refusal{{"help", "tarce"}, "sorvactl: unknown command \"tarce\" (did you mean \"trace\"?); see 'sorvactl --help'"},
        Refusal{{"list"}, "sorvactl: unknown command \"list\"; see 'sorvactl --help'"},
        Refusal{{"--verison"}, "sorvactl: unknown command \"--verison\" (did you mean \"--version\"?); see 'sorvactl --help'"},
        Refusal{{"pci", "--machne", "sim:none"},
                "sorvactl pci: unknown option \"--machne\" (did you mean \"--machine\"?)" + see("pci")},
        Refusal{{"formats", "--machine", "sim:radeon", "--vrma", "8"},
                "sorvactl formats: unknown option \"--vrma\" (did you mean \"--vram\"?)" + see("formats")},
        Refusal{{"run", "--machine", "sim:radeon", "--screnshot", "a.png"},
                "sorvactl run: unknown option \"--screnshot\" (did you mean \"--screenshot\"?)" + see("run")},
        Refusal{play_with({"--eq", "-100,0,0,0", "--selct", "1"}),
                "sorvactl play: unknown option \"--selct\" (did you mean \"--select\"?)" + see("play")},
        Refusal{{"trace", "show", "a.trace", "--raw", "--frist", "3"},
                "sorvactl trace: unknown option \"--frist\" (did you mean \"--first\"?)" + see("trace")},
        Refusal{{"trace", "shwo", "a.trace", "--raw"},
                "sorvactl trace: unknown subcommand \"shwo\" (did you mean \"show\"?)" + see("trace")},
        Refusal{{"trace", "show", "a.trace", "--family", "radon"},
                "sorvactl trace: --family is radeon or nvidia, not \"radon\" (did you mean \"radeon\"?)" + see("trace")},
        Refusal{{"trace", "diff", "a.trace", "b.trace", "--machine", "sim:nvidai"},
                "sorvactl trace: unknown machine \"sim:nvidai\" (did you mean \"sim:nvidia\"?)" + see("trace")},
        Refusal{{"machines", "--verbsoe"}, "sorvactl machines: unknown option \"--verbsoe\"" + see("machines")},
        Refusal{{"pci", "--zoom", "2"}, "sorvactl pci: unknown option \"--zoom\"" + see("pci")},
        Refusal{{"pci", "-x"}, "sorvactl pci: unknown option \"-x\"" + see("pci")},
        // Values are not taken for options, a stray word stays a stray word.
        Refusal{{"pci", "--machine", "sim:none", "list"}, "sorvactl pci: unexpected argument \"list\"" + see("pci")},
        Refusal{{"pci", "--machine", "sim:radon"},
                "sorvactl pci: unknown machine \"sim:radon\" (did you mean \"sim:radeon\"?)" + see("pci")},
        Refusal{{"play", "--machine=sim:nvidai", "--fourcc", "YUY2", "--src", "8x8", "--dest", "8x8+0+0"},
                "sorvactl play: unknown machine \"sim:nvidai\" (did you mean \"sim:nvidia\"?)" + see("play")},
        Refusal{{"run", "--machine", "sim:radeon", "--fault", "engine-hang"},
                "sorvactl run: --fault: unknown fault \"engine-hang\" (did you mean \"engine-hung\"?)" + see("run")},
        Refusal{{"pci", "--machine", "sim:radeon", "--fault=memory-bra=16"},
                "sorvactl pci: --fault: unknown fault \"memory-bra\" (did you mean \"memory-bar\"?)" + see("pci")}));

// Codes are matched by case, so "yv12" is refused but leads to the hint YV12. Without a near match
// the message lists the 15 known formats in table order, and a new format has to be added to both
// lists. In the last row the tab is printed as \x09 and the quote gets a backslash, which keeps
// the message on one readable line.
INSTANTIATE_TEST_SUITE_P(
    UnknownFourcc, CommandLineRefusal,
    testing::Values(
        Refusal{play_fourcc("yv12"), "sorvactl play: --fourcc: unknown FourCC \"yv12\" (did you mean \"YV12\"?)" + see("play")},
        Refusal{play_fourcc("YV21"), "sorvactl play: --fourcc: unknown FourCC \"YV21\" (did you mean \"YV12\"?)" + see("play")},
        Refusal{play_fourcc("rgb16"),
                "sorvactl play: --fourcc: unknown FourCC \"rgb16\" (did you mean \"RGB16\"?)" + see("play")},
        Refusal{play_fourcc("ABCD"),
                "sorvactl play: --fourcc: unknown FourCC \"ABCD\" (known: Y800, YVU9, IF09, YV12, I420, IYUV, UYVY, "
                "YUY2, YVYU, RGB15, BGR15, RGB16, BGR16, RGB32, BGR32; or 0xHEX)" + see("play")},
        Refusal{play_fourcc("A\tB\""),
                "sorvactl play: --fourcc: unknown FourCC \"A\\x09B\\\"\" (known: Y800, YVU9, IF09, YV12, I420, IYUV, "
                "UYVY, YUY2, YVYU, RGB15, BGR15, RGB16, BGR16, RGB32, BGR32; or 0xHEX)" + see("play")}));

// A repeat is refused even if both values are equal, as with --src-pitch, and whether the value
// follows a space or an equals sign. --machine and --family count as one choice for trace. After
// --input, "-v" is taken as the file name and not as the option, so that row relies on no file of
// this name in the working directory. The last row differs: run has no -v at all.
INSTANTIATE_TEST_SUITE_P(
    GivenTwice, CommandLineRefusal,
    testing::Values(
        Refusal{play_with({"--frames", "2", "--frames", "3"}), "sorvactl play: --frames is given twice" + see("play")},
        Refusal{play_with({"--fourcc", "UYVY"}), "sorvactl play: --fourcc is given twice" + see("play")},
        Refusal{play_with({"--src=16x16"}), "sorvactl play: --src is given twice" + see("play")},
        Refusal{play_with({"--dest", "8x8+1+1"}), "sorvactl play: --dest is given twice" + see("play")},
        Refusal{play_with({"--src-pitch", "0,0,0", "--src-pitch", "0,0,0"}),
                "sorvactl play: --src-pitch is given twice" + see("play")},
        Refusal{play_with({"--screenshot", "a.png", "--screenshot", "b.png"}),
                "sorvactl play: --screenshot is given twice" + see("play")},
        Refusal{{"pci", "--machine", "sim:none", "--machine", "sim:radeon"},
                "sorvactl pci: --machine is given twice" + see("pci")},
        Refusal{{"pci", "--machine", "sim:radeon", "--vram", "8", "--vram=16"},
                "sorvactl pci: --vram is given twice" + see("pci")},
        Refusal{{"run", "--machine", "sim:radeon", "--road", "os2", "--road", "direct"},
                "sorvactl run: --road is given twice" + see("run")},
        Refusal{{"trace", "diff", "a", "b", "--family", "radeon", "--first", "2", "--first=3"},
                "sorvactl trace: --first is given twice" + see("trace")},
        Refusal{{"trace", "show", "a", "--family", "radeon", "--machine", "sim:radeon"},
                "sorvactl trace: give one of --machine and --family, once" + see("trace")},
        Refusal{play_with({"-q", "-v"}), "sorvactl play: --quiet and --verbose exclude each other" + see("play")},
        Refusal{play_with({"--input", "-v"}), "sorvactl play: cannot read --input file \"-v\": No such file or directory" + see("play")},
        Refusal{{"run", "--machine", "sim:radeon", "-v"}, "sorvactl run: unknown option \"-v\"" + see("run")}));

// Repeatable ones stay repeatable: faults and play's operations.
TEST(CommandLine, TakesRepeatedFaultsAndOperations)
{
    // Keeps the commands' normal output out of the test log; its content is not checked here.
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_command_line({"pci", "--machine", "sim:radeon", "--fault", "engine-busy=5", "--fault",
                                "map-open-refused"}),
              0);
    // Two --select and two --get are separate steps for play, while --frames stays a single
    // setting and is given once.
    EXPECT_EQ(run_command_line(play_with({"--frames", "2", "--select", "1", "--select", "0", "--get", "--get"})), 0);
    testing::internal::GetCapturedStdout();
}

// Standard output on a full disk: the run fails with the reason, whatever
// wrote to it (the tool, the library, the test program).
class FullStandardOutput : public testing::TestWithParam<Arguments> {};

TEST_P(FullStandardOutput, FailsTheRunWithTheReason)
{
    // On Linux every write to /dev/full fails with ENOSPC, which stands in for a disk without
    // space.
    ASSERT_NE(std::freopen("/dev/full", "w", stdout), nullptr);
    testing::internal::CaptureStderr();
    // Short output sits in the stdio buffer, so the error may not show until the flush; a run that
    // ignored the result of that flush would report success. The status is exit_failure, since the
    // arguments themselves are correct.
    EXPECT_EQ(run_command_line(GetParam()), exit_failure);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sorvactl: cannot write standard output: No space left on device\n");
}

// Includes help texts, plain listings and play with --quiet, so the check has to cover every kind
// of command and not just those with long output.
INSTANTIATE_TEST_SUITE_P(
    Commands, FullStandardOutput,
    testing::Values(Arguments{"machines"}, Arguments{"--help"}, Arguments{"play", "--help"},
                    Arguments{"pci", "--machine", "sim:radeon"}, Arguments{"formats", "--machine", "sim:nvidia"},
                    Arguments{"run", "--machine", "sim:radeon"}, play_with({"--verbose", "--select", "0"}),
                    play_with({"--quiet"})));

}  // namespace
}  // namespace sorvactl
