/* SPDX-License-Identifier: LGPL-2.1-or-later */
// "Did you mean": the known name nearest to a mistyped one, for the
// messages that refuse an unknown command, option, preset, fault or FourCC.
#pragma once

#include <string>
#include <vector>

namespace sorvactl {

// The number of single-letter edits (insertions, deletions, substitutions,
// swaps of neighbours) between a and b, ignoring letter case.
size_t edit_distance(const std::string &a, const std::string &b);

// The candidate nearest to word, when it is near enough to be what was
// meant (within a third of the word's letters, leading dashes not counted,
// and at least one); the first of equally near ones; empty when none is, and
// for words of fewer than three letters.
std::string nearest_name(const std::string &word, const std::vector<std::string> &candidates);

// "did you mean \"NAME\"?" for the nearest candidate, or empty.
std::string did_you_mean(const std::string &word, const std::vector<std::string> &candidates);

}  // namespace sorvactl
