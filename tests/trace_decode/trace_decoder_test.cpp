// SPDX-License-Identifier: LGPL-2.1-or-later
// Trace files read back and decoded: names through index ports, polls
// folded, unknown registers marked, events kept, malformed lines refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/trace_decode/trace_decoder.h"

namespace sorva::trace_decode {
namespace {

// Each test feeds trace text through the parser and the decoder and compares what comes out with
// text written out in full. The decoder carries state from one record to the next: the index last
// stored behind a port names the data accesses after it, and an equal read repeated at once grows
// the entry before it. The order of the lines in a trace is therefore part of each case. The tests
// cover decoding whole traces, decoding record by record while finished entries are dropped, the
// line forms of the parser, and the golden traces on disk.
std::vector<std::string> shown(const FamilyTable &table, const std::string &trace)
{
    const ParsedTrace parsed = parse_trace_text(trace);
    // The check has to be a non-fatal EXPECT, because a googletest ASSERT returns without a value
    // and only compiles in a function returning void.
    EXPECT_EQ(parsed.error, "");
    std::vector<std::string> lines;
    for (const DecodedEntry &entry : decode_trace(table, parsed.records))
        lines.push_back(entry_text(entry));
    return lines;
}

TEST(TraceDecoder, NamesDataPortsByTheIndexStoredLastAndFoldsPolls)
{
    // The first read comes before any index was stored, so its entry shows [?]. After index 28 the
    // three equal reads become one entry with a count, while the two equal writes under index 3A
    // stay two entries: a repeated write is an access of its own, not a poll. Index 3A has no
    // name, so it appears as a raw number both in the index write and in the data port's name. An
    // event keeps its text undecoded, even when it looks like an access.
    EXPECT_EQ(shown(nvidia_table(), "R8 0C03C5 00\n"
                                    "W8 6013D4 28\n"
                                    "R8 6013D5 03\n"
                                    "R8 6013D5 03\n"
                                    "R8 6013D5 03\n"
                                    "W8 6013D4 3A\n"
                                    "W8 6013D5 12\n"
                                    "W8 6013D5 12\n"
                                    "R32 008B00 00000000\n"
                                    "R32 123456 00000001\n"
                                    "! locked W8 6013D5 57\n"
                                    "~ a note\n"),
              (std::vector<std::string>{
                  "R8 SEQ[?] 00  (unknown register)",
                  "W8 PCIO_CRTC_INDEX 28  INDEX=PIXEL",
                  "R8 CRTC.PIXEL 03  FORMAT=32BPP  (3 reads)",
                  "W8 PCIO_CRTC_INDEX 3A  INDEX=0x3A",
                  "W8 CRTC[3A] 12  (unknown register)",
                  "W8 CRTC[3A] 12  (unknown register)",
                  "R32 PVIDEO_COLOR_KEY 00000000",
                  "R32 123456 00000001  (unknown register)",
                  "! locked W8 6013D5 57",
                  "~ a note",
              }));
}

TEST(TraceDecoder, ThePllIndexReachesThePllRegisters)
{
    // The index byte holds more than the address: 0x88 is address 0x08 with the write enable bit
    // 0x80, so both index writes must lead to the same PLL register. The data value 00040003 adds
    // bit 0x00040000 to the 00000003 read before, which shows as IGP_ECP_ON, a flag left out of
    // the text while it is clear.
    EXPECT_EQ(shown(radeon_table(), "W8 000008 08\n"
                                    "R32 00000C 00000003\n"
                                    "W8 000008 88\n"
                                    "W32 00000C 00040003\n"
                                    "R32 000410 00000009\n"
                                    "R32 000410 00000009\n"),
              (std::vector<std::string>{
                  "W8 CLOCK_CNTL_INDEX 08  PLL_ADDR=VCLK_ECP_CNTL",
                  "R32 PLL.VCLK_ECP_CNTL 00000003  VCLK_SRC_SEL=0x3 ECP_DIV=0",
                  "W8 CLOCK_CNTL_INDEX 88  PLL_ADDR=VCLK_ECP_CNTL PLL_WR_EN",
                  "W32 PLL.VCLK_ECP_CNTL 00040003  VCLK_SRC_SEL=0x3 ECP_DIV=0 IGP_ECP_ON",
                  "R32 OV0_REG_LOAD_CNTL 00000009  LOCK LOCK_READBACK  (2 reads)",
              }));
}

// A reader that drops what it has printed keeps one entry, into which a
// poll still folds, and the index a data port reads by is kept.
TEST(TraceDecoder, DroppingCompleteEntriesKeepsTheLastGrowingAndTheIndexes)
{
    const ParsedTrace parsed = parse_trace_text("W8 6013D4 28\nR8 6013D5 03\nR8 6013D5 03\nR8 6013D5 03\n");
    ASSERT_EQ(parsed.error, "");
    TraceDecoder decoder(nvidia_table());
    std::vector<std::string> printed;
    // The first record leaves one entry and prints nothing. The second makes a new entry, so the
    // index write is complete, gets printed and is dropped. The third and fourth fold into the
    // remaining read, which ends at 3 reads and is printed after the loop.
    for (const TraceRecord &record : parsed.records) {
        decoder.add(record);
        // The last entry is held back because the next record may still fold into it. Writing the
        // bound as i + 1 < size() also keeps an empty list from wrapping the unsigned size.
        for (size_t i = 0; i + 1 < decoder.entries().size(); ++i)
            printed.push_back(entry_text(decoder.entries()[i]));
        decoder.drop_complete_entries();
        ASSERT_EQ(decoder.entries().size(), 1u);
    }
    printed.push_back(entry_text(decoder.entries().back()));
    EXPECT_EQ(printed, (std::vector<std::string>{"W8 PCIO_CRTC_INDEX 28  INDEX=PIXEL",
                                                 "R8 CRTC.PIXEL 03  FORMAT=32BPP  (3 reads)"}));
}

TEST(TraceFile, ReadsEveryLineFormAndRefusesOthers)
{
    // The width of an access sets how many value digits its line has: 8 for W32, 2 for R8 and 4
    // for W16. An event loses its marker and the space after it, and counts as a line like the
    // others.
    const ParsedTrace parsed = parse_trace_text("W32 000420 40008B03\nR8 6013D5 7F\nW16 000E00 1234\n! text\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.records.size(), 4u);
    EXPECT_EQ(parsed.records[2].width, 16u);
    EXPECT_EQ(parsed.records[2].value, 0x1234u);
    EXPECT_EQ(parsed.records[3].event, "text");
    EXPECT_EQ(parsed.records[3].line, 4u);
    // One fault per line: too few value digits, an unknown access letter, a width that does not
    // exist, a short address, text after the value, a digit that is not hexadecimal, and an empty
    // line. Each goes after a good line, so the error must count to 2.
    const char *const malformed[] = {"W32 000420 8B03", "X32 000420 40008B03", "W12 000420 40008B03",
                                     "W32 0420 40008B03", "W32 000420 40008B03 extra", "R8 6013D5 7G", ""};
    for (const char *line : malformed)
        EXPECT_EQ(parse_trace_text(std::string("R8 6013D5 7F\n") + line + "\n").error,
                  std::string("line 2 is not a trace line: \"") + line + "\"");
}

// The committed golden traces of both families: every register the drivers
// write has a name (only reads may stay raw).
TEST(TraceDecoder, NamesEveryRegisterTheDriversWriteInTheGoldenTraces)
{
    // The second name picks the register table. It must be one that family_table knows, since the
    // result is dereferenced without a check.
    const std::pair<const char *, const char *> traces[] = {
        {"run_radeon", "radeon"},  {"run_radeon9800", "radeon"},  {"run_igp", "radeon"},
        {"run_mobility-m6", "radeon"}, {"run_xpress200", "radeon"}, {"play_radeon_two_frames_keyed", "radeon"},
        {"run_nvidia", "nvidia"},  {"run_geforce6", "nvidia"},    {"run_tnt", "nvidia"},
        {"run_riva128", "nvidia"}, {"play_nvidia_three_frames", "nvidia"}, {"play_tnt_clipped_keyed", "nvidia"},
    };
    for (const auto &[name, family] : traces) {
        SCOPED_TRACE(name);
        // A file that cannot be opened leaves the text empty, and the assertions below then fail
        // the test instead of letting the loop pass over nothing.
        std::ifstream file(std::string(SORVA_E2E_GOLDEN) + "/" + name + ".trace");
        std::stringstream text;
        text << file.rdbuf();
        const ParsedTrace parsed = parse_trace_text(text.str());
        ASSERT_EQ(parsed.error, "");
        ASSERT_FALSE(parsed.records.empty());
        for (const DecodedEntry &entry : decode_trace(*family_table(family), parsed.records)) {
            // Events carry no register, so they are passed over before the kind is looked at. A
            // null info marks a register without a name, which is accepted for reads.
            if (!entry.record.is_event && entry.record.kind == AccessKind::write) {
                EXPECT_NE(entry.info, nullptr) << entry_text(entry);
            }
        }
    }
}

}  // namespace
}  // namespace sorva::trace_decode
