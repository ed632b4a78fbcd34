/*
 * Turns raw trace records into named entries, and entries into lines of text. Records pass in
 * trace order through a single Namer, because an access to a data port can be named only from the
 * index last written to its index port. Equal neighbouring reads are then folded into one entry
 * with a count, which the text shows at the end of the line. Entries point at register
 * descriptions in the family table, so the table must outlive them.
 */
#include "sim/decode/trace_decoder.h"

#include <cstdio>
#include <map>

#include "sim/decode/field_text.h"

namespace sorva::sim::decode {

namespace {

std::string hex_digits(uint32_t value, int digits)
{
    char text[16];
    // The digit count is a minimum: shorter values are padded with zeros, longer ones are not cut.
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// Names each access, following the index stores of every port pair.
class Namer {
public:
    explicit Namer(const FamilyTable &table) : table_(table) {}

    void name(DecodedEntry &entry)
    {
        const TraceRecord &access = entry.record;
        for (const RegisterFile &file : table_.files) {
            for (const PortPair &pair : file.ports) {
                if (access.offset == pair.data_port) {
                    name_data(entry, file, pair);
                    return;
                }
                // Only a write moves the selection; a read of the index port leaves it alone.
                // Either way the access goes on to be named below like a plain register.
                if (access.offset == pair.index_port && access.kind == AccessKind::write)
                    index_[pair.index_port] = field_get(file.index_bits, access.value);
            }
        }
        entry.info = table_.register_at(access.offset);
        entry.name = entry.info ? entry.info->name : hex_digits(access.offset, 6);
    }

private:
    void name_data(DecodedEntry &entry, const RegisterFile &file, const PortPair &pair)
    {
        const auto selected = index_.find(pair.index_port);
        if (selected == index_.end()) {
            // No index write has come before this access in the trace, so the register behind the
            // port cannot be told.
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
        // The index is known but the table has no register there; the name shows the number, such
        // as "[1F]" after the file's name.
        entry.name = file.name + "[" + hex_digits(selected->second, 2) + "]";
    }

    const FamilyTable &table_;
    // Port pairs that share an index port share its selection too.
    std::map<uint32_t, uint32_t> index_;  // by index port
};

bool folds_into(const DecodedEntry &previous, const DecodedEntry &next)
{
    // Writes are never folded, so each one keeps its own entry.
    return !previous.record.is_event && previous.record.kind == AccessKind::read && previous.record == next.record &&
           previous.name == next.name;
}

}  // namespace

std::vector<DecodedEntry> decode_trace(const FamilyTable &table, const std::vector<TraceRecord> &records)
{
    Namer namer(table);
    std::vector<DecodedEntry> entries;
    for (const TraceRecord &record : records) {
        DecodedEntry entry;
        entry.record = record;
        if (!record.is_event)
            namer.name(entry);
        // Only the last entry is compared, so reads A A B A give three entries, and a folded entry
        // keeps its first read's record.
        if (!entries.empty() && folds_into(entries.back(), entry)) {
            ++entries.back().count;
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string operation_text(const TraceRecord &record)
{
    return (record.kind == AccessKind::write ? "W" : "R") + std::to_string(record.width);
}

std::string value_text(const TraceRecord &record)
{
    // Four bits to a digit: an 8-bit access shows two digits, a 32-bit one eight.
    return hex_digits(record.value, static_cast<int>(record.width / 4));
}

std::string entry_text(const DecodedEntry &entry)
{
    if (entry.record.is_event)
        return "! " + entry.record.event;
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

}  // namespace sorva::sim::decode
