/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The manual page sorvactl(1), written from the command table: its
// template holds the prose, the synopsis and the commands with their
// options come from the same rows as the help texts.
#pragma once

#include <ostream>
#include <string>

namespace sorvactl {

// The template's text with @VERSION@, @SYNOPSIS@, @COMMANDS@ and
// @MACHINE_OPTIONS@ replaced, in roff.
std::string manual_page(const std::string &page_template);

// Text as roff shows it literally: backslashes and hyphens escaped, a
// leading dot or quote guarded.
std::string roff_text(const std::string &text);

}  // namespace sorvactl
