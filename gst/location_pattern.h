/* SPDX-License-Identifier: LGPL-2.1-or-later */
// File name patterns with one number in them, as multifilesink takes them
// ("shot-%05d.png"): the pattern may hold one integer conversion (%d, with
// an optional 0 flag and width) and %% for a percent sign, nothing else, so
// that a pattern can never read arguments that are not there.
#pragma once

#include <string>

namespace sorva_gst {

// Empty, or why the pattern is refused.
std::string pattern_fault(const std::string &pattern);

// The pattern with its number put in (a pattern without a conversion names
// one file for every number).  The pattern must have passed pattern_fault.
std::string pattern_path(const std::string &pattern, unsigned number);

}  // namespace sorva_gst
