// SPDX-License-Identifier: LGPL-2.1-or-later
// Two traces of arbitrary lines compared under a small bound on the
// differences: nothing crashes; a trace has no difference with itself;
// traces compare the same only when their entries read the same; and the
// differences name each trace's lines in order.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/trace_decode/trace_difference.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using namespace sorva::trace_decode;

[[noreturn]] void fault(const std::string &what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// The records of text up to its first line that is not a trace line.
std::vector<TraceRecord> records_of(const std::string &text)
{
    return parse_trace_text(text).records;
}

// The line a difference names for side (its start: "A:12 B:13  ..."), 0
// for none.
size_t line_named(const std::string &difference, char side)
{
    const std::string tags = difference.substr(0, difference.find("  "));
    const std::string tag = std::string(1, side) + ":";
    const size_t at = tags.compare(0, 2, tag) == 0 ? 0 : tags.find(" " + tag);
    if (at == std::string::npos)
        return 0;
    return std::strtoul(tags.c_str() + at + (at == 0 ? 2 : 3), nullptr, 10);
}

void check_order(const std::vector<std::string> &differences)
{
    size_t last_a = 0, last_b = 0;
    for (const std::string &difference : differences) {
        if (difference.find("too different to align") != std::string::npos)
            continue;
        const size_t a = line_named(difference, 'A'), b = line_named(difference, 'B');
        if ((a != 0 && a <= last_a) || (b != 0 && b <= last_b))
            fault("out of order: " + difference);
        last_a = a ? a : last_a;
        last_b = b ? b : last_b;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::FuzzInput input(data, size);
    const size_t max_edits = input.byte();
    const FamilyTable &table = input.byte() & 1 ? nvidia_table() : radeon_table();
    const size_t split = input.byte();
    const size_t rest = size > 3 ? size - 3 : 0;
    const std::string text(reinterpret_cast<const char *>(data) + (size - rest), rest);
    const size_t cut = rest == 0 ? 0 : split * rest / 256;
    const std::vector<DecodedEntry> a = decode_trace(table, records_of(text.substr(0, cut)));
    const std::vector<DecodedEntry> b = decode_trace(table, records_of(text.substr(cut)));

    if (!trace_differences(a, a, max_edits).empty())
        fault("a trace differs from itself");
    const std::vector<std::string> differences = trace_differences(a, b, max_edits);
    bool alike = a.size() == b.size();
    for (size_t i = 0; alike && i < a.size(); ++i)
        alike = entry_text(a[i]) == entry_text(b[i]) && a[i].record.width == b[i].record.width;
    if (differences.empty() != alike)
        fault(alike ? "traces that read alike differ" : "traces that differ compare the same");
    check_order(differences);
    return 0;
}
