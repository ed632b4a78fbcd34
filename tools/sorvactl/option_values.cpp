// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/option_values.h"

namespace sorvactl {

// Checks options that take a value, and takes such an option out of an argument list. Errors come
// back as text, and an empty string means success.
std::string first_missing_value(const Arguments &args,
                                const std::function<bool(const std::string &)> &takes_value)
{
    for (size_t i = 0; i < args.size(); i++) {
        if (!takes_value(args[i]))
            continue;
        if (i + 1 == args.size() || args[i + 1].compare(0, 2, "--") == 0)
            return args[i] + " needs a value";
        // Steps over the value, so that it is not tested as an option itself.
        i++;
    }
    return "";
}

std::string take_value_option(Arguments &args, const std::string &option, std::optional<std::string> &value)
{
    Arguments rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != option) {
            rest.push_back(args[i]);
            continue;
        }
        // A value already set counts as the first occurrence, so callers must pass it in empty.
        if (value)
            return option + " is given twice";
        if (i + 1 == args.size())
            return option + " needs a value";
        value = args[++i];
    }
    // Reached only without an error; until then args is unchanged.
    args = std::move(rest);
    return "";
}

}  // namespace sorvactl
