#include "sim/trace.h"

#include <cstdio>
#include <iterator>

namespace sorva::sim {

std::string format_access(AccessKind kind, unsigned width, uint32_t offset, uint32_t value)
{
    const int digits = width == 8 ? 2 : width == 16 ? 4 : 8;
    char line[48];
    std::snprintf(line, sizeof line, "%c%u %06X %0*X", kind == AccessKind::read ? 'R' : 'W',
                  width, offset, digits, value);
    return line;
}

void Trace::begin_access()
{
    in_access_ = true;
}

void Trace::end_access(AccessKind kind, unsigned width, uint32_t offset, uint32_t value)
{
    lines_.push_back(format_access(kind, width, offset, value));
    lines_.insert(lines_.end(), std::make_move_iterator(held_events_.begin()),
                  std::make_move_iterator(held_events_.end()));
    held_events_.clear();
    in_access_ = false;
}

void Trace::event(std::string_view text)
{
    std::string line = "! ";
    line += text;
    (in_access_ ? held_events_ : lines_).push_back(std::move(line));
}

std::string Trace::text() const
{
    std::string text;
    for (const std::string &line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

void Trace::clear()
{
    lines_.clear();
    held_events_.clear();
}

}  // namespace sorva::sim
