// SPDX-License-Identifier: LGPL-2.1-or-later
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "tools/sorvactl/command.h"
#include "tools/sorvactl/command_help.h"
#include "tools/sorvactl/machine_options.h"
#include "tools/sorvactl/play_options.h"
#include "tools/sorvactl/session.h"
#include "tools/sorvactl/standard_output.h"
#include "tools/sorvactl/suggestion.h"

namespace sorvactl {

// Each command lives in its own file: declare its body and its own option
// rows here and add its entry to the table.
int pci_command(const Arguments &args);
int machines_command(const Arguments &args);
int run_command(const Arguments &args);
const OptionRows &run_option_rows();
int play_command(const Arguments &args);
int formats_command(const Arguments &args);
int trace_command(const Arguments &args);
const OptionRows &trace_option_rows();

namespace {

// Appends the rows of each part in the order given, so a command's help and lookups follow that
// order. Should two parts share a name, find_option_row stops at the earlier part's row.
OptionRows joined(std::initializer_list<const OptionRows *> parts)
{
    OptionRows rows;
    for (const OptionRows *part : parts)
        rows.insert(rows.end(), part->begin(), part->end());
    return rows;
}

const char *const help_hint = "; see 'sorvactl --help'";

}  // namespace

const std::vector<Command> &commands()
{
    // Built on the first call rather than at program start, so the row functions of other files
    // are called only when the table is needed. It then lives until exit, which is why other
    // functions may hand out pointers to its entries.
    static const std::vector<Command> table = {
        {"machines", "", "List the virtual machine presets and the faults they can be given.", {}, machines_command},
        {"pci", SORVACTL_MACHINE_SYNOPSIS,
         "List the PCI functions the scan finds, with their names from the PCI ID list.", machine_option_rows(),
         pci_command},
        {"formats", SORVACTL_MACHINE_SYNOPSIS,
         "List the pixel formats the driver takes on the card, and the largest source it shows.",
         machine_option_rows(), formats_command},
        {"run", SORVACTL_MACHINE_SYNOPSIS " [--trace FILE] [--screenshot FILE.png] [--memory-map FILE.svg] [-q]",
         "Run the overlay test program's road, with exactly its output and exit status.",
         joined({&machine_option_rows(), &session_option_rows(), &run_option_rows()}), run_command},
        {"play",
         SORVACTL_MACHINE_SYNOPSIS " --fourcc CODE --src WxH[+X+Y] --dest WxH+X+Y [OPTION...] [OPERATION...]",
         "Run one client session: configure a playback, print the layout, switch playback on, perform the "
         "operations in order, switch it off.",
         joined({&machine_option_rows(), &session_option_rows(), &play_option_rows()}), play_command,
         play_operation_rows()},
        {"trace",
         "show FILE (--machine M | --family radeon|nvidia) [--raw] | diff A B (--machine M | --family "
         "radeon|nvidia) [--first N]",
         "Show an access trace with register names and fields, or the accesses two traces differ in (exit as diff).",
         trace_option_rows(), trace_command},
    };
    return table;
}

const Command &command_named(const char *name)
{
    const auto &table = commands();
    // The search result is dereferenced without a test, so the name must be one in the table. A
    // name typed by the user goes through command_called instead, which answers nullptr when there
    // is none.
    return *std::find_if(table.begin(), table.end(),
                         [&](const Command &command) { return std::strcmp(command.name, name) == 0; });
}

namespace {

// Matches the full name or the alias, exactly. The alias is tested for null first because a
// std::string must not be compared with a null pointer. The result points into rows and lives as
// long as they do.
const Option *find_option_row(const OptionRows &rows, const std::string &option)
{
    for (const Option &row : rows)
        if (option == row.name || (row.alias && option == row.alias))
            return &row;
    return nullptr;
}

}  // namespace

// Options are searched before operations, so a name present in both gives the option's row.
const Option *find_option(const Command &command, const std::string &option)
{
    const Option *row = find_option_row(command.options, option);
    return row ? row : find_option_row(command.operations, option);
}

// False for an unknown option as well as for a plain flag; in both cases run_arguments does not
// treat the argument after it as a value.
bool takes_value(const Command &command, const std::string &option)
{
    const Option *row = find_option(command, option);
    return row != nullptr && row->value != nullptr;
}

int usage_error(const Command &command, const std::string &text)
{
    // Standard output is buffered separately from standard error; flushing it first keeps the
    // error after the lines already printed when both go to one place.
    flush_standard_output();
    std::fprintf(stderr, "sorvactl %s: %s; see 'sorvactl %s --help'\n", command.name, text.c_str(), command.name);
    return exit_usage;
}

namespace {

bool asks_for_help(const std::string &arg)
{
    return arg == "-h" || arg == "--help";
}

int tool_usage_error(const std::string &text)
{
    std::fprintf(stderr, "sorvactl: %s%s\n", text.c_str(), help_hint);
    return exit_usage;
}

const Command *command_called(const std::string &name)
{
    for (const Command &command : commands())
        if (name == command.name)
            return &command;
    return nullptr;
}

std::string unknown_command(const std::string &name)
{
    std::vector<std::string> names;
    for (const Command &command : commands())
        names.push_back(command.name);
    // These words are not rows of the table, but run_arguments accepts them in a command's place,
    // so a misspelling of them deserves a suggestion too.
    names.insert(names.end(), {"help", "--help", "--version"});
    const std::string suggestion = did_you_mean(name, names);
    return "unknown command \"" + name + "\"" + (suggestion.empty() ? "" : " (" + suggestion + ")");
}

// An argument that is written as an option: "--name", or "-x".
bool looks_like_option(const std::string &arg)
{
    // A lone "-" and a negative number such as "-5" are not options, because a letter must follow
    // a single dash. The cast matters because isalpha is undefined for a negative char.
    return arg.compare(0, 2, "--") == 0 ||
           (arg.size() > 1 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1])));
}

