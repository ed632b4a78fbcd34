// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl trace: access traces read by a person.
//   trace show FILE (--machine M | --family F) [--raw]
//     every access with its register's name and fields, polls folded;
//     --raw prints the lines as written (no family needed); exit 1 for a
//     line that is not a trace line, 2 when the file cannot be read.
//   trace diff A B (--machine M | --family F) [--first N]
//     the accesses that differ, fields named; exit 0 when the traces are
//     the same, 1 when they differ, 2 for trouble, as diff(1) does.
// Files are read in constant memory, lines of at most 4096 bytes; what a
// line holds is printed with its control and non-ASCII bytes escaped.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>

#include "tools/trace_decode/trace_difference.h"
#include "tools/sorvactl/command.h"
#include "tools/sorvactl/suggestion.h"
#include "tools/sorvactl/trace_family.h"

namespace sorvactl {

namespace {

using namespace sorva::trace_decode;

constexpr int read_trouble = 2;

// Hands each record of the file to take, in constant memory: 0, or after
// saying why, exit_failure for a line that is not a trace line and
// read_trouble when the file cannot be read.
int read_trace(const std::string &path, const std::function<void(const std::string &, const TraceRecord &)> &take)
{
    TraceFileReader reader(path);
    std::string line;
    TraceRecord record;
    for (;;) {
        switch (reader.next(record, line)) {
        case TraceFileReader::Result::record: take(line, record); break;
        case TraceFileReader::Result::end: return 0;
        case TraceFileReader::Result::bad_line:
            std::fprintf(stderr, "sorvactl: %s\n", reader.message().c_str());
            return exit_failure;
        case TraceFileReader::Result::read_error:
            std::fprintf(stderr, "sorvactl: %s\n", reader.message().c_str());
            return read_trouble;
        }
    }
}

// A line of the trace on standard output, its bytes escaped so that what a
// file holds cannot drive the terminal.
void print_line(const std::string &line)
{
    std::printf("%s\n", shown_text(line).c_str());
}

// The file decoded into entries of the shared pool: 0, or what read_trace
// gave.
int decode_file(const std::string &path, const FamilyTable &table, TextPool &pool, std::vector<CompactEntry> &entries)
{
    TraceDecoder decoder(table);
    const int rc = read_trace(path, [&](const std::string &, const TraceRecord &record) {
        decoder.add(record);
        if (decoder.entries().size() > 1) {
            for (size_t i = 0; i + 1 < decoder.entries().size(); ++i)
                entries.push_back(compact_entry(decoder.entries()[i], pool));
            decoder.drop_complete_entries();
        }
    });
    for (const DecodedEntry &entry : decoder.entries())
        entries.push_back(compact_entry(entry, pool));
    return rc;
}

int show(const Command &self, const FamilyTable *table, const Arguments &args)
{
    bool raw = false;
    std::vector<std::string> files;
    for (const std::string &arg : args) {
        if (arg == "--raw")
            raw = true;
        else if (arg.compare(0, 2, "--") == 0)
            return usage_error(self, "unknown option \"" + arg + "\"");
        else
            files.push_back(arg);
    }
    if (files.size() != 1)
        return usage_error(self, "show takes one trace file");
    if (!raw && !table)
        return usage_error(self, "show needs --machine or --family (or --raw)");
    // Lines go out as they are read, so that a long trace is not held.
    if (raw)
        return read_trace(files[0], [](const std::string &line, const TraceRecord &) { print_line(line); });
    TraceDecoder decoder(*table);
    const int rc = read_trace(files[0], [&](const std::string &, const TraceRecord &record) {
        decoder.add(record);
        // Every entry but the last is complete: no later read folds into it.
        if (decoder.entries().size() > 1) {
            for (size_t i = 0; i + 1 < decoder.entries().size(); ++i)
                print_line(entry_text(decoder.entries()[i]));
            decoder.drop_complete_entries();
        }
    });
    if (rc != 0)
        return rc;
    for (const DecodedEntry &entry : decoder.entries())
        print_line(entry_text(entry));
    return 0;
}

constexpr int diff_trouble = 2;

int diff(const Command &self, const FamilyTable *table, const Arguments &args)
{
    std::vector<std::string> files;
    long first = -1;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--first") {
            char *end = nullptr;
            if (i + 1 == args.size() || (first = std::strtol(args[i + 1].c_str(), &end, 10)) <= 0 || *end != '\0')
                return usage_error(self, "--first needs a count above 0");
            ++i;
        } else if (args[i].compare(0, 2, "--") == 0) {
            return usage_error(self, "unknown option \"" + args[i] + "\"");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        return usage_error(self, "diff takes two trace files");
    if (!table)
        return usage_error(self, "diff needs --machine or --family");
    // Both traces are held (in little memory an entry); where even that is
    // too much the comparison is given up as trouble.
    size_t differences = 0;
    try {
        TextPool pool;
        std::vector<CompactEntry> a, b;
        if (decode_file(files[0], *table, pool, a) != 0 || decode_file(files[1], *table, pool, b) != 0)
            return diff_trouble;
        size_t shown = 0;
        differences = trace_differences(
            a, b, pool,
            [first, &shown](const std::string &line) {
                if (first < 0 || shown < static_cast<size_t>(first)) {
                    print_line(line);
                    ++shown;
                }
            },
            print_line);
    } catch (const std::bad_alloc &) {
        std::fflush(stdout);
        std::fprintf(stderr, "sorvactl: not enough memory to compare %s and %s\n", files[0].c_str(),
                     files[1].c_str());
        return diff_trouble;
    }
    if (first >= 0 && differences != 0)
        std::printf("%zu difference%s in all\n", differences, differences == 1 ? "" : "s");
    return differences == 0 ? 0 : exit_failure;
}

}  // namespace

const OptionRows &trace_option_rows()
{
    static const OptionRows rows = {
        {"--machine", "MACHINE", "the preset the trace was taken on: its card names the registers"},
        {"--family", "radeon|nvidia", "the card family whose registers the trace holds"},
        {"--raw", nullptr, "show: the lines as written (no family needed)"},
        {"--first", "N", "diff: print the first N differences, then their count"},
    };
    return rows;
}

int trace_command(const Arguments &args)
{
    const Command &self = command_named("trace");
    if (args.empty() || (args[0] != "show" && args[0] != "diff")) {
        const std::string suggestion = args.empty() ? "" : did_you_mean(args[0], {"show", "diff"});
        if (!suggestion.empty())
            return usage_error(self, "unknown subcommand \"" + args[0] + "\" (" + suggestion + ")");
        return usage_error(self, "needs show or diff");
    }
    Arguments rest(args.begin() + 1, args.end());
    const TraceFamilyChoice family = take_trace_family(rest);
    if (!family.error.empty())
        return usage_error(self, family.error);
    return args[0] == "show" ? show(self, family.table, rest) : diff(self, family.table, rest);
}

}  // namespace sorvactl
