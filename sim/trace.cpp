#include "sim/trace.h"

namespace sorva::sim {

namespace {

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

void Trace::begin_access()
{
    in_access_ = true;
}

void Trace::end_access(AccessKind kind, unsigned width, uint32_t offset, uint32_t value)
{
    entries_.push_back({offset, value, static_cast<uint8_t>(width), kind == AccessKind::write});
    for (std::string &held : held_events_) {
        entries_.push_back({0, static_cast<uint32_t>(events_.size()), 0, false});
        events_.push_back(std::move(held));
    }
    held_events_.clear();
    in_access_ = false;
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
    if (in_access_) {
        held_events_.push_back(std::move(line));
        return;
    }
    entries_.push_back({0, static_cast<uint32_t>(events_.size()), 0, false});
    events_.push_back(std::move(line));
}

void Trace::append_line(const Entry &entry, std::string &out) const
{
    if (entry.width == 0)
        out += events_[entry.value];
    else
        append_access(out, entry.write, entry.width, entry.offset, entry.value);
}

std::string Trace::line(size_t index) const
{
    std::string out;
    append_line(entries_.at(index), out);
    return out;
}

std::vector<std::string> Trace::lines() const
{
    std::vector<std::string> all;
    all.reserve(entries_.size());
    for (const Entry &entry : entries_) {
        all.emplace_back();
        append_line(entry, all.back());
    }
    return all;
}

std::string Trace::text() const
{
    std::string out;
    out.reserve(entries_.size() * 20);
    for (const Entry &entry : entries_) {
        append_line(entry, out);
        out += '\n';
    }
    return out;
}

void Trace::write(std::ostream &out) const
{
    std::string chunk;
    for (const Entry &entry : entries_) {
        append_line(entry, chunk);
        chunk += '\n';
        if (chunk.size() >= 1 << 16) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk;
}

void Trace::clear()
{
    entries_.clear();
    events_.clear();
    held_events_.clear();
}

}  // namespace sorva::sim
