#include "sim/decode/trace_file.h"

#include <cctype>
#include <sstream>

namespace sorva::sim::decode {

namespace {

bool parse_hex(const std::string &text, size_t digits_min, size_t digits_max, uint32_t &value)
{
    if (text.size() < digits_min || text.size() > digits_max)
        return false;
    value = 0;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        value = value << 4 | static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                           : std::toupper(c) - 'A' + 10);
    }
    return true;
}

// "W32 000420 40008B03": false when the line is not one.
bool parse_access(const std::string &line, TraceRecord &record)
{
    std::istringstream words(line);
    std::string operation, offset, value, extra;
    if (!(words >> operation >> offset >> value) || (words >> extra) || operation.size() < 2)
        return false;
    if (operation[0] != 'R' && operation[0] != 'W')
        return false;
    record.kind = operation[0] == 'W' ? AccessKind::write : AccessKind::read;
    const std::string width = operation.substr(1);
    if (width != "8" && width != "16" && width != "32")
        return false;
    record.width = static_cast<unsigned>(std::stoul(width));
    const size_t digits = record.width / 4;
    return parse_hex(offset, 6, 8, record.offset) && parse_hex(value, digits, digits, record.value);
}

}  // namespace

bool TraceRecord::operator==(const TraceRecord &other) const
{
    if (is_event != other.is_event)
        return false;
    if (is_event)
        return event == other.event;
    return kind == other.kind && width == other.width && offset == other.offset && value == other.value;
}

ParsedTrace parse_trace(std::istream &in)
{
    ParsedTrace parsed;
    std::string line;
    size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        TraceRecord record;
        record.line = number;
        if (line.compare(0, 2, "! ") == 0) {
            record.is_event = true;
            record.event = line.substr(2);
        } else if (!parse_access(line, record)) {
            parsed.error = "line " + std::to_string(number) + " is not a trace line: \"" + line + "\"";
            return parsed;
        }
        parsed.records.push_back(std::move(record));
    }
    return parsed;
}

ParsedTrace parse_trace_text(const std::string &text)
{
    std::istringstream in(text);
    return parse_trace(in);
}

}  // namespace sorva::sim::decode
