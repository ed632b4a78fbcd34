/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Every option of a command line that takes a value must have one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tools/sorvactl/command.h"

namespace sorvactl {

// Walks args in order; for the first option that takes_value says takes one
// but that ends the line or is followed by another option (an argument
// beginning with "--"), the error "OPTION needs a value".  Empty when none.
std::string first_missing_value(const Arguments &args,
                                const std::function<bool(const std::string &)> &takes_value);

// Takes "OPTION VALUE" out of args into value; an error text when the option
// is given twice or has no value.
std::string take_value_option(Arguments &args, const std::string &option, std::optional<std::string> &value);

}  // namespace sorvactl
