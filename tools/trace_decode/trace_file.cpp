// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/trace_decode/trace_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace sorva::trace_decode {

namespace {

// digits_min to digits_max hex digits from at up to the next space or the
// end; at is left after them.
bool parse_hex(const std::string &line, size_t &at, size_t digits_min, size_t digits_max, uint32_t &value)
{
    // Without a further space, find gives npos and the line's size is taken instead.
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end - at < digits_min || end - at > digits_max)
        return false;
    // Each character is checked first because strtoul would also accept a sign, leading blanks or
    // a 0x prefix. With at most 8 digits, as the callers ask, the value fits 32 bits.
    for (size_t i = at; i < end; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(line[i])))
            return false;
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
    // Comparing a prefix is fine on a line shorter than two characters, even an empty one: it is
    // just unequal. A mark and a space with nothing after them is an event with empty text.
    if (line.compare(0, 2, "! ") == 0 || line.compare(0, 2, "~ ") == 0) {
        record.is_event = true;
        record.mark = line[0];
        record.event = line.substr(2);
        return true;
    }
    if (line.size() < 2 || (line[0] != 'R' && line[0] != 'W'))
        return false;
    // Fields are filled in as they are read, so after a false result the record may be partly
    // changed.
    record.is_event = false;
    record.kind = line[0] == 'W' ? AccessKind::write : AccessKind::read;
    size_t at = 1;
    // The space is part of the comparison, so "R80 ..." is not taken for a width of 8.
    if (line.compare(1, 2, "8 ") == 0)
        record.width = 8;
    else if (line.compare(1, 3, "16 ") == 0)
        record.width = 16;
    else if (line.compare(1, 3, "32 ") == 0)
        record.width = 32;
    else
        return false;
    // This leaves at on the space after the width, where skip_space expects it.
    at += record.width == 8 ? 1 : 2;
    const size_t digits = record.width / 4;
    // The value needs exactly the digits of its width, as in "W32 000288 00000040", and nothing
    // may follow it, not even a carriage return.
    return skip_space(line, at) && parse_hex(line, at, 6, 8, record.offset) && skip_space(line, at) &&
           parse_hex(line, at, digits, digits, record.value) && at == line.size();
}

std::string not_a_trace_line(size_t number, const std::string &line)
{
    return "line " + std::to_string(number) + " is not a trace line: \"" + shown_text(line, true) + "\"";
}

std::string shown_text(const std::string &text, bool in_quotes)
{
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is doubled so that a literal \x1b in the text can be told from an escaped
        // byte 0x1B.
        if (byte == '\\' || (in_quotes && byte == '"')) {
            shown += '\\';
            shown += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        }
    }
    return shown;
}

// The line number takes no part, so equal accesses at different lines compare equal. Only the
// fields of the record's own kind count.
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
    while (std::getline(in, line)) {
        ++number;
        TraceRecord record;
        record.line = number;
        // Reading stops at the first bad line, but the records before it stay in the result.
        if (!parse_trace_line(line, record)) {
            parsed.error = not_a_trace_line(number, line);
            return parsed;
        }
        parsed.records.push_back(std::move(record));
    }
    return parsed;
}

// The size is twice the longest line plus 2, that is 8194 bytes. At most 4096 unread bytes are
// kept when fill runs, so there is always room to read more.
TraceFileReader::TraceFileReader(const std::string &path) : path_(path), buffer_(2 * trace_line_max + 2)
{
    file_ = std::fopen(path.c_str(), "rb");
    // The constructor only records the failure; the first next() returns it.
    if (!file_)
        fail(Result::read_error, "cannot read " + path + ": " + std::strerror(errno));
}

TraceFileReader::~TraceFileReader()
{
    if (file_)
        std::fclose(file_);
}

// Storing the result makes the failure permanent, and returning it lets next() report and leave in
// one statement.
TraceFileReader::Result TraceFileReader::fail(Result why, std::string message)
{
    failure_ = why;
    message_ = std::move(message);
    return why;
}

// Moves the unread bytes to the front and reads more after them: false at
// the end of the file and after a read error (then failure_ is set).
bool TraceFileReader::fill()
{
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
    // Clearing errno keeps an older error out of the message; if the read sets none, EIO is used.
    errno = 0;
    const size_t n = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    end_ += n;
    if (n == 0 && std::ferror(file_))
        fail(Result::read_error, "cannot read " + path_ + ": " + std::strerror(errno ? errno : EIO));
    return n > 0;
}

TraceFileReader::Result TraceFileReader::next(TraceRecord &record, std::string &line)
{
    // This also keeps a file that could not be opened from being read through a null pointer.
    if (failure_ != Result::record)
        return failure_;
    // The count is relative to start_, so it stays right when fill moves the bytes, and a long
    // line isn't searched again from its beginning.
    size_t scanned = 0;  // bytes after start_ known to hold no line end
    const char *newline = nullptr;
    for (;;) {
        newline = static_cast<const char *>(std::memchr(buffer_.data() + start_ + scanned, '\n', end_ - start_ - scanned));
        scanned = newline ? static_cast<size_t>(newline - (buffer_.data() + start_)) : end_ - start_;
        // The check comes before more is read, so an endless line can't fill the buffer. A line of
        // exactly 4096 bytes passes; 4097 bytes fail even with no line end in sight.
        if (scanned > trace_line_max)
            return fail(Result::bad_line, path_ + ": line " + std::to_string(number_ + 1) + " (at byte " +
                                              std::to_string(offset_) + ") is longer than " +
                                              std::to_string(trace_line_max) + " bytes");
        if (newline)
            break;
        if (!fill()) {
            if (failure_ != Result::record)
                return failure_;
            // Nothing is left after the last line end, so a file that ends in one yields no extra
            // empty line. The end is not stored as a failure.
            if (end_ == start_)
                return Result::end;
            break;  // a last line without its line end is a line
        }
    }
    line.assign(buffer_.data() + start_, scanned);
    // The line end is consumed but not part of the line; counting it keeps offset_ at the first
    // byte of the next line.
    const size_t taken = newline ? scanned + 1 : scanned;
    start_ += taken;
    offset_ += taken;
    ++number_;
    // Parsing sets only the fields of one kind, so a record reused by the caller would otherwise
    // keep an old event's text.
    record = TraceRecord();
    record.line = number_;
    if (!parse_trace_line(line, record))
        return fail(Result::bad_line, path_ + ": " + not_a_trace_line(number_, line));
    return Result::record;
}

}  // namespace sorva::trace_decode
