/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The bash completion of sorvactl, written from the command table: the
// commands, each command's options, and the values of those that take a
// preset, a fault, a FourCC, a road, a file or a directory.
#pragma once

#include <string>

namespace sorvactl {

// A bash script that installs the completion function for sorvactl.
std::string bash_completion();

}  // namespace sorvactl
