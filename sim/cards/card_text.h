/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Text the card models share: register values in trace events, and the
// refusal of a description a card cannot be built from.
#pragma once

#include <cstdint>
#include <string>

namespace sorva::sim {

// value as digits upper-case hexadecimal digits, zero-padded ("0000ABCD").
std::string hex(uint64_t value, int digits);

// Throws SimError (bad_description) with the text "<card>: <why>".
[[noreturn]] void refuse(const char *card, const std::string &why);

}  // namespace sorva::sim
