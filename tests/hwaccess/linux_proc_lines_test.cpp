// SPDX-License-Identifier: LGPL-2.1-or-later
// The lines of /proc/iomem and /proc/locks the Linux host reads to name
// what holds a card, as the kernel writes them and as it does not.
#include <gtest/gtest.h>

#include <string>

#include "hwaccess/host/linux_proc_lines.h"

namespace {

TEST(ProcLines, IomemLinesGiveTheirRangeAndName)
{
    struct Case {
        const char *line;
        int parsed;
        unsigned long long start, end;
        const char *name;
    };
    const Case cases[] = {
        {"e0000000-e0ffffff : 0000:00:03.0\n", 1, 0xE0000000, 0xE0FFFFFF, "0000:00:03.0"},
        {"    e0000000-e05fffff : vesafb\n", 1, 0xE0000000, 0xE05FFFFF, "vesafb"},
        {"fffffffffffff000-ffffffffffffffff : top", 1, 0xFFFFFFFFFFFFF000ull, ~0ull, "top"},
        {"00000000-00000fff : Reserved\n", 1, 0, 0xFFF, "Reserved"},
        {"e0000000 : no range\n", 0, 0, 0, ""},
        {"e0000000-e0ffffff\n", 0, 0, 0, ""},
        {"", 0, 0, 0, ""},
    };
    for (const Case &c : cases) {
        unsigned long long start = 0, end = 0;
        char name[128] = "";
        EXPECT_EQ(parse_iomem_line(c.line, &start, &end, name, sizeof name), c.parsed) << c.line;
        if (c.parsed) {
            EXPECT_EQ(start, c.start) << c.line;
            EXPECT_EQ(end, c.end) << c.line;
            EXPECT_STREQ(name, c.name) << c.line;
        }
    }
}

TEST(ProcLines, AnIomemNameIsCutToItsRoom)
{
    const std::string line = "e0000000-e0ffffff : " + std::string(300, 'n') + "\n";
    unsigned long long start = 0, end = 0;
    char name[9] = "";
    ASSERT_EQ(parse_iomem_line(line.c_str(), &start, &end, name, sizeof name), 1);
    EXPECT_STREQ(name, "nnnnnnnn");
}

TEST(ProcLines, LockLinesGiveTheHolderAndTheFile)
{
    struct Case {
        const char *line;
        int parsed;
        const char *kind;
        long pid;
        unsigned dev_major, dev_minor;
        unsigned long inode;
    };
    const Case cases[] = {
        {"1: FLOCK  ADVISORY  WRITE 1234 00:17:5678 0 EOF\n", 1, "FLOCK", 1234, 0x00, 0x17, 5678},
        {"12: POSIX  ADVISORY  READ 99 fd:01:131 0 EOF\n", 1, "POSIX", 99, 0xFD, 0x01, 131},
        {"1: -> FLOCK  ADVISORY  WRITE 1234 00:17:5678 0 EOF\n", 0, "", 0, 0, 0, 0},
        {"1: FLOCK  ADVISORY  WRITE 1234\n", 0, "", 0, 0, 0, 0},
        {"garbage", 0, "", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        proc_lock_s lock;
        EXPECT_EQ(parse_lock_line(c.line, &lock), c.parsed) << c.line;
        if (c.parsed) {
            EXPECT_STREQ(lock.kind, c.kind) << c.line;
            EXPECT_EQ(lock.pid, c.pid) << c.line;
            EXPECT_EQ(lock.dev_major, c.dev_major) << c.line;
            EXPECT_EQ(lock.dev_minor, c.dev_minor) << c.line;
            EXPECT_EQ(lock.inode, c.inode) << c.line;
        }
    }
}

}  // namespace
