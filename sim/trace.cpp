// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/trace.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace sorva::sim {

namespace {

// Keeps register accesses and events as records in memory, or streams them as lines, and formats
// text on demand. An access arrives through end_access, which either lengthens the run at last_ or
// adds a record followed by the events held back meanwhile. In memory a record passes has_room and
// then store; when streaming, the newest access waits in pending_ until the next line, a flush or
// the end of streaming writes it. last_ must point at the newest record or be null, or a read
// would be counted in the wrong run.
void append_hex(std::string &out, uint32_t value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

void append_access(std::string &out, bool write, unsigned width, uint32_t offset, uint32_t value)
{
    out += write ? 'W' : 'R';
    out += width == 8 ? "8" : width == 16 ? "16" : "32";
    out += ' ';
    // At least six digits, as many as an offset beyond them needs.
    int digits = 6;
    // Offset 0x1234567 gets 7 digits: shifted by 24 bits it leaves 1, by 28 nothing. The bound of
    // 8 also keeps the shift below the 32 bits of the value.
    while (digits < 8 && (offset >> (4 * digits)) != 0)
        ++digits;
    append_hex(out, offset, digits);
    out += ' ';
    append_hex(out, value, width == 8 ? 2 : width == 16 ? 4 : 8);
}

}  // namespace

std::string format_access(AccessKind kind, unsigned width, uint32_t offset, uint32_t value)
{
    std::string line;
    append_access(line, kind == AccessKind::write, width, offset, value);
    return line;
}

void Trace::keep_in_memory(size_t max_records)
{
    // Must come before reset, which would discard the pending line unwritten.
    stop_streaming();
    reset();
    keep_ = Keep::memory;
    max_records_ = max_records;
}

void Trace::keep_nothing()
{
    stop_streaming();
    reset();
    keep_ = Keep::nothing;
}

void Trace::stream_to(std::ostream &out)
{
    stop_streaming();
    reset();
    keep_ = Keep::stream;
    stream_ = &out;
}

void Trace::flush_stream()
{
    if (keep_ != Keep::stream || !has_pending_)
        return;
    std::string line;
    append_line(pending_, line);
    line += '\n';
    for (uint32_t n = 0; n < pending_.repeats; ++n)
        *stream_ << line;
    has_pending_ = false;
    // The run has been written, so another identical read must start a new record; counted into
    // the old one it would never be printed.
    last_ = nullptr;
}

void Trace::stop_streaming()
{
    if (keep_ != Keep::stream)
        return;
    // Needs keep_ and stream_ as they are, so both change only afterwards.
    flush_stream();
    stream_->flush();
    stream_ = nullptr;
    keep_ = Keep::memory;
}

void Trace::add_access_record(AccessKind kind, unsigned width, uint32_t offset, uint32_t value)
{
    append({offset, value, 1, static_cast<uint8_t>(width), kind == AccessKind::write});
    for (std::string &held : held_events_)
        append_event(std::move(held));
    held_events_.clear();
}

void Trace::event(std::string_view text)
{
    report("! " + std::string(text));
}

void Trace::warning(std::string_view text)
{
    report("~ " + std::string(text));
}

void Trace::report(std::string line)
{
    if (keep_ == Keep::nothing)
        return;
    if (in_access_)
        held_events_.push_back(std::move(line));
    else
        append_event(std::move(line));
}

void Trace::append(const Record &record)
{
    if (keep_ == Keep::stream) {
        flush_stream();
        pending_ = record;
        has_pending_ = true;
        // Lets end_access lengthen the waiting run just as it does a stored one.
        last_ = &pending_;
        lines_ += record.repeats;
        return;
    }
    if (has_room())
        store(record);
}

bool Trace::has_room()
{
    if (full_)
        return false;
    // A run already at the bound can still grow, as that adds no record; the next new record is
    // what fills the trace.
    if (records_ < max_records_)
        return true;
    // One line past the bound says where the trace ends.
    full_ = true;
    // This record goes straight to store, past the bound: with a maximum of 2, the trace ends up
    // holding 3.
    events_.push_back("~ trace full: " + std::to_string(max_records_) + " records kept, later ones not");
    store({0, static_cast<uint32_t>(events_.size() - 1), 1, 0, false});
    last_ = nullptr;
    return false;
}

void Trace::store(const Record &record)
{
    // A chunk holds 2 MiB / 16 bytes = 131072 records, so record 131072 opens the second. After a
    // reset the kept first chunk makes this false, and it is filled again.
    if (records_ == chunks_.size() * records_per_chunk) {
        void *chunk = std::aligned_alloc(chunk_bytes, chunk_bytes);
        if (!chunk)
            throw std::bad_alloc();
        // A long trace fills its chunks at once: one fault for each rather
        // than one for every page.
        madvise(chunk, chunk_bytes, MADV_HUGEPAGE);
        chunks_.emplace_back(static_cast<Record *>(chunk));
    }
    // Growing chunks_ moves only the pointers, not the records, so last_ stays valid.
    last_ = &chunks_[records_ / records_per_chunk][records_ % records_per_chunk];
    *last_ = record;
    ++records_;
    lines_ += record.repeats;
}

void Trace::append_event(std::string line)
{
    if (keep_ == Keep::stream) {
        // The waiting access came first, so its line has to go out before the event's.
        flush_stream();
        *stream_ << line << '\n';
        ++lines_;
        return;
    }
    if (!has_room())
        return;
    // Width 0 equals no access's width, so an event also ends a run of reads.
    store({0, static_cast<uint32_t>(events_.size()), 1, 0, false});
    events_.push_back(std::move(line));
}

const Trace::Record &Trace::record(size_t index) const
{
    return chunks_[index / records_per_chunk][index % records_per_chunk];
}

void Trace::append_line(const Record &record, std::string &out) const
{
    if (record.width == 0)
        out += events_[record.value];
    else
        append_access(out, record.write, record.width, record.offset, record.value);
}

template <typename Flush> void Trace::format(TraceFormat format, std::string &out, Flush flush) const
{
    constexpr size_t flush_at = 1 << 16;
    std::string line;
    for (size_t i = 0; i < records_; ++i) {
        const Record &r = record(i);
        line.clear();
        append_line(r, line);
        if (format.fold_repeats && r.repeats > 1)
            line += " x" + std::to_string(r.repeats);
        line += '\n';
        const uint32_t copies = format.fold_repeats ? 1 : r.repeats;
        // A run of 3 comes out as three equal lines, or folded as one ending in " x3".
        for (uint32_t n = 0; n < copies; ++n) {
            out += line;
            if (out.size() >= flush_at)
                flush(out);
        }
    }
    flush(out);
}

std::string Trace::line(size_t index) const
{
    if (index >= lines_)
        throw std::out_of_range("no trace line " + std::to_string(index));
    size_t i = 0;
    // Walks the runs: with counts 1, 3, 1, index 2 becomes 1 after the first record and falls in
    // the second.
    while (index >= record(i).repeats)
        index -= record(i++).repeats;
    std::string out;
    append_line(record(i), out);
    return out;
}

std::vector<std::string> Trace::lines() const
{
    std::vector<std::string> all;
    all.reserve(lines_);
    for (size_t i = 0; i < records_; ++i) {
        const Record &r = record(i);
        std::string line;
        append_line(r, line);
        all.insert(all.end(), r.repeats, line);
    }
    return all;
}

std::string Trace::text(TraceFormat format) const
{
    std::string out;
    // A 32-bit access with a six-digit offset takes 19 characters and a line break; for other
    // lines this is an estimate.
    out.reserve((format.fold_repeats ? records_ : lines_) * 20);
    // The flush does nothing, so the whole text gathers in out; write empties its chunk each time
    // instead.
    this->format(format, out, [](const std::string &) {});
    return out;
}

void Trace::write(std::ostream &out, TraceFormat format) const
{
    std::string chunk;
    this->format(format, chunk, [&](std::string &text) {
        out << text;
        text.clear();
    });
}

void Trace::clear()
{
    if (keep_ == Keep::stream) {
        flush_stream();
        held_events_.clear();
        return;
    }
    reset();
}

void Trace::reset()
{
    // The first chunk stays for the next records: no fresh pages for a
    // trace cleared between short sessions.
    if (chunks_.size() > 1)
        chunks_.resize(1);
    records_ = 0;
    lines_ = 0;
    last_ = nullptr;
    events_.clear();
    held_events_.clear();
    full_ = false;
    has_pending_ = false;
}

}  // namespace sorva::sim
