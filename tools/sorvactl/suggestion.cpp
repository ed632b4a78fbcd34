// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/suggestion.h"

#include <algorithm>
#include <cctype>

namespace sorvactl {

namespace {

// Finds the known name closest to a mistyped one. did_you_mean words the answer of nearest_name,
// which ranks the candidates by edit_distance, where letters are folded as they are compared. The
// cast to unsigned char is needed because std::tolower is undefined for negative values other than
// EOF.
char folded(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

size_t edit_distance(const std::string &a, const std::string &b)
{
    // Rows of the optimal string alignment distance: two before this one.
    std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        last[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = folded(a[i - 1]) == folded(b[j - 1]);
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
            // A swap of neighbours costs one edit: "shwo" is 1 away from "show", where
            // substitutions alone would cost 2.
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        // Moves the rows on without copying; the oldest one ends up in row and is overwritten in
        // the next round.
        before.swap(last);
        last.swap(row);
    }
    return last[b.size()];
}

std::string nearest_name(const std::string &word, const std::vector<std::string> &candidates)
{
    // A word of dashes alone finds no other character, and the min then makes letters 0.
    const size_t letters = word.size() - std::min(word.find_first_not_of('-'), word.size());
    // A word of one or two letters is near everything short.
    if (letters < 3)
        return "";
    const size_t limit = std::max<size_t>(1, letters / 3);
    std::string best;
    size_t best_distance = limit + 1;
    for (const std::string &candidate : candidates) {
        const size_t distance = edit_distance(word, candidate);
        if (distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

std::string did_you_mean(const std::string &word, const std::vector<std::string> &candidates)
{
    const std::string nearest = nearest_name(word, candidates);
    return nearest.empty() ? "" : "did you mean \"" + nearest + "\"?";
}

}  // namespace sorvactl
