// SPDX-License-Identifier: LGPL-2.1-or-later
// A trace file of arbitrary bytes, read the way sorvactl trace reads one:
// nothing crashes, no line past the bound is handed out, and every text a
// person would see (the messages, the decoded lines as shown) is printable
// ASCII whatever the file holds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/trace_decode/trace_decoder.h"
#include "tools/trace_decode/trace_file.h"

namespace {

using namespace sorva::trace_decode;

[[noreturn]] void fault(const std::string &what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

void check_printable(const std::string &text, const char *what)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            fault(std::string(what) + " holds a raw byte: " + shown_text(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int fd = memfd_create("trace", MFD_CLOEXEC);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size))
        fault("cannot make the trace file");
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    TraceFileReader reader(path);
    TraceDecoder radeon(radeon_table()), nvidia(nvidia_table());
    TraceRecord record;
    std::string line;
    TraceFileReader::Result result;
    size_t lines = 0;
    while ((result = reader.next(record, line)) == TraceFileReader::Result::record) {
        if (line.size() > trace_line_max)
            fault("a line of " + std::to_string(line.size()) + " bytes was handed out");
        if (record.line != ++lines)
            fault("line numbers skip");
        check_printable(shown_text(line), "a shown line");
        for (TraceDecoder *decoder : {&radeon, &nvidia}) {
            decoder->add(record);
            for (const DecodedEntry &entry : decoder->entries())
                check_printable(shown_text(entry_text(entry)), "a shown entry");
            decoder->drop_complete_entries();
            if (decoder->entries().size() != 1)
                fault("the decoder kept more than its last entry");
        }
    }
    if (result != TraceFileReader::Result::end)
        check_printable(reader.message(), "the message");
    else if (!reader.message().empty())
        fault("a message at the end");
    close(fd);
    return 0;
}
