// SPDX-License-Identifier: LGPL-2.1-or-later
#include <gtest/gtest.h>

#include <sorva/sim.h>

#include <string>
#include <vector>

#include "sim/machine_line.h"
#include "sim/sim_error.h"

namespace sorva::sim {
namespace {

// Follows a machine's text form from splitting into words, through the description built from
// preset and overrides, to the C calls that create a machine from one line. The first word is the
// preset and the rest are overrides in their original order. The C++ functions report a refusal by
// throwing SimError, whereas the C call returns null and fills in a status and text. Nothing here
// attaches a machine, so the tests do not depend on the installed host services.
TEST(MachineLine, SplitsATextAtBlanks)
{
    struct Case {
        const char *text;
        std::string preset;
        std::vector<std::string> overrides;
    };
    // Runs of blanks count as one separator and blanks at either end are dropped, so no empty word
    // arises. An override and its value stay two words, and a repeated --fault is kept twice.
    const Case cases[] = {
        {"sim:radeon --vram 64", "sim:radeon", {"--vram", "64"}},
        {"  sim:nvidia\t--mode\n800x600x32 \r", "sim:nvidia", {"--mode", "800x600x32"}},
        {"sim:none", "sim:none", {}},
        {"sim:radeon --fault  map-refused=16 --fault text-mode", "sim:radeon",
         {"--fault", "map-refused=16", "--fault", "text-mode"}},
        {"", "", {}},
        {" \t\n\v\f\r", "", {}},
    };
    for (const Case &c : cases) {
        const MachineLine line = split_machine_line(c.text);
        EXPECT_EQ(line.preset, c.preset) << '"' << c.text << '"';
        EXPECT_EQ(line.overrides, c.overrides) << '"' << c.text << '"';
        // True exactly when the text has at least one word, which is the same as a preset that is
        // not empty.
        EXPECT_EQ(names_a_preset(c.text), !c.preset.empty()) << '"' << c.text << '"';
    }
}

TEST(MachineLine, DescribesThePresetWithItsOverrides)
{
    const MachineDescription machine =
        describe_machine({"sim:radeon", {"--chip", "5157", "--vram", "64", "--mode", "800x600x32"}});
    ASSERT_EQ(machine.cards.size(), 1u);
    // The chip override is read as hexadecimal without a prefix: "5157" gives 0x5157. Memory is
    // given in MiB, so 64 becomes 64 << 20 bytes.
    EXPECT_EQ(machine.cards[0].chip, 0x5157);
    EXPECT_EQ(machine.cards[0].vendor, 0x1002);
    EXPECT_EQ(machine.cards[0].vram_size, 64u << 20);
    EXPECT_EQ(machine.cards[0].mode, (DesktopMode{800, 600, 32}));
}

TEST(MachineLine, RefusesWhatCannotBeBuilt)
{
    struct Case {
        MachineLine line;
        SimErrorCode code;
        const char *text;  // nullptr: the code alone (the text lists every preset)
    };
    // The last row is a well-formed override that is refused because the preset has no card to
    // apply it to.
    const Case cases[] = {
        {{"sim:radeon", {"--vram"}}, SimErrorCode::bad_override, "--vram needs a value"},
        {{"sim:radeon", {"--vram", "64", "--vram", "32"}}, SimErrorCode::bad_override, "--vram is given twice"},
        {{"sim:nosuch", {}}, SimErrorCode::unknown_preset, nullptr},
        {{"sim:none", {"--chip", "0171"}}, SimErrorCode::bad_override,
         "sim:none has no display card for --chip, --vendor, --vram, --mode or card faults"},
    };
    for (const Case &c : cases) {
        try {
            describe_machine(c.line);
            ADD_FAILURE() << c.line.preset << " built";
        } catch (const SimError &error) {
            EXPECT_EQ(error.code(), c.code) << error.what();
            if (c.text) {
                EXPECT_STREQ(error.what(), c.text);
            }
        }
    }
}

TEST(MachineLineApi, CreatesAMachineFromOneText)
{
    sorva_sim_error_s error{};
    sorva_sim_machine *machine = sorva_sim_create_from_line(" sim:radeon\t--mode 800x600x32 ", &error);
    ASSERT_NE(machine, nullptr) << error.text;
    EXPECT_EQ(error.status, SORVA_SIM_OK);
    EXPECT_STREQ(error.text, "");
    unsigned width = 0;
    unsigned height = 0;
    // Without a pixel buffer the call is refused, yet it still fills in width and height, so a
    // caller can learn the size first.
    EXPECT_EQ(sorva_sim_screenshot(machine, 0, nullptr, 0, &width, &height, nullptr), SORVA_SIM_BAD_ARGUMENT);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_EQ(sorva_sim_destroy(machine, nullptr), SORVA_SIM_OK);
}

TEST(MachineLineApi, RefusesABadTextWithItsStatus)
{
    struct Case {
        const char *machine_line;
        sorva_sim_status status;
        const char *text;  // nullptr: the status alone (the text lists every preset)
    };
    // Null, empty and blank lines are refused alike, before any preset is looked up.
    const Case cases[] = {
        {nullptr, SORVA_SIM_BAD_ARGUMENT, "sorva_sim_create_from_line: no machine line, or a blank one"},
        {"", SORVA_SIM_BAD_ARGUMENT, "sorva_sim_create_from_line: no machine line, or a blank one"},
        {" \t\n", SORVA_SIM_BAD_ARGUMENT, "sorva_sim_create_from_line: no machine line, or a blank one"},
        {"sim:radeon --vram", SORVA_SIM_BAD_OVERRIDE, "--vram needs a value"},
        {"sim:radeon --vram 0", SORVA_SIM_BAD_OVERRIDE, "--vram: \"0\" is not a size in MiB from 1 to 1024"},
        {"sim:nosuch --vram 64", SORVA_SIM_UNKNOWN_PRESET, nullptr},
    };
    for (const Case &c : cases) {
        const std::string shown = c.machine_line ? c.machine_line : "(null)";
        sorva_sim_error_s error{};
        EXPECT_EQ(sorva_sim_create_from_line(c.machine_line, &error), nullptr) << shown;
        EXPECT_EQ(error.status, c.status) << shown;
        if (c.text) {
            EXPECT_STREQ(error.text, c.text) << shown;
        }
        // The error record is optional: with null in its place the refusal must still come back as
        // a null machine.
        EXPECT_EQ(sorva_sim_create_from_line(c.machine_line, nullptr), nullptr) << shown;
    }
}

}  // namespace
}  // namespace sorva::sim
