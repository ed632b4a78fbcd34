/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The help texts of sorvactl, written from the command table.
#pragma once

#include <cstdio>
#include <string>

#include "tools/sorvactl/command.h"

namespace sorvactl {

// "usage: sorvactl NAME SYNOPSIS"
std::string usage_line(const Command &command);
// The usage line, the summary and one line per option and operation.
void print_command_help(const Command &command, std::FILE *to);
// Every command's usage line and summary.
void print_tool_help(std::FILE *to);
// "sorvactl X.Y.Z" and the library's release and interface version.
void print_version(std::FILE *to);
// "NAME VALUE", as an option is written in a usage text.
std::string option_text(const Option &option);

}  // namespace sorvactl
