// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/command_help.h"

#include <algorithm>

#include <sorva/sorva.h>

namespace sorvactl {

namespace {

// Prints the help and version texts from the command table, so that usage lines, option columns
// and summaries follow its rows. Callers choose the stream. The help of a command is laid out in
// two steps: one column width is first worked out over options and operations together, then both
// lists are printed with it so that their help texts line up. This limit keeps one long option
// from pushing that column far to the right.
constexpr size_t column_limit = 30;

// An empty list prints nothing, not even its heading, so a command without operations shows no
// such section.
void print_rows(const char *heading, const OptionRows &rows, size_t width, std::FILE *to)
{
    if (rows.empty())
        return;
    std::fprintf(to, "\n%s\n", heading);
    for (const Option &row : rows) {
        const std::string text = option_text(row);
        // A text wider than the column gets a line of its own. The help goes on the next line
        // behind an empty string padded to the width, which puts it in the same column as the
        // others.
        if (text.size() > width)
            std::fprintf(to, "  %s\n  %-*s  %s\n", text.c_str(), static_cast<int>(width), "", row.help);
        else
            std::fprintf(to, "  %-*s  %s\n", static_cast<int>(width), text.c_str(), row.help);
    }
}

// The version is packed with the minor and patch numbers in the two low bytes and the major above
// them: 0x010203 gives "1.2.3".
std::string release_text(uint32_t version)
{
    return std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFF) + "." +
           std::to_string(version & 0xFF);
}

}  // namespace

std::string option_text(const Option &option)
{
    const std::string names = option.alias ? std::string(option.alias) + ", " + option.name : option.name;
    return option.value ? names + " " + option.value : names;
}

std::string usage_line(const Command &command)
{
    std::string line = std::string("usage: sorvactl ") + command.name;
    // An empty synopsis adds no trailing space. It must not be null, since its first character is
    // read.
    if (command.synopsis[0] != '\0')
        line += std::string(" ") + command.synopsis;
    return line;
}

void print_command_help(const Command &command, std::FILE *to)
{
    std::fprintf(to, "%s\n%s\n", usage_line(command).c_str(), command.summary);
    // Starts from the help row, which is not in the table and is appended only below.
    size_t width = std::string("-h, --help").size();
    // The limit caps each row's share: texts of 12, 25 and 40 characters give a width of 30, and
    // only the longest is moved to its own line.
    for (const OptionRows *rows : {&command.options, &command.operations})
        for (const Option &row : *rows)
            width = std::max(width, std::min(column_limit, option_text(row).size()));
    // A copy, because the row added next must not end up in the shared table. Its name already
    // holds both forms, so it needs no alias.
    OptionRows options = command.options;
    options.push_back({"-h, --help", nullptr, "print this help and exit"});
    print_rows("options (--OPTION=VALUE is the same as --OPTION VALUE):", options, width, to);
    print_rows("operations, performed in the order given:", command.operations, width, to);
}

void print_tool_help(std::FILE *to)
{
    std::fprintf(to, "usage: sorvactl COMMAND [OPTION...]\n"
                     "Drives the video overlay of a Radeon or NVIDIA card through the sorva library,\n"
                     "on this machine or on a virtual one.\n\ncommands:\n");
    size_t width = 0;
    for (const Command &command : commands())
        width = std::max(width, std::string(command.name).size());
    for (const Command &command : commands())
        std::fprintf(to, "  %-*s  %s\n", static_cast<int>(width), command.name, command.summary);
    std::fprintf(to, "\n  sorvactl COMMAND --help   the options of a command\n"
                     "  sorvactl --version        the versions of the tool and the library\n");
}

void print_version(std::FILE *to)
{
    // The first number was compiled into the tool, while the other two are asked of the library at
    // run time, so a tool running with another library shows it here.
    std::fprintf(to, "sorvactl %s\nlibrary %s, driver interface %u\n", release_text(SORVA_VERSION).c_str(),
                 release_text(svlGetLibraryVersion()).c_str(), static_cast<unsigned>(svlGetVersion()));
}

}  // namespace sorvactl
