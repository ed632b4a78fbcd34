/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A trace with its registers named: every access gets the name of the
// register it reaches (a data port the register its file's index selects),
// and a run of identical consecutive reads (a poll) becomes one entry with
// its count.
//   W32 OV0_H_INC 0C7F18FE  P1=0x18FE (1.562) P23=0x0C7F (0.781)
//   R32 RBBM_STATUS 00000040  CMDFIFO_AVAIL=64  (2 reads)
//   R8 CRTC.PIXEL 03  FORMAT=32BPP
//   R32 000288 00000000  (unknown register)
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "tools/trace_decode/register_table.h"
#include "tools/trace_decode/trace_file.h"

namespace sorva::trace_decode {

struct DecodedEntry {
    TraceRecord record;  // the first of a folded run
    size_t count = 1;    // identical consecutive reads it stands for
    std::string name;    // register name, or the raw offset when unknown
    const RegisterInfo *info = nullptr;  // nullptr: an unknown register (or an event)
};

// Decodes a trace record by record, so that a long one need not be held:
// polls fold as they come.
class TraceDecoder {
public:
    explicit TraceDecoder(const FamilyTable &table);
    void add(const TraceRecord &record);
    // The entries so far; the last may still grow by a folded read.
    const std::vector<DecodedEntry> &entries() const { return entries_; }
    std::vector<DecodedEntry> take_entries() { return std::move(entries_); }
    // Forgets every entry but the last, which may still grow: a reader that
    // has used them keeps the decoder's memory flat over a long trace.
    void drop_complete_entries();

private:
    void name(DecodedEntry &entry);
    void name_data(DecodedEntry &entry, const RegisterFile &file, uint32_t index_port);

    std::unordered_map<uint32_t, const RegisterInfo *> by_offset_;
    struct Port {
        const RegisterFile *file;
        uint32_t index_port;
        bool is_data;
    };
    std::unordered_map<uint32_t, Port> ports_;       // by aperture offset
    std::unordered_map<uint32_t, uint32_t> index_;  // the last index stored, by index port
    std::vector<DecodedEntry> entries_;
};

std::vector<DecodedEntry> decode_trace(const FamilyTable &table, const std::vector<TraceRecord> &records);

// "R32"/"W8" of an access.
std::string operation_text(const TraceRecord &record);
// The value's hex digits at the access's width.
std::string value_text(const TraceRecord &record);
// The entry's decoded line (an event's line as the trace has it).
std::string entry_text(const DecodedEntry &entry);

}  // namespace sorva::trace_decode
