// An access trace as written to a file (sim/trace.h describes its lines),
// read back into records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/trace.h"

namespace sorva::sim::decode {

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

}  // namespace sorva::sim::decode
