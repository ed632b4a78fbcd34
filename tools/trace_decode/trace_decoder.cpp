// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/trace_decode/trace_decoder.h"

#include <cstdio>

#include "tools/trace_decode/field_text.h"

namespace sorva::trace_decode {

namespace {

// The digits are upper case and padded with zeros. The count is a minimum, so 0x288 with 6 digits
// gives "000288", while a larger value prints in full rather than being cut.
std::string hex_digits(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// Reads change no index, so a read equal to the one before reaches the same
// register.
bool folds_into(const DecodedEntry &previous, const TraceRecord &next)
{
    // The comparison covers is_event too, so an event can never fold into a read, and it leaves
    // out the line number, without which no two reads would be equal.
    return !previous.record.is_event && previous.record.kind == AccessKind::read && previous.record == next;
}

}  // namespace

TraceDecoder::TraceDecoder(const FamilyTable &table)
{
    // The map holds pointers into the table, and the entries pass them on, so the table must
    // outlive both. Of registers at the same offset the first is kept.
    for (const RegisterInfo &info : table.registers)
        by_offset_.emplace(info.offset, &info);
    for (const RegisterFile &file : table.files) {
        for (const PortPair &pair : file.ports) {
            // Both ports of a pair carry the index port, under which the selected index is stored,
            // so a file with several pairs keeps one index for each.
            ports_[pair.index_port] = {&file, pair.index_port, false};
            ports_[pair.data_port] = {&file, pair.index_port, true};
        }
    }
}

void TraceDecoder::add(const TraceRecord &record)
{
    // Only the last entry is tried, so an event or another access between two equal reads starts a
    // new entry.
    if (!entries_.empty() && folds_into(entries_.back(), record)) {
        ++entries_.back().count;
        return;
    }
    DecodedEntry entry;
    entry.record = record;
    if (!record.is_event)
        name(entry);
    entries_.push_back(std::move(entry));
}

void TraceDecoder::drop_complete_entries()
{
    // The stored indices are kept as well, so data port accesses after this are still named.
    if (entries_.size() > 1)
        entries_.erase(entries_.begin(), entries_.end() - 1);
}

void TraceDecoder::name(DecodedEntry &entry)
{
    const TraceRecord &access = entry.record;
    const auto port = ports_.find(access.offset);
    if (port != ports_.end() && port->second.is_data) {
        name_data(entry, *port->second.file, port->second.index_port);
        return;
    }
    // The index is stored for the data accesses that follow; the write itself is named below like
    // a plain register.
    if (port != ports_.end() && access.kind == AccessKind::write)
        index_[access.offset] = field_get(port->second.file->index_bits, access.value);
    const auto info = by_offset_.find(access.offset);
    entry.info = info == by_offset_.end() ? nullptr : info->second;
    entry.name = entry.info ? entry.info->name : hex_digits(access.offset, 6);
}

void TraceDecoder::name_data(DecodedEntry &entry, const RegisterFile &file, uint32_t index_port)
{
    const auto selected = index_.find(index_port);
    // The trace has not written this index port yet, so the register can't be known; info stays
    // null.
    if (selected == index_.end()) {
        entry.name = file.name + "[?]";
        return;
    }
    for (const RegisterInfo &info : file.registers) {
        if (info.offset == selected->second) {
            entry.info = &info;
            entry.name = file.name + "." + info.name;
            return;
        }
    }
    // An index the file doesn't list still shows in the name: 0x1F gives the file's name and
    // "[1F]".
    entry.name = file.name + "[" + hex_digits(selected->second, 2) + "]";
}

std::vector<DecodedEntry> decode_trace(const FamilyTable &table, const std::vector<TraceRecord> &records)
{
    TraceDecoder decoder(table);
    for (const TraceRecord &record : records)
        decoder.add(record);
    return decoder.take_entries();
}

std::string operation_text(const TraceRecord &record)
{
    return (record.kind == AccessKind::write ? "W" : "R") + std::to_string(record.width);
}

std::string value_text(const TraceRecord &record)
{
    // Four bits make a digit: width 8 gives 2 digits, width 32 gives 8.
    return hex_digits(record.value, static_cast<int>(record.width / 4));
}

std::string entry_text(const DecodedEntry &entry)
{
    if (entry.record.is_event)
        return std::string(1, entry.record.mark) + " " + entry.record.event;
    std::string line = operation_text(entry.record) + " " + entry.name + " " + value_text(entry.record);
    if (!entry.info) {
        line += "  (unknown register)";
    } else {
        const std::string fields = fields_text(*entry.info, entry.record.value);
        if (!fields.empty())
            line += "  " + fields;
    }
    if (entry.count > 1)
        line += "  (" + std::to_string(entry.count) + " reads)";
    return line;
}

}  // namespace sorva::trace_decode
