/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A sorvactl command: its name, what it does, its options and its body.  The
// option rows are the one description of a command line: the parser asks
// them which options take a value, and the help text, the manual page and
// the shell completion are written from them.  A body gets the arguments
// after the command name and returns the exit status: 0 on success, 1 when
// the work failed, 2 for anything refused before the work began (after
// printing why).
#pragma once

#include <string>
#include <vector>

namespace sorvactl {

using Arguments = std::vector<std::string>;

// One option, or one operation of play (which also starts with "--").
struct Option {
    const char *name;   // "--fourcc"
    const char *value;  // what it takes, "CODE"; nullptr for none
    const char *help;   // one line: what it does and what its values mean
    bool repeatable = false;  // an option with a value that may be given more than once
    const char *alias = nullptr;  // its short form, "-q"; nullptr for none
};
using OptionRows = std::vector<Option>;

struct Command {
    const char *name;
    const char *synopsis;  // what follows "sorvactl NAME" in a usage line
    const char *summary;   // one sentence: what the command does
    OptionRows options;
    int (*run)(const Arguments &args);
    OptionRows operations = {};  // play's steps, performed in command-line order
};

// Every command, in the order the help text lists them.
const std::vector<Command> &commands();

constexpr int exit_failure = 1;
constexpr int exit_usage = 2;

// Prints "sorvactl NAME: <text>; see 'sorvactl NAME --help'" to standard
// error; returns exit_usage.
int usage_error(const Command &command, const std::string &text);
// The entry of a command by name (it must exist).
const Command &command_named(const char *name);
// The row of an option of the command (by its name or its short form), or
// nullptr.
const Option *find_option(const Command &command, const std::string &option);
// Whether the command has the option and it takes a value.
bool takes_value(const Command &command, const std::string &option);

// Runs a whole command line (argv without the program name): the tool's own
// --help and --version, a command's --help, "--option=value" as
// "--option value", and the command.  The exit status.
int run_command_line(const Arguments &argv);

}  // namespace sorvactl
