/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The ordered access trace of a machine: one text line per register access,
//   W32 000420 40008B03      R8 6013D5 7F      W16 000E00 1234
// (operation and width, offset in the card's register aperture as 6
// upper-case hex digits, value as 8, 4 or 2 upper-case hex digits), and one
// line per event a card model reports, a "!" mark for what a real card
// would not accept and a "~" line for what it accepts but a reader should
// know of:
//   ! locked W8 6013D5 57
//   ~ load lock request withdrawn before it was granted
// An event raised while an access is being answered is written right after
// that access's line.
//
// Accesses are kept as small fixed-size records in chunks that never move,
// and turned into text only when asked for: a driver polling a dead card
// makes millions of them.  A run of identical consecutive reads (the same
// width, offset and value, nothing between them) is one record with a
// count; it prints as that many lines unless the format folds it.
//
// What a trace keeps is its owner's choice: everything in memory (a new
// trace), at most a number of records in memory (then one "~" line says
// the trace is full and nothing later is kept), nothing at all, or every
// line written to a stream as it comes, keeping none.  A long playback
// without a trace asked for so keeps its memory flat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sorva::sim {

enum class AccessKind { read, write };

// The trace line of one access.
std::string format_access(AccessKind kind, unsigned width, uint32_t offset, uint32_t value);

// How a trace prints.  fold_repeats writes a run of identical reads as its
// line once, followed by " x" and the count: "R32 000E40 80000040 x2000000".
struct TraceFormat {
    bool fold_repeats = false;
};

class Trace {
public:
    Trace() = default;
    // A stream being written ends with the pending line.
    ~Trace() { stop_streaming(); }
    Trace(const Trace &) = delete;
    Trace &operator=(const Trace &) = delete;

    // Each empties the trace and keeps from here on: every line in memory
    // (the default); at most max_records records in memory, where a run of
    // identical reads is one record and the "~" line of a full trace one
    // more; nothing; or every line written to out as it comes (a run of
    // reads once it ends), nothing in memory.  out must outlive the
    // streaming, which the next of these calls, clear or the trace's end
    // ends after writing the pending line.
    void keep_in_memory(size_t max_records = SIZE_MAX);
    void keep_nothing();
    void stream_to(std::ostream &out);
    // Writes the pending line of a stream out (a run of reads so far).
    void flush_stream();
    bool keeps_nothing() const { return keep_ == Keep::nothing; }

    // Events reported from here on are held back until end_access writes
    // the access line; the machine brackets every trapped access with these.
    void begin_access() { in_access_ = true; }
    void end_access(AccessKind kind, unsigned width, uint32_t offset, uint32_t value)
    {
        in_access_ = false;
        if (keep_ == Keep::nothing)
            return;
        // A poll reads one value again and again: its run grows in place.
        if (kind == AccessKind::read && last_ && last_->value == value && last_->offset == offset &&
            last_->width == width && !last_->write && last_->repeats != UINT32_MAX && held_events_.empty()) {
            ++last_->repeats;
            ++lines_;
            return;
        }
        add_access_record(kind, width, offset, value);
    }

    // A card model's report; text comes after the "! " marker.
    void event(std::string_view text);
    // A card model's note; text comes after the "~ " marker.
    void warning(std::string_view text);
    // The event and warning lines, in order.
    const std::vector<std::string> &events() const { return events_; }

    // Lines, a run of reads counting as many as it has reads.
    size_t size() const { return lines_; }
    std::string line(size_t index) const;
    std::vector<std::string> lines() const;
    // Every line followed by a line break.
    std::string text(TraceFormat format = {}) const;
    void write(std::ostream &out, TraceFormat format = {}) const;
    // Empties the trace; what it keeps stays as chosen (a stream's pending
    // line is written first and the stream goes on).
    void clear();

private:
    enum class Keep { memory, nothing, stream };

    // An access (width 8, 16 or 32) made `repeats` times in a row or, with
    // width 0, the event whose text is events_[value].
    struct Record {
        uint32_t offset;
        uint32_t value;
        uint32_t repeats;
        uint8_t width;
        bool write;
    };
    static_assert(sizeof(Record) == 16);
    // Two megabytes: a huge page where the kernel has them.
    static constexpr size_t chunk_bytes = size_t{2} << 20;
    static constexpr size_t records_per_chunk = chunk_bytes / sizeof(Record);
    struct FreeChunk {
        void operator()(Record *chunk) const { std::free(chunk); }
    };

    void stop_streaming();
    void reset();
    void report(std::string line);
    void add_access_record(AccessKind kind, unsigned width, uint32_t offset, uint32_t value);
    void append(const Record &record);
    // False once the bound of a memory trace is reached (the first time,
    // after storing the line that says so).
    bool has_room();
    void store(const Record &record);
    void append_event(std::string line);
    const Record &record(size_t index) const;
    void append_line(const Record &record, std::string &out) const;
    // Appends each line to out (a folded run once), handing out over to
    // flush whenever it has grown past a chunk of text, and at the end.
    template <typename Flush> void format(TraceFormat format, std::string &out, Flush flush) const;

    std::vector<std::unique_ptr<Record[], FreeChunk>> chunks_;
    Record *last_ = nullptr;  // the newest record, where a run of reads grows
    size_t records_ = 0;
    size_t lines_ = 0;
    std::vector<std::string> events_;
    std::vector<std::string> held_events_;
    bool in_access_ = false;
    Keep keep_ = Keep::memory;
    size_t max_records_ = SIZE_MAX;
    bool full_ = false;
    std::ostream *stream_ = nullptr;
    // The newest access of a stream, written when the next line comes.
    Record pending_{};
    bool has_pending_ = false;
};

}  // namespace sorva::sim
