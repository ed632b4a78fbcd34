/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Two decoded traces aligned as sequences (the shortest edit script, so an
// extra poll read or a missing access shifts nothing after it), each
// difference one line:
//   A:57 B:57  W32 OV0_Y_X_START: X 64 -> 128, Y 132 -> 140
//   A:60 B:60  R32 OV0_REG_LOAD_CNTL: reads 1 -> 2
//   A:71  - W32 OV0_TEST 00000020
//   B:75  + R32 RBBM_STATUS 00000040  CMDFIFO_AVAIL=64
// An access only in one trace is paired with one of the same register and
// operation only in the other, between the same common accesses; what has
// no partner is printed as removed (-) or added (+).  Numbers are the
// entries' lines in their files.
//
// The alignment costs time in proportion to the traces' length times the
// number of differences, so it is bounded: past max_edits differences (or
// its work bound) the traces are not aligned beyond their common start and
// end, and the rest is paired in order after a line that says so:
//   A:12 B:12  too different to align: 999988 entries of A and 999990 of B from here
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/trace_decode/compact_trace.h"
#include "tools/trace_decode/trace_decoder.h"

namespace sorva::trace_decode {

constexpr size_t default_max_edits = 10000;

// Hands every difference line to out, in order, and the line that says the
// traces are too different to align to note, before them; the number of
// differences.
size_t trace_differences(const std::vector<CompactEntry> &a, const std::vector<CompactEntry> &b, const TextPool &pool,
                         const std::function<void(const std::string &)> &out,
                         const std::function<void(const std::string &)> &note, size_t max_edits = default_max_edits);
// The lines, the note among them, for traces held whole.
std::vector<std::string> trace_differences(const std::vector<DecodedEntry> &a, const std::vector<DecodedEntry> &b,
                                           size_t max_edits = default_max_edits);

// The pairs (index in a, index in b) of a longest common subsequence of two
// sequences of numbers, in order.
std::vector<std::pair<size_t, size_t>> common_subsequence(const std::vector<int> &a, const std::vector<int> &b);

// The same within bounds: false (and pairs left empty) when the sequences
// differ in more than max_edits places or the search would take more than
// work steps.
bool bounded_common_subsequence(const std::vector<uint64_t> &a, const std::vector<uint64_t> &b, size_t max_edits,
                                uint64_t work, std::vector<std::pair<size_t, size_t>> &pairs);

}  // namespace sorva::trace_decode
