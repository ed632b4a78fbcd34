/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Decoded traces kept in little memory for comparing them: a long trace
// names few registers and repeats few event texts, so each entry keeps its
// numbers and the number of its text in a pool the two traces share.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/trace_decode/trace_decoder.h"

namespace sorva::trace_decode {

// Each distinct text once, by number.
class TextPool {
public:
    uint32_t number_of(const std::string &text);
    const std::string &text(uint32_t number) const { return texts_[number]; }

private:
    std::vector<std::string> texts_;
    std::unordered_map<std::string, uint32_t> numbers_;
};

struct CompactEntry {
    uint64_t line = 0;
    uint32_t offset = 0;
    uint32_t value = 0;
    uint64_t count = 1;
    uint32_t text = 0;  // in the pool: the register's name, or an event's text
    uint8_t width = 32;
    bool is_event = false;
    bool is_write = false;
    char mark = '!';
    const RegisterInfo *info = nullptr;

    // Same register and operation, and then same value and count (or same
    // event): two entries read alike.
    bool operator==(const CompactEntry &other) const;
};

CompactEntry compact_entry(const DecodedEntry &entry, TextPool &pool);
DecodedEntry expanded_entry(const CompactEntry &entry, const TextPool &pool);

}  // namespace sorva::trace_decode
