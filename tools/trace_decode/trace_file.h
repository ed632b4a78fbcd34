/* SPDX-License-Identifier: LGPL-2.1-or-later */
// An access trace as written to a file (sim/trace.h describes its lines),
// read back into records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/trace.h"

namespace sorva::trace_decode {

// The access kinds of the trace lines the virtual machine writes.
using sim::AccessKind;

struct TraceRecord {
    size_t line = 0;  // in the file, from 1
    bool is_event = false;
    // An access:
    AccessKind kind = AccessKind::read;
    unsigned width = 32;
    uint32_t offset = 0;
    uint32_t value = 0;
    // An event: its mark, '!' (what a real card refuses) or '~' (a note),
    // and the text after the mark and its space.
    char mark = '!';
    std::string event;

    bool operator==(const TraceRecord &other) const;
};

struct ParsedTrace {
    std::vector<TraceRecord> records;
    std::string error;  // "line 12: ..." for the first line that is not a trace line
};

// One line of a trace file as a record; false when it is not a trace line.
bool parse_trace_line(const std::string &line, TraceRecord &record);
// The error text of parse_trace for a line that is not a trace line.
std::string not_a_trace_line(size_t number, const std::string &line);

// A whole trace held in memory (the text of Trace::text()).
ParsedTrace parse_trace_text(const std::string &text);

// The text as a message or a terminal shows it unharmed: control bytes, DEL
// and bytes beyond ASCII as \xNN, a backslash as \\ (and, with quotes,
// a double quote as \").
std::string shown_text(const std::string &text, bool in_quotes = false);

// The longest line a trace file may have; trace lines are far shorter.
constexpr size_t trace_line_max = 4096;

// A trace file read line by line in constant memory.  A read error, a line
// longer than trace_line_max or a line that is not a trace line ends the
// reading with a message that names the file (and the line).
class TraceFileReader {
public:
    explicit TraceFileReader(const std::string &path);
    ~TraceFileReader();
    TraceFileReader(const TraceFileReader &) = delete;
    TraceFileReader &operator=(const TraceFileReader &) = delete;

    enum class Result { record, end, bad_line, read_error };
    // The next record and its line as written; after anything but a
    // record, message() says why (empty at the end).
    Result next(TraceRecord &record, std::string &line);
    const std::string &message() const { return message_; }

private:
    bool fill();
    Result fail(Result why, std::string message);

    std::string path_;
    std::FILE *file_ = nullptr;
    std::vector<char> buffer_;
    size_t start_ = 0, end_ = 0;  // the unread bytes of buffer_
    uint64_t offset_ = 0;         // of buffer_[start_] in the file
    size_t number_ = 0;           // of the last line read
    Result failure_ = Result::record;  // what every later next() gives
    std::string message_;
};

}  // namespace sorva::trace_decode