std::string unknown_option(const Command &command, const std::string &option)
{
    std::vector<std::string> names;
    for (const OptionRows *rows : {&command.options, &command.operations})
        for (const Option &row : *rows) {
            names.push_back(row.name);
            if (row.alias)
                names.push_back(row.alias);
        }
    const std::string suggestion = did_you_mean(option, names);
    return "unknown option \"" + option + "\"" + (suggestion.empty() ? "" : " (" + suggestion + ")");
}

// The same refusals for every command: an option it does not have, and an
// option that takes one value given twice.  Values are skipped (one that is
// missing is for the command to name).  Empty when there is none.
std::string misused_option(const Command &command, const Arguments &args)
{
    // The single-value options met so far, in the spelling of args. Comparing spellings is enough
    // because run_arguments has already replaced aliases by full names.
    std::vector<std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (!looks_like_option(arg))
            continue;
        const Option *row = find_option(command, arg);
        if (row == nullptr)
            return unknown_option(command, arg);
        if (row->value == nullptr)
            continue;
        // Only rows among the command's options are held to one use. Operations are performed in
        // order, so the same one may come again, and flags without a value have already been
        // passed over above.
        const bool single = !row->repeatable && find_option_row(command.options, arg);
        if (single && std::find(given.begin(), given.end(), arg) != given.end())
            return arg + " is given twice";
        if (single)
            given.push_back(arg);
        // Steps over the value so that it is not checked as an option: in "--trace -x" the "-x" is
        // a value. An argument starting with "--" is not stepped over, so in "--trace --chip" the
        // second is checked as an option itself.
        if (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0)
            ++i;
    }
    return "";
}

// Normalises the command line before the command sees it: aliases become full names and
// "--name=value" becomes two arguments. Help and version requests are answered here without
// running a command.
int run_arguments(const Arguments &argv)
{
    if (argv.empty())
        return tool_usage_error("no command given");
    const std::string &first = argv[0];
    if (asks_for_help(first) || (first == "help" && argv.size() == 1)) {
        print_tool_help(stdout);
        return 0;
    }
    if (first == "--version") {
        print_version(stdout);
        return 0;
    }
    const bool help_of = first == "help";
    // argv[1] exists here, since "help" on its own was answered above. Anything after the
    // command's name in "help NAME" is ignored.
    const std::string &name = help_of ? argv[1] : first;
    const Command *command = command_called(name);
    if (command == nullptr)
        return tool_usage_error(unknown_command(name));
    if (help_of) {
        print_command_help(*command, stdout);
        return 0;
    }
    Arguments args;
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string &arg = argv[i];
        // Tested before the argument can count as a value, so "-h" prints the help even right
        // after an option that takes one. The loop goes left to right, so a flag wrongly given a
        // value earlier on the line is refused first.
        if (asks_for_help(arg)) {
            print_command_help(*command, stdout);
            return 0;
        }
        // "-q" is --quiet, but not as the value of an option ("--input -q").
        const bool is_value = i > 1 && takes_value(*command, argv[i - 1]);
        const Option *short_form = is_value ? nullptr : find_option(*command, arg);
        if (short_form && short_form->alias && arg == short_form->alias) {
            args.push_back(short_form->name);
            continue;
        }
        // Splits at the first '=' only, so "--fault=NAME=2" becomes "--fault" and "NAME=2". When
        // the part before it is no known option the argument is kept whole, and misused_option
        // refuses it below.
        const size_t equals = arg.find('=');
        const Option *row = arg.compare(0, 2, "--") == 0 && equals != std::string::npos
                                ? find_option(*command, arg.substr(0, equals))
                                : nullptr;
        if (row == nullptr) {
            args.push_back(arg);
            continue;
        }
        if (row->value == nullptr)
            return usage_error(*command, std::string(row->name) + " takes no value");
        args.push_back(row->name);
        args.push_back(arg.substr(equals + 1));
    }
    // Checked on the normalised list, so "--vram=64 --vram 32" is caught as the same option given
    // twice.
    const std::string misuse = misused_option(*command, args);
    if (!misuse.empty())
        return usage_error(*command, misuse);
    return command->run(args);
}

}  // namespace

int run_command_line(const Arguments &argv)
{
    // Each way out of run_arguments, help and refusals included, passes its status through this
    // one call.
    return with_output_written(run_arguments(argv));
}

}  // namespace sorvactl
