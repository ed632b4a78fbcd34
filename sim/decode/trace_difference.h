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
#pragma once

#include <string>
#include <vector>

#include "sim/decode/trace_decoder.h"

namespace sorva::sim::decode {

std::vector<std::string> trace_differences(const std::vector<DecodedEntry> &a, const std::vector<DecodedEntry> &b);

// The pairs (index in a, index in b) of a longest common subsequence of two
// sequences of numbers, in order.
std::vector<std::pair<size_t, size_t>> common_subsequence(const std::vector<int> &a, const std::vector<int> &b);

}  // namespace sorva::sim::decode
