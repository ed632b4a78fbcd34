// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/manual_page.h"

#include <sorva/types.h>

#include "tools/sorvactl/command.h"
#include "tools/sorvactl/command_help.h"
#include "tools/sorvactl/machine_options.h"

namespace sorvactl {

namespace {

// Builds the manual page by walking the command table once, gathering a synopsis and a section for
// each command as roff, then putting these texts in place of the template's markers. Text from the
// tables passes through roff_text before it is joined to the macros written here, so it cannot act
// as a macro itself. Rows that match machine options are left out of the commands' lists and
// written once, from machine_option_rows().
void replace(std::string &text, const std::string &marker, const std::string &by)
{
    // The search goes on behind the inserted text, so the loop ends even when the replacement
    // contains the marker.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + by.size()))
        text.replace(at, marker.size(), by);
}

// A machine option itself, not another command's option of the same name
// (trace's --machine names the preset a trace was taken on).
bool is_machine_row(const Option &option)
{
    for (const Option &row : machine_option_rows())
        if (std::string(row.name) == option.name && std::string(row.help) == option.help)
            return true;
    return false;
}

std::string option_item(const Option &row)
{
    std::string roff = ".TP\n";
    if (row.alias)
        roff += "\\fB" + roff_text(row.alias) + "\\fR, ";
    roff += "\\fB" + roff_text(row.name) + "\\fR";
    if (row.value)
        roff += " \\fI" + roff_text(row.value) + "\\fR";
    return roff + "\n" + roff_text(row.help) + "\n";
}

// The rows of a command under a heading; the machine options stand once in
// their own section, and a command that takes them says so.
std::string option_items(const char *heading, const OptionRows &rows)
{
    std::string items;
    bool takes_machine = false;
    for (const Option &row : rows) {
        if (is_machine_row(row))
            takes_machine = true;
        else
            items += option_item(row);
    }
    // A command whose rows are all machine options gets no heading, only the pointer below; one
    // without rows yields an empty string.
    std::string roff = items.empty() ? "" : ".PP\n" + roff_text(heading) + "\n" + items;
    if (takes_machine)
        roff += ".PP\nAnd the machine options (MACHINE OPTIONS below).\n";
    return roff;
}

}  // namespace

std::string roff_text(const std::string &text)
{
    std::string roff;
    for (const char c : text) {
        if (c == '\\')
            roff += "\\e";
        else if (c == '-')
            roff += "\\-";
        else
            roff += c;
    }
    // A dot or quote here would start a roff request; the zero-width \& in front keeps it text.
    if (!roff.empty() && (roff[0] == '.' || roff[0] == '\''))
        roff.insert(0, "\\&");
    return roff;
}

std::string manual_page(const std::string &page_template)
{
    std::string synopsis;
    std::string sections;
    for (const Command &command : commands()) {
        synopsis += ".B sorvactl " + roff_text(command.name) + "\n";
        if (command.synopsis[0] != '\0')
            synopsis += roff_text(command.synopsis) + "\n";
        // Without the break roff would fill the next command into the same line.
        synopsis += ".br\n";
        sections += ".SS " + roff_text(command.name) + "\n" + roff_text(command.summary) + "\n";
        sections += option_items("Options:", command.options);
        sections += option_items("Operations, performed in the order given:", command.operations);
    }
    std::string page = page_template;
    replace(page, "@VERSION@",
            std::to_string(SORVA_VERSION_MAJOR) + "." + std::to_string(SORVA_VERSION_MINOR) + "." +
                std::to_string(SORVA_VERSION_PATCH));
    // The marker is matched together with its newline, since the inserted text ends its own last
    // line; otherwise a blank line would remain in the page.
    replace(page, "@SYNOPSIS@\n", synopsis);
    replace(page, "@COMMANDS@\n", sections);
    std::string machine_items;
    for (const Option &row : machine_option_rows())
        machine_items += option_item(row);
    replace(page, "@MACHINE_OPTIONS@\n", machine_items);
    return page;
}

}  // namespace sorvactl
