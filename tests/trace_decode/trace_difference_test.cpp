// SPDX-License-Identifier: LGPL-2.1-or-later
// Two traces aligned as sequences: a field that moved, an extra poll read,
// a shorter trace, and a trace with itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "tools/trace_decode/trace_difference.h"

namespace sorva::trace_decode {
namespace {

// Small edits to one short overlay trace show what the comparison reports: each test changes a
// line or two, decodes both texts with the Radeon table and expects the exact difference lines.
// The A: and B: numbers in them count decoded entries from 1, not lines of text, so a folded poll
// takes one number. The remaining tests call the subsequence search directly, or push a comparison
// past its bound on differences, where pairing in order takes over from alignment.
const char *const window = "W32 000410 00000001\n"
                           "R32 000410 00000009\n"
                           "W32 000400 00840048\n"
                           "W32 000404 01040148\n"
                           "W32 000420 40009B03\n"
                           "W32 000410 00000000\n";

// Both texts are decoded with the Radeon table and compared under the default bound. Tests that
// need another bound call trace_differences themselves.
std::vector<std::string> differences(const std::string &a, const std::string &b)
{
    const FamilyTable &table = radeon_table();
    return trace_differences(decode_trace(table, parse_trace_text(a).records),
                             decode_trace(table, parse_trace_text(b).records));
}

// Replaces the first occurrence only, in a copy, so the shared window stays as it is. The text to
// replace must occur: otherwise find gives npos and replace throws std::out_of_range. An empty
// replacement removes lines.
std::string with(std::string text, const std::string &from, const std::string &to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(TraceDifference, ATraceWithItselfHasNone)
{
    EXPECT_TRUE(differences(window, window).empty());
}

TEST(TraceDifference, NamesTheFieldsThatMoved)
{
    // The register packs two coordinates: in 00840048 the low half 0x48 is X 72 and the high half
    // 0x84 is Y 132. The new value 00860049 gives 73 and 134, so one changed entry reports both
    // fields on one line.
    EXPECT_EQ(differences(window, with(window, "W32 000400 00840048", "W32 000400 00860049")),
              (std::vector<std::string>{"A:3 B:3  W32 OV0_Y_X_START: X 72 -> 73, Y 132 -> 134"}));
    // The two values differ in 0x00001100, two bits that belong to different fields. The fields
    // that stayed equal are not listed.
    EXPECT_EQ(differences(window, with(window, "W32 000420 40009B03", "W32 000420 40008A03")),
              (std::vector<std::string>{"A:5 B:5  W32 OV0_SCALE_CNTL: SURFACE_FORMAT YUY2 -> YUV420, DEINTERLACE 1 -> 0"}));
}

TEST(TraceDifference, AnExtraPollReadShiftsNothingAfterIt)
{
    // The added read equals the one before it and folds into the same entry, so B still has six
    // entries and only the read count differs.
    EXPECT_EQ(differences(window, with(window, "R32 000410 00000009\n", "R32 000410 00000009\nR32 000410 00000009\n")),
              (std::vector<std::string>{"A:2 B:2  R32 OV0_REG_LOAD_CNTL: reads 1 -> 2"}));
    // A read of another register cannot fold, so B gains an entry and everything after it moves
    // down by one. Alignment pairs the later entries all the same, and only the insertion is
    // reported.
    EXPECT_EQ(differences(window, with(window, "R32 000410 00000009\n", "R32 000E40 00000040\nR32 000410 00000009\n")),
              (std::vector<std::string>{"B:2  + R32 RBBM_STATUS 00000040  CMDFIFO_AVAIL=64"}));
}

TEST(TraceDifference, ATraceCutShortMissesItsEnd)
{
    // Entries found only in A are listed with their own numbers, 5 and 6. Bits that no named field
    // covers are gathered under "other".
    EXPECT_EQ(differences(window, with(window, "W32 000420 40009B03\nW32 000410 00000000\n", "")),
              (std::vector<std::string>{"A:5  - W32 OV0_SCALE_CNTL 40009B03  SURFACE_FORMAT=YUY2 DEINTERLACE SCALE_EN "
                                        "other=0x00008003",
                                        "A:6  - W32 OV0_REG_LOAD_CNTL 00000000"}));
    // An empty trace is a valid side of the comparison: everything in the other one counts as
    // added.
    EXPECT_EQ(differences("", "R32 000288 00000000\n"),
              (std::vector<std::string>{"B:1  + R32 000288 00000000  (unknown register)"}));
}

TEST(CommonSubsequence, FindsALongestOne)
{
    // ABCABBA and CBABAC share four elements at most (CABA, BABA, ...).
    const std::vector<int> a = {1, 2, 3, 1, 2, 2, 1}, b = {3, 2, 1, 2, 1, 3};
    const auto pairs = common_subsequence(a, b);
    ASSERT_EQ(pairs.size(), 4u);
    // Several answers of length four are right, so the test checks what makes a pair list valid
    // instead of one fixed result: paired elements are equal, and both indexes strictly increase.
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(a[pairs[i].first], b[pairs[i].second]);
        if (i > 0) {
            EXPECT_GT(pairs[i].first, pairs[i - 1].first);
            EXPECT_GT(pairs[i].second, pairs[i - 1].second);
        }
    }
    EXPECT_TRUE(common_subsequence({}, b).empty());
    EXPECT_EQ(common_subsequence(a, a).size(), a.size());
}

TEST(CommonSubsequence, GivesUpPastItsBoundOnDifferences)
{
    const std::vector<uint64_t> a = {1, 2, 3, 4, 5, 6}, b = {1, 9, 3, 9, 5, 9};
    // Starts with a stale pair, so that the calls below also prove the output is replaced and not
    // appended to.
    std::vector<std::pair<size_t, size_t>> pairs = {{7, 7}};
    // Three elements replaced: six differences.
    EXPECT_TRUE(bounded_common_subsequence(a, b, 6, UINT64_MAX, pairs));
    EXPECT_EQ(pairs, (std::vector<std::pair<size_t, size_t>>{{0, 0}, {2, 2}, {4, 4}}));
    // A replaced element costs two differences, one removal and one insertion, so three
    // replacements need a bound of 6 and a bound of 4 gives up. Giving up returns false with no
    // pairs, not with a partial answer.
    EXPECT_FALSE(bounded_common_subsequence(a, b, 4, UINT64_MAX, pairs));
    EXPECT_TRUE(pairs.empty());
    // Six differences are allowed here, yet the search gives up: the fourth argument is a second
    // limit, independent of the first.
    EXPECT_FALSE(bounded_common_subsequence(a, b, 6, 3, pairs));
}

// Past the bound the common start and end still align, the rest is paired
// in order after a line with the counts.
TEST(TraceDifference, TracesTooDifferentToAlignArePairedInOrder)
{
    const std::string start = "W32 000410 00000001\n", end = "W32 000410 00000000\n";
    const std::string a = start + "W32 000400 00840048\nW32 000404 01040148\nR32 000E40 00000040\n" + end;
    const std::string b = start + "W32 000404 01040149\nW32 000400 00840049\n" + end;
    const FamilyTable &table = radeon_table();
    // The bound of 2 is too small for the middles: A has START, END, STATUS and B has END, START,
    // so even by register alone they share one entry, which leaves 3 + 2 - 2 = 3 differences.
    const std::vector<std::string> lines = trace_differences(decode_trace(table, parse_trace_text(a).records),
                                                             decode_trace(table, parse_trace_text(b).records), 2);
    // Pairing in order matches A:2 with B:3, the next entry for the same register, so B:2 before
    // it counts as added. The END of A then finds nothing left in B to pair with and counts as
    // removed. The equal first and last entries are not mentioned.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "A:2 B:2  too different to align: 3 entries of A and 2 of B from here",
                         "B:2  + W32 OV0_Y_X_END 01040149  X=329 Y=260",
                         "A:2 B:3  W32 OV0_Y_X_START: X 72 -> 73",
                         "A:3  - W32 OV0_Y_X_END 01040148  X=328 Y=260",
                         "A:4  - R32 RBBM_STATUS 00000040  CMDFIFO_AVAIL=64",
                     }));
}

