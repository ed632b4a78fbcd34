/* SPDX-License-Identifier: LGPL-2.1-or-later */
// YUV4MPEG2 files, the raw video format of the free video tools: a header
// line ("YUV4MPEG2 W640 H480 F25:1 Ip A1:1 C420jpeg"), then per frame a
// "FRAME" line and the planes Y, Cb, Cr one after the other.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvactl {

// A malformed or truncated file; the text names the byte offset.
class Y4mError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Y4mChroma { c420, c422, mono };

struct Y4mHeader {
    unsigned width = 0, height = 0;
    Y4mChroma chroma = Y4mChroma::c420;
    std::string colour_space;  // as written after C ("420jpeg" when absent)
    unsigned chroma_width() const;
    unsigned chroma_height() const;
};

struct Y4mFrame {
    std::vector<uint8_t> y, cb, cr;  // planar, rows without padding
};

class Y4mReader {
public:
    // Opens and reads the header; throws Y4mError.
    explicit Y4mReader(const std::string &path);

    const Y4mHeader &header() const { return header_; }
    const std::string &path() const { return path_; }
    // The next frame; false at the end of the file after a whole frame.
    // Throws Y4mError for a malformed frame line or a truncated frame.
    bool next(Y4mFrame &frame);
    unsigned frames_read() const { return frames_; }
    // Whether the file ends here (after the header, or after a frame).
    bool at_end();
    // Walks the rest of the file, skipping the planes, and comes back:
    // throws Y4mError for a malformed frame line or a truncated frame, as
    // next() would.  The number of frames the file has (those read before
    // included); a pipe is not walked.  next() reads on from where it was,
    // after a throw too.
    unsigned check_frames();

private:
    [[noreturn]] void fail(const std::string &what) const;
    // The next line, without its break; with a word, fails as soon as the
    // line cannot be that word alone or followed by a blank.
    std::string read_line(size_t limit, const char *what, const char *word = nullptr);
    void skip_plane(uint64_t bytes, uint64_t file_size, const char *name);
    void read_plane(std::vector<uint8_t> &plane, size_t bytes, const char *name);

    std::string path_;
    std::ifstream in_;
    uint64_t offset_ = 0;
    Y4mHeader header_;
    unsigned frames_ = 0;
};

// The text as it can be shown in a message: control characters, bytes
// beyond ASCII, quotes and backslashes as escapes (\x00, \", \\).
std::string printable(const std::string &text);

// Whether frames of this chroma layout can fill buffers of the FourCC:
// 4:2:0 into YV12, I420 and IYUV, 4:2:2 into YUY2, UYVY and YVYU, mono into
// Y800.  Otherwise the text of why not.
std::string y4m_mismatch(const Y4mHeader &header, uint32_t fourcc);

}  // namespace sorvactl
