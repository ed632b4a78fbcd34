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
// Accesses are kept as small records and turned into text only when asked
// for: a driver polling a dead card makes millions of them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sorva::sim {

enum class AccessKind { read, write };

// The trace line of one access.
std::string format_access(AccessKind kind, unsigned width, uint32_t offset, uint32_t value);

class Trace {
public:
    // Events reported from here on are held back until end_access writes
    // the access line; the machine brackets every trapped access with these.
    void begin_access();
    void end_access(AccessKind kind, unsigned width, uint32_t offset, uint32_t value);

    // A card model's report; text comes after the "! " marker.
    void event(std::string_view text);
    // A card model's note; text comes after the "~ " marker.
    void warning(std::string_view text);
    // The event and warning lines, in order.
    const std::vector<std::string> &events() const { return events_; }

    size_t size() const { return entries_.size(); }
    std::string line(size_t index) const;
    std::vector<std::string> lines() const;
    // Every line followed by a line break.
    std::string text() const;
    void write(std::ostream &out) const;
    void clear();

private:
    // An access (width 8, 16 or 32) or, with width 0, the event whose text
    // is events_[value].
    struct Entry {
        uint32_t offset;
        uint32_t value;
        uint8_t width;
        bool write;
    };

    void append_line(const Entry &entry, std::string &out) const;
    void report(std::string line);

    std::vector<Entry> entries_;
    std::vector<std::string> events_;
    std::vector<std::string> held_events_;
    bool in_access_ = false;
};

}  // namespace sorva::sim
