// SPDX-License-Identifier: LGPL-2.1-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/trace.h"

namespace sorva::sim {
namespace {

// One 32-bit access as the card records it, with an event raised inside.
void access(Trace &trace, AccessKind kind, uint32_t offset, uint32_t value, const char *event = nullptr)
{
    // The event is raised between begin and end, so the trace holds it back and prints it after
    // the line of this access.
    trace.begin_access();
    if (event)
        trace.event(event);
    trace.end_access(kind, 32, offset, value);
}

TEST(TraceFormat, WritesOperationWidthOffsetAndValueInUpperCaseHex)
{
    struct Case {
        AccessKind kind;
        unsigned width;
        uint32_t offset, value;
        const char *line;
    };
    // Offsets are padded to six digits and values to a quarter of the width in bits: 8 bits give 2
    // digits, 16 give 4 and 32 give 8, so a 32-bit zero prints as 00000000.
    const Case cases[] = {
        {AccessKind::write, 32, 0x000420, 0x40008B03, "W32 000420 40008B03"},
        {AccessKind::read, 8, 0x6013D5, 0x7F, "R8 6013D5 7F"},
        {AccessKind::read, 32, 0x00000C, 0x0, "R32 00000C 00000000"},
        {AccessKind::write, 8, 0x0C03C4, 0x06, "W8 0C03C4 06"},
        {AccessKind::write, 16, 0x008B00, 0xabcd, "W16 008B00 ABCD"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(format_access(c.kind, c.width, c.offset, c.value), c.line);
}

TEST(Trace, PutsAnAccessEventRightAfterTheAccess)
{
    Trace trace;
    trace.event("power on");
    trace.begin_access();
    // Raised before end_access has supplied the offset and value, yet it must come out below the
    // access line.
    trace.event("locked R8 6013D5 7F");
    trace.end_access(AccessKind::read, 8, 0x6013D5, 0x7F);
    trace.begin_access();
    trace.end_access(AccessKind::write, 32, 0x000420, 0x40008B03);
    EXPECT_EQ(trace.text(),
              "! power on\n"
              "R8 6013D5 7F\n"
              "! locked R8 6013D5 7F\n"
              "W32 000420 40008B03\n");
    EXPECT_EQ(trace.lines().size(), 4u);
    // events() picks out just the event lines, in order and with their "! " prefix; the two access
    // lines are left out.
    EXPECT_EQ(trace.events(), (std::vector<std::string>{"! power on", "! locked R8 6013D5 7F"}));
    trace.clear();
    EXPECT_TRUE(trace.events().empty());
}

TEST(Trace, ClearsToEmpty)
{
    Trace trace;
    trace.begin_access();
    trace.end_access(AccessKind::write, 8, 1, 2);
    trace.clear();
    EXPECT_EQ(trace.text(), "");
    // An event raised after clearing must become the first line, with nothing left over from the
    // earlier access.
    trace.event("after");
    EXPECT_EQ(trace.text(), "! after\n");
}

// Polls of one register: each run of identical reads prints as its reads,
// or folded as one line with its count; a write, another value or an event
// ends a run.
TEST(Trace, KeepsARunOfIdenticalReadsAsItsLines)
{
    Trace trace;
    for (int i = 0; i < 3; ++i)
        access(trace, AccessKind::read, 0x0E40, 0x80000040);
    // Same register and value as the three reads before, but its event keeps it out of their run,
    // and the read after it has to start afresh.
    access(trace, AccessKind::read, 0x0E40, 0x80000040, "hung");
    access(trace, AccessKind::read, 0x0E40, 0x80000040);
    access(trace, AccessKind::write, 0x0E40, 0);
    access(trace, AccessKind::write, 0x0E40, 0);
    access(trace, AccessKind::read, 0x0E40, 0);
    access(trace, AccessKind::read, 0x0E44, 0);
    access(trace, AccessKind::read, 0x0E44, 0);
    // Size counts unfolded lines: 3 reads, the read with its event (2), 1 read, 2 writes, 1 read
    // of 0 and 2 reads of the next register make 11.
    EXPECT_EQ(trace.size(), 11u);
    EXPECT_EQ(trace.text(),
              "R32 000E40 80000040\nR32 000E40 80000040\nR32 000E40 80000040\n"
              "R32 000E40 80000040\n! hung\nR32 000E40 80000040\n"
              "W32 000E40 00000000\nW32 000E40 00000000\nR32 000E40 00000000\n"
              "R32 000E44 00000000\nR32 000E44 00000000\n");
    // Folding touches reads alone. The three polls become "x3", while the two identical writes
    // stay on separate lines and a run of one gets no count.
    EXPECT_EQ(trace.text(TraceFormat{true}),
              "R32 000E40 80000040 x3\nR32 000E40 80000040\n! hung\nR32 000E40 80000040\n"
              "W32 000E40 00000000\nW32 000E40 00000000\nR32 000E40 00000000\nR32 000E44 00000000 x2\n");
    // Indexes address the unfolded lines even inside a run: 2 is the third read of the first run,
    // 4 the event and 10 the last line, so 11 is out of range.
    EXPECT_EQ(trace.line(2), "R32 000E40 80000040");
    EXPECT_EQ(trace.line(4), "! hung");
    EXPECT_EQ(trace.line(10), "R32 000E44 00000000");
    EXPECT_THROW(trace.line(11), std::out_of_range);
    std::ostringstream folded;
    trace.write(folded, TraceFormat{true});
    EXPECT_EQ(folded.str(), trace.text(TraceFormat{true}));
}

// More records than one chunk holds, written in pieces, read back in order.
TEST(Trace, KeepsRecordsPastAChunkInOrder)
{
    Trace trace;
    std::string expected;
    for (uint32_t i = 0; i < 10000; ++i) {
        trace.begin_access();
        // The value changes with each write and writes do not fold, so a lost or swapped record
        // would show in the text.
        trace.end_access(AccessKind::write, 32, 0x420, i);
        expected += format_access(AccessKind::write, 32, 0x420, i) + "\n";
    }
    EXPECT_EQ(trace.size(), 10000u);
    // 9999 is 0x270F, the value of the last write.
    EXPECT_EQ(trace.line(9999), "W32 000420 0000270F");
    std::ostringstream written;
    trace.write(written);
    EXPECT_EQ(written.str(), expected);
    EXPECT_EQ(trace.text(), expected);
    trace.clear();
    EXPECT_EQ(trace.size(), 0u);
    trace.event("again");
    EXPECT_EQ(trace.lines(), std::vector<std::string>{"! again"});
}

// The accesses of KeepsARunOfIdenticalReadsAsItsLines's poll and an event
// outside an access, for the keeping tests below.
void poll_with_events(Trace &trace)
{
    // A warning prints with "~ " where an event has "! ", and events() is expected to pick up
    // neither once the trace streams or keeps nothing.
    trace.warning("power on");
    for (int i = 0; i < 3; ++i)
        access(trace, AccessKind::read, 0x0E40, 0x80000040);
    access(trace, AccessKind::read, 0x0E40, 0x80000040, "hung");
    access(trace, AccessKind::write, 0x0E40, 0);
    access(trace, AccessKind::read, 0x0E44, 0);
    access(trace, AccessKind::read, 0x0E44, 0);
}

const char *const poll_text =
    "~ power on\n"
    "R32 000E40 80000040\nR32 000E40 80000040\nR32 000E40 80000040\n"
    "R32 000E40 80000040\n! hung\n"
    "W32 000E40 00000000\nR32 000E44 00000000\nR32 000E44 00000000\n";

TEST(TraceKeeping, AStreamGetsEveryLineAsItComesAndNothingStaysInMemory)
{
    Trace trace;
    trace.event("before the stream");
    std::ostringstream out;
    // Switching to a stream drops what memory held: "before the stream" shows up neither in the
    // stream nor in text().
    trace.stream_to(out);
    poll_with_events(trace);
    // The run of reads at the end is written when it ends.
    EXPECT_EQ(out.str(), std::string(poll_text).substr(0, std::string(poll_text).size() - 40));
    // Flushing ends the pending run, so both of its reads reach the stream.
    trace.flush_stream();
    EXPECT_EQ(out.str(), poll_text);
    EXPECT_EQ(trace.text(), "");
    EXPECT_TRUE(trace.events().empty());

    // Clearing writes nothing twice; the stream goes on.
    trace.clear();
    trace.begin_access();
    trace.end_access(AccessKind::read, 8, 0x6013D5, 0x7F);
    // The 8-bit read is still pending here. Leaving the stream must write it out first, while the
    // write that follows is recorded nowhere.
    trace.keep_nothing();
    trace.begin_access();
    trace.end_access(AccessKind::write, 8, 0x6013D4, 0x01);
    EXPECT_EQ(out.str(), std::string(poll_text) + "R8 6013D5 7F\n");
}

TEST(TraceKeeping, AStreamEndsWithItsPendingLineWhenTheTraceGoes)
{
    std::ostringstream out;
    {
        // The trace lives in an inner scope and the stream outside it, because the trace's
        // destructor still writes the last run of reads to the stream.
        Trace trace;
        trace.stream_to(out);
        poll_with_events(trace);
    }
    EXPECT_EQ(out.str(), poll_text);
}

TEST(TraceKeeping, KeepingNothingRecordsNoAccessAndNoEvent)
{
    Trace trace;
    trace.event("before");
    // Turning recording off also discards the "before" event already held, so the size falls to 0
    // at once.
    trace.keep_nothing();
    EXPECT_TRUE(trace.keeps_nothing());
    EXPECT_EQ(trace.size(), 0u);
    poll_with_events(trace);
    EXPECT_EQ(trace.size(), 0u);
    EXPECT_EQ(trace.text(), "");
    EXPECT_TRUE(trace.events().empty());
    // Recording resumes empty: the poll made while nothing was kept must not appear in the text
    // below.
    trace.keep_in_memory();
    EXPECT_FALSE(trace.keeps_nothing());
    poll_with_events(trace);
    EXPECT_EQ(trace.text(), poll_text);
}

// A bound in records: the poll is 6 records (a warning, a run of three
// reads, a read with its event, the event, a write, a run of two), twice 12.
TEST(TraceKeeping, ABoundedTraceEndsWithALineSayingItIsFull)
{
    struct Case {
        size_t max_records;
        std::string text;
    };
    const std::string first_reads = "~ power on\nR32 000E40 80000040\nR32 000E40 80000040\nR32 000E40 80000040\n";
    // A run takes one record however many reads it holds. Bound 8 therefore fits the first poll
    // (6), the second warning and its run of three reads. Bound 3 ends at the read that raised
    // "hung", whose event is already too much. Bound 12 is met exactly, so no line about a full
    // trace appears.
    const Case cases[] = {
        {12, std::string(poll_text) + poll_text},
        {8, poll_text + first_reads + "~ trace full: 8 records kept, later ones not\n"},
        {3, first_reads + "R32 000E40 80000040\n~ trace full: 3 records kept, later ones not\n"},
        {1, "~ power on\n~ trace full: 1 records kept, later ones not\n"},
        {0, "~ trace full: 0 records kept, later ones not\n"},
    };
    for (const Case &c : cases) {
        Trace trace;
        trace.keep_in_memory(c.max_records);
        poll_with_events(trace);
        poll_with_events(trace);
        EXPECT_EQ(trace.text(), c.text) << c.max_records;
        // Cleared, it keeps up to its bound again.
        trace.clear();
        // The same two polls must give the same text, which shows that clearing resets the count
        // and the full notice but leaves the bound in place.
        poll_with_events(trace);
        poll_with_events(trace);
        EXPECT_EQ(trace.text(), c.text) << c.max_records << " after clear";
    }
}

}  // namespace
}  // namespace sorva::sim

namespace {

TEST(TraceText, LinesAreFormattedWhenAskedFor)
{
    sorva::sim::Trace trace;
    using sorva::sim::AccessKind;
    trace.begin_access();
    trace.event("locked W8 6013D5 57");
    trace.end_access(AccessKind::write, 8, 0x6013D5, 0x57);
    trace.begin_access();
    // Six digits are a minimum for the offset: 0x1234567 prints all seven.
    trace.end_access(AccessKind::read, 16, 0x1234567, 0xBEEF);
    // Raised outside any access, so it becomes a line of its own at once instead of waiting for an
    // end_access.
    trace.event("overlay outside video memory");
    const std::vector<std::string> expected = {"W8 6013D5 57", "! locked W8 6013D5 57", "R16 1234567 BEEF",
                                               "! overlay outside video memory"};
    EXPECT_EQ(trace.lines(), expected);
    EXPECT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace.line(2), "R16 1234567 BEEF");
    std::ostringstream written;
    trace.write(written);
    EXPECT_EQ(written.str(), trace.text());
    EXPECT_EQ(trace.text(), "W8 6013D5 57\n! locked W8 6013D5 57\nR16 1234567 BEEF\n! overlay outside video memory\n");
}

}  // namespace
