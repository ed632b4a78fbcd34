// SPDX-License-Identifier: LGPL-2.1-or-later
// Lines of /proc/iomem and /proc/locks as a hostile or broken kernel might
// write them: nothing crashes and no name overruns its room.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hwaccess/host/linux_proc_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte chooses the room for the name; the host reads lines of
    // at most 255 bytes with fgets.
    const size_t room = size > 0 ? 1 + data[0] % 128 : 1;
    const size_t length = size > 0 ? size - 1 : 0;
    const std::string line(reinterpret_cast<const char *>(data) + (size > 0), length < 255 ? length : 255);
    unsigned long long start = 0, end = 0;
    char name[130];
    std::memset(name, 'Z', sizeof name);
    if (parse_iomem_line(line.c_str(), &start, &end, name, room)) {
        if (std::memchr(name, '\0', room) == nullptr || name[room] != 'Z') {
            std::fprintf(stderr, "the name overran its room of %zu\n", room);
            std::abort();
        }
    }
    proc_lock_s lock;
    if (parse_lock_line(line.c_str(), &lock) && std::memchr(lock.kind, '\0', sizeof lock.kind) == nullptr) {
        std::fprintf(stderr, "the lock's kind is not terminated\n");
        std::abort();
    }
    return 0;
}
