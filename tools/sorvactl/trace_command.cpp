// sorvactl trace: access traces read by a person.
//   trace show FILE (--machine M | --family F) [--raw]
//     every access with its register's name and fields, polls folded;
//     --raw prints the lines as written (no family needed).
//   trace diff A B (--machine M | --family F) [--first N]
//     the accesses that differ, fields named; exit 0 when the traces are
//     the same, 1 when they differ, 2 for trouble, as diff(1) does.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include "sim/decode/trace_difference.h"
#include "tools/sorvactl/command.h"
#include "tools/sorvactl/trace_family.h"

namespace sorvactl {

namespace {

using namespace sorva::sim::decode;

// Reads the file line by line, handing each record to take; false after
// saying why the file cannot be read.
bool read_trace(const std::string &path, const std::function<void(const std::string &, const TraceRecord &)> &take)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "sorvactl: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::string line;
    TraceRecord record;
    for (size_t number = 1; std::getline(file, line); ++number) {
        record.line = number;
        if (!parse_trace_line(line, record)) {
            std::fprintf(stderr, "sorvactl: %s: %s\n", path.c_str(), not_a_trace_line(number, line).c_str());
            return false;
        }
        take(line, record);
    }
    return true;
}

// The file decoded, or false after saying why it cannot be read.
bool decode_file(const std::string &path, const FamilyTable &table, std::vector<DecodedEntry> &entries)
{
    TraceDecoder decoder(table);
    if (!read_trace(path, [&](const std::string &, const TraceRecord &record) { decoder.add(record); }))
        return false;
    entries = decoder.take_entries();
    return true;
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
        return read_trace(files[0], [](const std::string &line, const TraceRecord &) { std::printf("%s\n", line.c_str()); })
                   ? 0
                   : exit_failure;
    TraceDecoder decoder(*table);
    size_t printed = 0;
    const bool read = read_trace(files[0], [&](const std::string &, const TraceRecord &record) {
        decoder.add(record);
        // Every entry but the last is complete: no later read folds into it.
        for (; printed + 1 < decoder.entries().size(); ++printed)
            std::printf("%s\n", entry_text(decoder.entries()[printed]).c_str());
    });
    if (!read)
        return exit_failure;
    for (; printed < decoder.entries().size(); ++printed)
        std::printf("%s\n", entry_text(decoder.entries()[printed]).c_str());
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
    std::vector<DecodedEntry> a, b;
    if (!decode_file(files[0], *table, a) || !decode_file(files[1], *table, b))
        return diff_trouble;
    const std::vector<std::string> differences = trace_differences(a, b);
    size_t shown = 0;
    for (const std::string &line : differences) {
        if (first >= 0 && shown == static_cast<size_t>(first))
            break;
        std::printf("%s\n", line.c_str());
        ++shown;
    }
    if (first >= 0 && !differences.empty())
        std::printf("%zu difference%s in all\n", differences.size(), differences.size() == 1 ? "" : "s");
    return differences.empty() ? 0 : exit_failure;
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
    if (args.empty() || (args[0] != "show" && args[0] != "diff"))
        return usage_error(self, "needs show or diff");
    Arguments rest(args.begin() + 1, args.end());
    const TraceFamilyChoice family = take_trace_family(rest);
    if (!family.error.empty())
        return usage_error(self, family.error);
    return args[0] == "show" ? show(self, family.table, rest) : diff(self, family.table, rest);
}

}  // namespace sorvactl
