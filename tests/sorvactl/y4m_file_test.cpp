// SPDX-License-Identifier: LGPL-2.1-or-later
// YUV4MPEG2 reading: frames in order, and every malformed or truncated
// file refused with a text that names where.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sorva/fourcc.h>

#include "tools/sorvactl/frame_filler.h"
#include "tools/sorvactl/y4m_file.h"

namespace sorvactl {
namespace {

// Writes small clips to temporary files and reads them back through Y4mReader, whose constructor
// parses the header and whose next delivers one frame at a time until it returns false. Malformed
// clips are run twice, once by reading and once through check_frames, and both ways must give the
// same text. The last tests cover check_input, which refuses a clip with no frame, and
// y4m_mismatch, which pairs chroma layouts with buffer formats. Many expected texts hold byte
// positions, so changing a header or frame_420-style clip text moves them.
std::string file_with(const std::string &name, const std::string &bytes)
{
    const std::string path = testing::TempDir() + name;
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before a reader opens the path. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A 4x2 4:2:0 frame: 8 luma bytes, 2 + 2 chroma bytes, all of value v.
std::string frame420(char v)
{
    // FRAME and its line break take 6 bytes, so a whole frame is 18 bytes long. The byte positions
    // expected further down count on that.
    return "FRAME\n" + std::string(12, v);
}

TEST(Y4m, FramesComeInOrderThenTheEnd)
{
    // The second frame line carries a parameter, which must be skipped up to the line break and
    // not be read as picture data.
    const std::string path = file_with("two.y4m", "YUV4MPEG2 W4 H2 F25:1 Ip A1:1 C420jpeg\n" + frame420('a') +
                                                      "FRAME Ixyz\n" + std::string(12, 'b'));
    Y4mReader reader(path);
    EXPECT_EQ(reader.header().width, 4u);
    EXPECT_EQ(reader.header().height, 2u);
    EXPECT_EQ(reader.header().chroma, Y4mChroma::c420);
    Y4mFrame frame;
    ASSERT_TRUE(reader.next(frame));
    EXPECT_EQ(frame.y, std::vector<uint8_t>(8, 'a'));
    EXPECT_EQ(frame.cb.size(), 2u);
    ASSERT_TRUE(reader.next(frame));
    EXPECT_EQ(frame.cr, std::vector<uint8_t>(2, 'b'));
    // A file that ends right behind a complete frame is a normal end and no error, and the failed
    // call does not raise the count.
    EXPECT_FALSE(reader.next(frame));
    EXPECT_EQ(reader.frames_read(), 2u);
}

TEST(Y4m, ChromaLayoutsAndTheirSizes)
{
    struct Case {
        const char *tag;
        Y4mChroma chroma;
        unsigned chroma_w, chroma_h;
    };
    // The odd size shows that chroma rounds up: a width of 5 gives 3, and a height of 3 gives 2
    // rows in 4:2:0 but all 3 in 4:2:2. A header without a C field means 4:2:0, and mono has no
    // chroma at all.
    const Case cases[] = {{"", Y4mChroma::c420, 3, 2},          {" C420paldv", Y4mChroma::c420, 3, 2},
                          {" C420mpeg2", Y4mChroma::c420, 3, 2}, {" C422", Y4mChroma::c422, 3, 3},
                          {" Cmono", Y4mChroma::mono, 0, 0},    {" Cmono8", Y4mChroma::mono, 0, 0},
                          {" C420p8", Y4mChroma::c420, 3, 2},    {" C422p8", Y4mChroma::c422, 3, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // The file has no frame; the header alone is enough to build a reader.
        Y4mReader reader(file_with("layout.y4m", std::string("YUV4MPEG2 W5 H3") + c.tag + "\n"));
        EXPECT_EQ(reader.header().chroma, c.chroma);
        EXPECT_EQ(reader.header().chroma_width(), c.chroma_w);
        EXPECT_EQ(reader.header().chroma_height(), c.chroma_h);
    }
}

TEST(Y4m, MalformedFilesNameTheByte)
{
    struct Case {
        const char *name;
        // A std::string and not a C string, because some rows hold nul bytes. Those rows pass an
        // explicit length so that the literal is not cut at the first nul.
        std::string bytes;
        std::string error;
    };
    // Positions count from byte 0 of the file. The magic word fills bytes 0 to 8, W4 starts at 10
    // and H2 at 13, so the first frame line stands at 16 and its luma at 16 + 6 = 22.
    const std::string head = "YUV4MPEG2 W4 H2\n";  // 16 bytes
    // Texts quoted from the file are escaped: control bytes appear as \x and two hex digits,
    // quotes and backslashes behind a backslash. In the short chroma row the second frame line is
    // at 16 + 18 = 34 and its luma at 40. Of the 9 bytes that follow, 8 fill the luma, which
    // leaves 1 of 2 for Cb at byte 48.
    const Case cases[] = {
        {"empty", "", "header at byte 0 ends without a line break"},
        {"magic", "YUV4MPEG W4 H2\n", "not a YUV4MPEG2 file (byte 0)"},
        {"no height", "YUV4MPEG2 W4\n", "the header at byte 0 lacks H"},
        {"zero width", "YUV4MPEG2 W0 H2\n", "bad width \"0\" at byte 10"},
        {"signed", "YUV4MPEG2 W4 H-2\n", "bad height \"-2\" at byte 13"},
        {"huge", "YUV4MPEG2 W99999 H2\n", "bad width \"99999\" at byte 10"},
        {"double blank", "YUV4MPEG2  W4 H2\n", "empty header field at byte 10"},
        {"444", "YUV4MPEG2 W4 H2 C444\n", "colour space C444 is not 4:2:0, 4:2:2 or mono (header at byte 0)"},
        {"ten bits", "YUV4MPEG2 W4 H2 C420p10\n",
         "colour space C420p10 has 10-bit samples; only 8-bit clips can be shown (header at byte 0)"},
        {"sixteen bits mono", "YUV4MPEG2 W4 H2 Cmono16\n",
         "colour space Cmono16 has 16-bit samples; only 8-bit clips can be shown (header at byte 0)"},
        {"ten bits escaped", "YUV4MPEG2 W4 H2 C\x01p10\n",
         "colour space C\\x01p10 has 10-bit samples; only 8-bit clips can be shown (header at byte 0)"},
        {"eight-bit 4:4:4", "YUV4MPEG2 W4 H2 C444p8\n",
         "colour space C444p8 is not 4:2:0, 4:2:2 or mono (header at byte 0)"},
        {"nul and return", std::string("YUV4MPEG2 W4\0\r H2\n", 19), "bad width \"4\\x00\\x0d\" at byte 10"},
        {"escape sequence", "YUV4MPEG2 W4 H2 C4\x1b[2J\"\\\n",
         "colour space C4\\x1b[2J\\\"\\\\ is not 4:2:0, 4:2:2 or mono (header at byte 0)"},
        {"long header", "YUV4MPEG2 W4 H2 X" + std::string(5000, 'x'), "header at byte 0 is longer than 4096 bytes"},
        {"frame word", head + "FRAMES\n", "expected FRAME at byte 16"},
        {"frame line", head + "FRAME", "frame line at byte 16 ends without a line break"},
        {"no frame line", head + std::string(6000, 'a'), "expected FRAME at byte 16"},
        {"frame glued to its data", head + "FRAMEabc\n", "expected FRAME at byte 16"},
        {"binary after a frame", head + frame420('a') + std::string("\0\0\0\0\0\0\n", 7), "expected FRAME at byte 34"},
        {"frame line too long", head + "FRAME " + std::string(5000, 'x'), "frame line at byte 16 is longer than 4096 bytes"},
        {"short luma", head + "FRAME\nabc", "frame 0 is truncated: its Y plane at byte 22 has 3 of 8 bytes"},
        {"short chroma", head + frame420('a') + "FRAME\n" + std::string(9, 'c'),
         "frame 1 is truncated: its Cb plane at byte 48 has 1 of 2 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file_with("bad.y4m", c.bytes);
        try {
            // Header errors are thrown here and frame errors by next, so one try block covers
            // both.
            Y4mReader reader(path);
            Y4mFrame frame;
            // Frames before the bad one are read and dropped. Leaving the loop normally means that
            // the fault went unnoticed.
            while (reader.next(frame)) {
            }
            ADD_FAILURE() << "no error";
        } catch (const Y4mError &error) {
            EXPECT_EQ(std::string(error.what()), path + ": " + c.error);
        }
        // Walked without reading the planes, the file fails alike.
        try {
            // A new reader, since the first one has already run into the fault.
            Y4mReader reader(path);
            reader.check_frames();
            ADD_FAILURE() << "no error when checked";
        } catch (const Y4mError &error) {
            EXPECT_EQ(std::string(error.what()), path + ": " + c.error) << "checked";
        }
    }
}

TEST(Y4m, CheckingCountsTheFramesAndReadingGoesOnFromWhereItWas)
{
    const std::string path = file_with("three.y4m", "YUV4MPEG2 W4 H2\n" + frame420('a') + "FRAME Ixyz\n" +
                                                        std::string(12, 'b') + frame420('c'));
    Y4mReader reader(path);
    Y4mFrame frame;
    ASSERT_TRUE(reader.next(frame));
    // Counts all three frames although one has been read already, then returns to the old place:
    // frames_read stays 1 and the next frame is the one filled with 'b'.
    EXPECT_EQ(reader.check_frames(), 3u);
    EXPECT_EQ(reader.frames_read(), 1u);
    ASSERT_TRUE(reader.next(frame));
    EXPECT_EQ(frame.y, std::vector<uint8_t>(8, 'b'));
    ASSERT_TRUE(reader.next(frame));
    EXPECT_EQ(frame.cr, std::vector<uint8_t>(2, 'c'));
    EXPECT_FALSE(reader.next(frame));
    // A truncated frame met on reading names the same frame and plane.
    const std::string cut = file_with("cut.y4m", "YUV4MPEG2 W4 H2\n" + frame420('a') + "FRAME\nabc");
    Y4mReader checked(cut);
    // The place is restored even when the check throws, so the intact frame 0 can still be read
    // afterwards.
    EXPECT_THROW(checked.check_frames(), Y4mError);
    ASSERT_TRUE(checked.next(frame));
    try {
        checked.next(frame);
        ADD_FAILURE() << "no error";
    } catch (const Y4mError &error) {
        // Luma of frame 1 starts at 16 + 18 + 6 = 40, and the three letters abc are all that is
        // left of its 8 bytes.
        EXPECT_EQ(std::string(error.what()), cut + ": frame 1 is truncated: its Y plane at byte 40 has 3 of 8 bytes");
    }
}

TEST(Y4mInput, AHeaderWithoutAFrameIsRefused)
{
    const std::string path = file_with("header_only.y4m", "YUV4MPEG2 W4 H2\n");
    sorva_rect_s src{};
    src.w = 4;
    src.h = 2;
    // For the reader a header followed by the end of the file is simply a clip of no frames; as
    // input to play it is an error. The source rectangle matches the 4x2 clip, so it gives no
    // cause for refusal itself.
    EXPECT_EQ(check_input(path, SORVA_FOURCC_YV12, src), path + ": has a header and no frame");
    const std::string framed = file_with("one_frame.y4m", "YUV4MPEG2 W4 H2\n" + frame420('a'));
    EXPECT_EQ(check_input(framed, SORVA_FOURCC_YV12, src), "");
    const std::string cut = file_with("cut_frame.y4m", "YUV4MPEG2 W4 H2\n" + frame420('a') + "FRAME\nabc");
    // The first frame is whole, so this text shows that check_input looks beyond it.
    EXPECT_EQ(check_input(cut, SORVA_FOURCC_YV12, src),
              cut + ": frame 1 is truncated: its Y plane at byte 40 has 3 of 8 bytes");
}

TEST(Y4m, MissingFileIsAnError)
{
    // The constructor itself throws, and with the same type as for malformed files, so callers
    // need one handler.
    EXPECT_THROW(Y4mReader("/nonexistent/clip.y4m"), Y4mError);
}

TEST(Y4m, ChromaLayoutDecidesTheBufferFormats)
{
    Y4mHeader h;
    // Just the layout is set in the header, and it changes between the groups below. Each refusal
    // names the formats that this layout would accept.
    h.chroma = Y4mChroma::c420;
    EXPECT_EQ(y4m_mismatch(h, SORVA_FOURCC_I420), "");
    EXPECT_EQ(y4m_mismatch(h, SORVA_FOURCC_YUY2), "4:2:0 frames go into YV12, I420 or IYUV buffers only");
    h.chroma = Y4mChroma::c422;
    EXPECT_EQ(y4m_mismatch(h, SORVA_FOURCC_UYVY), "");
    EXPECT_EQ(y4m_mismatch(h, SORVA_FOURCC_YV12), "4:2:2 frames go into YUY2, UYVY or YVYU buffers only");
    h.chroma = Y4mChroma::mono;
    EXPECT_EQ(y4m_mismatch(h, SORVA_FOURCC_Y800), "");
    EXPECT_EQ(y4m_mismatch(h, SORVA_FOURCC_RGB32), "mono frames go into Y800 buffers only");
}

}  // namespace
}  // namespace sorvactl
