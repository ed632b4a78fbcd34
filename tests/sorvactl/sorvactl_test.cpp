// SPDX-License-Identifier: LGPL-2.1-or-later
// The pieces of sorvactl that the golden transcripts cannot reach: option
// parsing and a scan that fails or meets names the list does not know.
#include <gtest/gtest.h>

#include <cerrno>

#include "sim/machine.h"
#include "tests/sim/test_card.h"
#include "tools/sorvactl/machine_options.h"
#include "tools/sorvactl/pci_listing.h"

namespace sorvactl {
namespace {

using sorva::sim::Road;

// Calls the option parser and the PCI listing directly. The parser tests split argument lists into
// a MachineOptions and a rest and compare the returned text, which is empty on success. The
// listing tests change a ready-made machine description, build a Machine from it and attach it on
// the direct road before list_pci_bus runs, so that the scan meets the simulated bus. Its output
// is then compared byte for byte.
TEST(MachineOptions, TakesTheMachineAndLeavesTheRest)
{
    MachineOptions options;
    Arguments rest;
    EXPECT_EQ(take_machine_options({"--trace", "t.txt", "--machine", "sim:nvidia", "--vram", "32",
                                    "--road", "os2", "--chip", "0171", "file"},
                                   options, rest),
              "");
    EXPECT_EQ(options.preset, "sim:nvidia");
    // Options and values stay separate strings in the order given. The --road pair that stood
    // between them goes into its own field instead.
    EXPECT_EQ(options.overrides, (Arguments{"--vram", "32", "--chip", "0171"}));
    EXPECT_EQ(options.road, Road::os2);
    EXPECT_EQ(rest, (Arguments{"--trace", "t.txt", "file"}));
}

TEST(MachineOptions, TheHostIsTheDefault)
{
    MachineOptions options;
    Arguments rest;
    EXPECT_EQ(take_machine_options({}, options, rest), "");
    EXPECT_FALSE(options.preset);
    EXPECT_EQ(options.road, Road::direct);
    // With no preset there is no machine to build, and the null result is not an error.
    EXPECT_EQ(start_machine(options), nullptr);
}

TEST(MachineOptions, RefusesMalformedOnes)
{
    struct Case {
        Arguments args;
        const char *error;
    };
    // The duplicate rows repeat the same value, so a second --machine or --road is refused even
    // when both agree. In the last two rows --road and --chip get one shared text that lists the
    // options which depend on --machine.
    const Case cases[] = {
        {{"--machine"}, "--machine needs a value"},
        {{"--machine", "sim:none", "--machine", "sim:none"}, "--machine is given twice"},
        {{"--machine", "sim:none", "--road", "os2", "--road", "os2"}, "--road is given twice"},
        {{"--machine", "sim:none", "--road", "dos"}, "--road is direct or os2, not \"dos\""},
        {{"--machine", "sim:none", "--mode"}, "--mode needs a value"},
        {{"--road", "os2"}, "--chip, --vendor, --vram, --mode, --fault and --road need --machine"},
        {{"--chip", "0171"}, "--chip, --vendor, --vram, --mode, --fault and --road need --machine"},
    };
    for (const Case &c : cases) {
        // Fresh for each row, so that a preset or road left by the row before is not taken for a
        // duplicate.
        MachineOptions options;
        Arguments rest;
        EXPECT_EQ(take_machine_options(c.args, options, rest), c.error);
    }
}

TEST(PciListing, AFailedScanPrintsItsErrorAndFails)
{
    sorva::sim::MachineDescription description = sorva::sim::fixtures::machine_with_test_card();
    // The errno chosen here comes back as the system's text in the message: ENODEV reads "No such
    // device".
    description.faults.config_open_error = ENODEV;
    sorva::sim::Machine machine{description};
    machine.attach(Road::direct);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(list_pci_bus(), exit_failure);
    // A failed scan leaves standard output empty, so a reader of the list gets no partial lines.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "sorvactl: PCI scan failed: No such device\n");
}

TEST(PciListing, NamesTheListLacksAreDashes)
{
    sorva::sim::MachineDescription description = sorva::sim::fixtures::machine_with_test_card();
    // Keeps just the first function, the 8086:29c0 of the first expected line. The function added
    // next has a vendor the list knows and a device it lacks, so its line ends in one dash.
    description.functions.resize(1);
    description.functions.push_back(
        {sorva::sim::PciAddress{0, 1, 0}, sorva::sim::endpoint_config(0x10DE, 0x0001, 0x030000, 0)});
    // The card gets an address of its own behind the added function and is therefore printed last.
    // Neither 1234 nor 5678 has a name in the list, which gives two dashes.
    description.cards[0].position = {0, 2, 0};
    sorva::sim::Machine machine{description};
    machine.attach(Road::direct);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(list_pci_bus(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "00:00.0 8086:29c0 cmd=0006 base0=ffffffff base1=ffffffff base2=ffffffff rom=000c0000 "
              "Intel Corporation / 82G33/G31/P35/P31 Express DRAM Controller\n"
              "00:01.0 10de:0001 cmd=0000 base0=ffffffff base1=ffffffff base2=ffffffff rom=000c0000 "
              "NVIDIA Corporation / -\n"
              "00:02.0 1234:5678 cmd=0007 base0=fd000000 base1=e0000000 base2=ffffffff rom=000c0000 "
              "- / -\n");
}

}  // namespace
}  // namespace sorvactl
