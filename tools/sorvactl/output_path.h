/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Files a command writes after its session (the access trace, a
// screenshot), checked before the session runs.
#pragma once

#include <string>

namespace sorvactl {

// Empty when path names a file that can be written whole (an existing
// writable regular file, possibly through a symbolic link, or a new one in a
// directory where files can be made), else why not, naming option.  Nothing
// is left behind.
std::string check_output_path(const std::string &option, const std::string &path);

// Empty when path names an existing directory files can be written into,
// else why not, naming option.  Nothing is left behind.
std::string check_output_directory(const std::string &option, const std::string &path);

// Why no directory can be made at path because a dangling symbolic link
// stands where it or one of its parents would be (naming the link and
// where it points), or empty.
std::string dangling_link_in(const std::string &path);

// Empty when path names a file that can be read, else why not, naming
// option.
std::string check_input_path(const std::string &option, const std::string &path);

}  // namespace sorvactl
