/*
 * Turns the text of an access trace back into records and stops at the first line that does not
 * parse. The first characters tell an event from an access; an access is then read left to right
 * with one cursor, which the helpers move only past what they accepted. On an error the records
 * before the bad line stay in the result.
 */
#include "sim/decode/trace_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace sorva::sim::decode {

namespace {

// digits_min to digits_max hex digits from at up to the next space or the
// end; at is left after them.
bool parse_hex(const std::string &line, size_t &at, size_t digits_min, size_t digits_max, uint32_t &value)
{
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end - at < digits_min || end - at > digits_max)
        return false;
    for (size_t i = at; i < end; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(line[i])))
            return false;
    // strtoul alone would also take a sign or an 0x prefix, hence the digit check above. Callers
    // allow at most 8 digits, so the value fits in 32 bits.
    value = static_cast<uint32_t>(std::strtoul(line.c_str() + at, nullptr, 16));
    at = end;
    return true;
}

bool skip_space(const std::string &line, size_t &at)
{
    if (at >= line.size() || line[at] != ' ')
        return false;
    ++at;
    return true;
}

}  // namespace

bool parse_trace_line(const std::string &line, TraceRecord &record)
{
    if (line.compare(0, 2, "! ") == 0 || line.compare(0, 2, "~ ") == 0) {
        record.is_event = true;
        record.mark = line[0];
        record.event = line.substr(2);
        return true;
    }
    if (line.size() < 2 || (line[0] != 'R' && line[0] != 'W'))
        return false;
    record.is_event = false;
    record.kind = line[0] == 'W' ? AccessKind::write : AccessKind::read;
    size_t at = 1;
    if (line.compare(1, 2, "8 ") == 0)
        record.width = 8;
    else if (line.compare(1, 3, "16 ") == 0)
        record.width = 16;
    else if (line.compare(1, 3, "32 ") == 0)
        record.width = 32;
    else
        return false;
    at += record.width == 8 ? 1 : 2;
    // The value has exactly 2, 4 or 8 digits: "R8 000058 1F" is offset 0x58, value 0x1F. Even a
    // trailing space fails the line.
    const size_t digits = record.width / 4;
    return skip_space(line, at) && parse_hex(line, at, 6, 8, record.offset) && skip_space(line, at) &&
           parse_hex(line, at, digits, digits, record.value) && at == line.size();
}

std::string not_a_trace_line(size_t number, const std::string &line)
{
    return "line " + std::to_string(number) + " is not a trace line: \"" + line + "\"";
}

// The line number is left out, so the same access at different places compares equal.
bool TraceRecord::operator==(const TraceRecord &other) const
{
    if (is_event != other.is_event)
        return false;
    if (is_event)
        return mark == other.mark && event == other.event;
    return kind == other.kind && width == other.width && offset == other.offset && value == other.value;
}

ParsedTrace parse_trace_text(const std::string &text)
{
    std::istringstream in(text);
    ParsedTrace parsed;
    std::string line;
    size_t number = 0;
    // A newline at the end adds no record, but an empty line in between is an error.
    while (std::getline(in, line)) {
        ++number;
        TraceRecord record;
        record.line = number;
        if (!parse_trace_line(line, record)) {
            parsed.error = not_a_trace_line(number, line);
            return parsed;
        }
        parsed.records.push_back(std::move(record));
    }
    return parsed;
}


}  // namespace sorva::sim::decode
