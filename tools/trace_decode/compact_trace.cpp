// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/trace_decode/compact_trace.h"

namespace sorva::trace_decode {

// A text's number is its index in texts_, taken before the text is appended: the first is 0, the
// next new one 1, and a repeat gets its earlier number. Nothing is removed, so numbers stay valid
// as the pool grows.
uint32_t TextPool::number_of(const std::string &text)
{
    const auto found = numbers_.find(text);
    if (found != numbers_.end())
        return found->second;
    const auto number = static_cast<uint32_t>(texts_.size());
    texts_.push_back(text);
    numbers_.emplace(text, number);
    return number;
}

// Texts are compared by number, so both entries must come from the same pool. Line and offset are
// left out: entries from different places in their traces can be equal, and a register is told by
// its info and name.
bool CompactEntry::operator==(const CompactEntry &other) const
{
    if (is_event || other.is_event)
        return is_event == other.is_event && mark == other.mark && text == other.text;
    return is_write == other.is_write && width == other.width && value == other.value && count == other.count &&
           info == other.info && text == other.text;
}

CompactEntry compact_entry(const DecodedEntry &entry, TextPool &pool)
{
    const TraceRecord &r = entry.record;
    CompactEntry out;
    out.line = r.line;
    out.offset = r.offset;
    out.value = r.value;
    out.count = entry.count;
    // One number serves both kinds of entry; is_event tells expanded_entry which text to restore.
    out.text = pool.number_of(r.is_event ? r.event : entry.name);
    out.width = static_cast<uint8_t>(r.width);
    out.is_event = r.is_event;
    out.is_write = r.kind == AccessKind::write;
    out.mark = r.mark;
    out.info = entry.info;
    return out;
}

// Needs the pool that compact_entry filled, since the text number means nothing in another one.
// Only the event text or the register name is restored; the other keeps its default.
DecodedEntry expanded_entry(const CompactEntry &entry, const TextPool &pool)
{
    DecodedEntry out;
    TraceRecord &r = out.record;
    r.line = static_cast<size_t>(entry.line);
    r.is_event = entry.is_event;
    r.kind = entry.is_write ? AccessKind::write : AccessKind::read;
    r.width = entry.width;
    r.offset = entry.offset;
    r.value = entry.value;
    r.mark = entry.mark;
    if (entry.is_event)
        r.event = pool.text(entry.text);
    else
        out.name = pool.text(entry.text);
    out.count = static_cast<size_t>(entry.count);
    out.info = entry.info;
    return out;
}

}  // namespace sorva::trace_decode
