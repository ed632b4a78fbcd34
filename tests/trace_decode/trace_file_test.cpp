// SPDX-License-Identifier: LGPL-2.1-or-later
// Trace files read line by line from hostile input: every refusal names the
// file, the line and (for an overlong one) its byte offset, echoes no raw
// byte, and a read error is told apart from a bad line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/trace_decode/trace_file.h"

namespace sorva::trace_decode {
namespace {

// Gives each test a fresh directory under /tmp and removes it afterwards. A test writes its bytes
// with file_of, passes the path to read_all, and checks the lines read, the result that ended the
// reading and its message. Reading stops at the first result that is not a record, so lines after
// a bad one do not appear. The last test needs no file and checks the escaping of shown text
// directly.
class TraceFileReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This has to be a writable array, because mkdtemp replaces the X characters in place with
        // the name it made.
        char pattern[] = "/tmp/trace-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // The file goes first, since rmdir removes only an empty directory. A test that wrote no
        // file leaves path_ empty, and remove then merely fails.
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }

    // The file name is fixed, so a second call in a test overwrites the first file. The returned
    // reference is to path_ and changes with it.
    const std::string &file_of(const std::string &content)
    {
        path_ = dir_ + "/t.trace";
        // The stream is a temporary that closes at the end of this statement, so the content is
        // written out before a reader opens the file. Binary mode keeps the bytes as given.
        std::ofstream(path_, std::ios::binary) << content;
        return path_;
    }

    struct Read {
        std::vector<std::string> lines;
        TraceFileReader::Result last;
        std::string message;
    };

    static Read read_all(const std::string &path)
    {
        TraceFileReader reader(path);
        Read out{{}, TraceFileReader::Result::record, ""};
        TraceRecord record;
        std::string line;
        // Each record must carry the number of its line, counted from 1, which is one more than
        // the lines collected so far.
        while ((out.last = reader.next(record, line)) == TraceFileReader::Result::record) {
            EXPECT_EQ(record.line, out.lines.size() + 1);
            out.lines.push_back(line);
        }
        out.message = reader.message();
        // Once ended, it stays ended with the same message.
        EXPECT_EQ(reader.next(record, line), out.last);
        EXPECT_EQ(reader.message(), out.message);
        return out;
    }

    std::string dir_, path_;
};

TEST_F(TraceFileReading, ReadsEveryLineAndALastOneWithoutItsEnd)
{
    const Read read = read_all(file_of("W32 000400 00000001\n! note\nR8 6013D5 7F"));
    EXPECT_EQ(read.lines, (std::vector<std::string>{"W32 000400 00000001", "! note", "R8 6013D5 7F"}));
    EXPECT_EQ(read.last, TraceFileReader::Result::end);
    EXPECT_EQ(read.message, "");
}

TEST_F(TraceFileReading, ALineOfTheMostBytesIsReadAndOneMoreIsRefusedWithItsOffset)
{
    // The "! " marker counts towards the limit, so 4094 characters follow it. The offset in the
    // message is where the bad line starts: 20 bytes for the first line and its newline, plus 4096
    // + 1 for the second, makes 4117.
    const std::string longest = "! " + std::string(trace_line_max - 2, 'x');
    const std::string path = file_of("W32 000400 00000001\n" + longest + "\n" + longest + "y\nW32 000400 00000002\n");
    const Read read = read_all(path);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[1], longest);
    EXPECT_EQ(read.last, TraceFileReader::Result::bad_line);
    EXPECT_EQ(read.message, path + ": line 3 (at byte 4117) is longer than 4096 bytes");
}

TEST_F(TraceFileReading, AnEndlessLineIsRefusedAfterItsBound)
{
    // This device supplies zero bytes without end and never a newline, so a reader that looked for
    // the end of the line before checking its length would not return.
    const Read read = read_all("/dev/zero");
    EXPECT_TRUE(read.lines.empty());
    EXPECT_EQ(read.last, TraceFileReader::Result::bad_line);
    EXPECT_EQ(read.message, "/dev/zero: line 1 (at byte 0) is longer than 4096 bytes");
}

TEST_F(TraceFileReading, ABadLineIsShownWithItsBytesEscaped)
{
    // The printable [2J stays as it is, while the quote and the backslash get a backslash because
    // the message puts the line in quotes. The other bytes become \x and two digits.
    const std::string path = file_of("W32 000400 00000001\nW32 000400 \x1b[2J\"\\\r\x80\n");
    const Read read = read_all(path);
    EXPECT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.last, TraceFileReader::Result::bad_line);
    EXPECT_EQ(read.message, path + ": line 2 is not a trace line: \"W32 000400 \\x1b[2J\\\"\\\\\\x0d\\x80\"");
}

TEST_F(TraceFileReading, ReadErrorsGiveTheSystemsReason)
{
    // Linux lets a directory be opened for reading and fails only at the read, while a missing
    // file fails at the open. Both must give the same result and form of message.
    const Read directory = read_all(dir_);
    EXPECT_EQ(directory.last, TraceFileReader::Result::read_error);
    EXPECT_EQ(directory.message, "cannot read " + dir_ + ": Is a directory");
    const Read missing = read_all(dir_ + "/none.trace");
    EXPECT_EQ(missing.last, TraceFileReader::Result::read_error);
    EXPECT_EQ(missing.message, "cannot read " + dir_ + "/none.trace: No such file or directory");
}

TEST(ShownText, EscapesEveryByteATerminalWouldActOn)
{
    struct Case {
        std::string text;
        bool in_quotes;
        std::string shown;
    };
    // A quote is escaped only inside quotes, a backslash in both cases. Space and tilde are the
    // two ends of the printable ASCII range. The string of control bytes is built with its length,
    // 8, because it starts with a zero byte that would otherwise end it.
    const Case cases[] = {
        {"W32 000400 00000001", false, "W32 000400 00000001"},
        {"a\"b", false, "a\"b"},
        {"a\"b", true, "a\\\"b"},
        {"back\\slash", false, "back\\\\slash"},
        {std::string("\0\x1b\r\n\t\x7f\x80\xff", 8), false, "\\x00\\x1b\\x0d\\x0a\\x09\\x7f\\x80\\xff"},
        {" ~", true, " ~"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown_text(c.text, c.in_quotes), c.shown) << c.shown;
}

}  // namespace
}  // namespace sorva::trace_decode