TEST(TraceDifference, TracesThatShareNothingAreComparedInBoundedTime)
{
    std::string a, b;
    char line[32];
    // The value changes on every line, so no read folds into the one before and both sides keep
    // 20000 entries.
    for (unsigned i = 0; i < 20000; ++i) {
        std::snprintf(line, sizeof line, "W32 000400 %08X\n", i);
        a += line;
        std::snprintf(line, sizeof line, "R32 000E40 %08X\n", i);
        b += line;
    }
    const FamilyTable &table = radeon_table();
    const std::vector<std::string> lines = trace_differences(decode_trace(table, parse_trace_text(a).records),
                                                             decode_trace(table, parse_trace_text(b).records));
    // One line with the counts, then 20000 removals and 20000 additions. The assertion is fatal
    // because the lines are indexed next.
    ASSERT_EQ(lines.size(), 40001u);
    EXPECT_EQ(lines[0], "A:1 B:1  too different to align: 20000 entries of A and 20000 of B from here");
    EXPECT_EQ(lines[1], "A:1  - W32 OV0_Y_X_START 00000000  X=0 Y=0");
    // The last value is 19999, which is 0x4E1F: its low part 0x1F is the 31 shown for
    // CMDFIFO_AVAIL, and 0x4E00 is left over as "other".
    EXPECT_EQ(lines[40000], "B:20000  + R32 RBBM_STATUS 00004E1F  CMDFIFO_AVAIL=31 other=0x00004E00");
}

}  // namespace
}  // namespace sorva::trace_decode
