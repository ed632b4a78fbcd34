// SPDX-License-Identifier: LGPL-2.1-or-later
// The help texts, the manual page and the shell completion come from one
// table: every option of every command is in all three, and the machine
// options cover every override the virtual machines take.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sim/overrides.h"
#include "tools/sorvactl/bash_completion.h"
#include "tools/sorvactl/command.h"
#include "tools/sorvactl/command_help.h"
#include "tools/sorvactl/machine_options.h"
#include "tools/sorvactl/manual_page.h"

namespace sorvactl {
namespace {

// Renders the help of each command, the manual page and the completion script as strings and
// searches them for the rows of the commands' option tables. A row that one of them drops or
// formats differently fails with its command and option named. help_of turns printed help into a
// string, while the manual and the completion are built once and searched for every command. Two
// further tests check which names count as machine options and how roff_text escapes text.
std::string help_of(const Command &command)
{
    char *text = nullptr;
    size_t size = 0;
    std::FILE *to = open_memstream(&text, &size);
    print_command_help(command, to);
    // The stream brings text and size up to date on a flush or close, so it is closed before the
    // string is built. The buffer then belongs to the caller, who frees it.
    std::fclose(to);
    std::string help(text, size);
    std::free(text);
    return help;
}

TEST(Reference, EveryOptionIsInTheHelpTheManualAndTheCompletion)
{
    // The template holds nothing but the three placeholders, so an option found in the manual was
    // generated from the table.
    const std::string manual = manual_page("@SYNOPSIS@\n@COMMANDS@\n@MACHINE_OPTIONS@\n");
    const std::string completion = bash_completion();
    for (const Command &command : commands()) {
        const std::string help = help_of(command);
        EXPECT_NE(manual.find(".SS " + roff_text(command.name) + "\n"), std::string::npos) << command.name;
        for (const OptionRows *rows : {&command.options, &command.operations})
            for (const Option &row : *rows) {
                SCOPED_TRACE(std::string(command.name) + " " + row.name);
                EXPECT_NE(help.find("  " + option_text(row)), std::string::npos);
                EXPECT_NE(help.find(row.help), std::string::npos);
                EXPECT_NE(manual.find("\\fB" + roff_text(row.name) + "\\fR"), std::string::npos);
                EXPECT_NE(manual.find(roff_text(row.help)), std::string::npos);
                EXPECT_NE(completion.find(std::string(" ") + row.name), std::string::npos);
                if (row.alias) {
                    EXPECT_NE(help.find(std::string("  ") + row.alias + ", " + row.name), std::string::npos);
                    EXPECT_NE(manual.find("\\fB" + roff_text(row.alias) + "\\fR, \\fB" + roff_text(row.name)),
                              std::string::npos);
                    // Blanks on both sides keep a short alias from matching the start of a longer
                    // word.
                    EXPECT_NE(completion.find(std::string(" ") + row.alias + " "), std::string::npos);
                }
            }
    }
}

TEST(Reference, MachineOptionsCoverEveryOverride)
{
    // The names come from the simulator itself, so an override added there fails here until
    // is_machine_option knows it.
    for (const std::string &name : sorva::sim::override_names())
        EXPECT_TRUE(is_machine_option(name)) << name;
    EXPECT_TRUE(is_machine_option("--machine"));
    EXPECT_TRUE(is_machine_option("--road"));
}

TEST(Reference, RoffShowsTextLiterally)
{
    EXPECT_EQ(roff_text("--src WxH"), "\\-\\-src WxH");
    EXPECT_EQ(roff_text("a\\b"), "a\\eb");
    // A dot or an apostrophe at the start of a line would make roff read a request; the zero-width
    // \& in front prevents that.
    EXPECT_EQ(roff_text(".not a request"), "\\&.not a request");
    EXPECT_EQ(roff_text("'not either"), "\\&'not either");
}

}  // namespace
}  // namespace sorvactl
