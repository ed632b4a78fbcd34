// A sorvactl command: its name, a one-line usage and its body.  A body gets
// the arguments after the command name and returns the exit status: 0 on
// success, 1 when the work failed, 2 for a usage error (after printing why).
#pragma once

#include <string>
#include <vector>

namespace sorvactl {

using Arguments = std::vector<std::string>;

struct Command {
    const char *name;
    const char *usage;
    int (*run)(const Arguments &args);
};

// Every command, in the order the usage text lists them.
const std::vector<Command> &commands();

constexpr int exit_failure = 1;
constexpr int exit_usage = 2;

// Prints "sorvactl: <text>" and the command's usage to standard error;
// returns exit_usage.
int usage_error(const Command &command, const std::string &text);
// The entry of a command by name (it must exist).
const Command &command_named(const char *name);

}  // namespace sorvactl
