// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/y4m_file.h"

#include <sorva/fourcc.h>

namespace sorvactl {

namespace {

// Both line limits count the bytes before the line break.
constexpr size_t header_limit = 4096;
constexpr size_t frame_line_limit = 4096;
// Even the largest luma plane, 16384 * 16384 = 268435456 bytes, has a size that fits in 32 bits.
constexpr unsigned size_limit = 16384;

const char *layout_name(Y4mChroma chroma)
{
    switch (chroma) {
    case Y4mChroma::c420: return "4:2:0";
    case Y4mChroma::c422: return "4:2:2";
    case Y4mChroma::mono: return "mono";
    }
    return "";
}

// A decimal size of 1 to size_limit, digits only.
bool parse_size(const std::string &text, unsigned &value)
{
    // Five digits keep v at 99999 or less, so the sum below cannot overflow. Leading zeros count
    // as digits: "00640" is 640, but "000640" is refused.
    if (text.empty() || text.size() > 5)
        return false;
    unsigned v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + unsigned(c - '0');
    }
    if (v == 0 || v > size_limit)
        return false;
    // The caller's value is written only on success.
    value = v;
    return true;
}

// The bit depth a colour space names ("420p10", "mono16"), 0 for none.
unsigned sample_depth(const std::string &colour_space)
{
    // The index of the first trailing digit: 4 for "420p10", which leaves "10" as the depth. For
    // text made of digits alone, npos + 1 wraps to 0 and the layout below comes out empty.
    const size_t digits = colour_space.find_last_not_of("0123456789") + 1;
    // One or two digits are required, so std::stoul below has something to convert and cannot run
    // out of range.
    if (digits == colour_space.size() || colour_space.size() - digits > 2)
        return 0;
    const std::string layout = colour_space.substr(0, digits);
    // Apart from mono, a depth counts only after a "p" that has something before it: "420p10"
    // passes, "p10" and "42" do not.
    if (layout != "mono" && (layout.size() < 2 || layout.back() != 'p'))
        return 0;
    return unsigned(std::stoul(colour_space.substr(digits)));
}

}  // namespace

std::string printable(const std::string &text)
{
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        // A plain char may be signed, and a byte beyond ASCII would then give a negative index
        // into hex. As unsigned, 0xE9 is shown as \xe9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' || byte == '"')
            shown += std::string("\\") + c;
        else if (byte >= 0x20 && byte < 0x7F)
            shown += c;
        else
            shown += std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
    }
    return shown;
}

unsigned Y4mHeader::chroma_width() const
{
    // Rounds up, so that an odd width keeps a chroma sample for its last column: 5 luma columns
    // have 3 chroma columns.
    return chroma == Y4mChroma::mono ? 0 : (width + 1) / 2;
}

unsigned Y4mHeader::chroma_height() const
{
    // Only 4:2:0 halves the rows, rounding up as for the width; 4:2:2 keeps a chroma row for every
    // luma row.
    switch (chroma) {
    case Y4mChroma::c420: return (height + 1) / 2;
    case Y4mChroma::c422: return height;
    case Y4mChroma::mono: return 0;
    }
    return 0;
}

Y4mReader::Y4mReader(const std::string &path) : path_(path), in_(path, std::ios::binary)
{
    if (!in_)
        throw Y4mError(path + ": cannot be opened");
    const std::string line = read_line(header_limit, "header");
    const std::string magic = "YUV4MPEG2";
    // The magic has to be the whole line or be followed by a blank, so a longer word that merely
    // begins with it is refused.
    if (line.compare(0, magic.size(), magic) != 0 || (line.size() > magic.size() && line[magic.size()] != ' '))
        throw Y4mError(path + ": not a YUV4MPEG2 file (byte 0)");
    bool have_width = false, have_height = false;
    // Stands when the header has no C field.
    header_.colour_space = "420jpeg";
    // Stands on the blank before the next field, or at the end of the line. The header starts at
    // byte 0 of the file, so positions in the line serve as byte offsets in the messages.
    size_t at = magic.size();
    while (at < line.size()) {
        const size_t start = at + 1;
        size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        const std::string field = line.substr(start, end - start);
        // Two blanks in a row and a blank at the end of the line both lead here.
        if (field.empty())
            throw Y4mError(path + ": empty header field at byte " + std::to_string(start));
        // The first letter names the field and the rest is its value. When a field comes twice,
        // the later one wins.
        const std::string value = field.substr(1);
        switch (field[0]) {
        case 'W':
            if (!parse_size(value, header_.width))
                throw Y4mError(path + ": bad width \"" + printable(value) + "\" at byte " + std::to_string(start));
            have_width = true;
            break;
        case 'H':
            if (!parse_size(value, header_.height))
                throw Y4mError(path + ": bad height \"" + printable(value) + "\" at byte " + std::to_string(start));
            have_height = true;
            break;
        case 'C':
            header_.colour_space = value;
            break;
        default:
            break;  // frame rate, interlacing, aspect and extensions do not matter here
        }
        at = end;
    }
    if (!have_width || !have_height)
        throw Y4mError(path + ": the header at byte 0 lacks " + std::string(have_width ? "H" : "W"));
    const std::string &cs = header_.colour_space;
    // Exact names are tried first. What remains goes through sample_depth only to choose the
    // message: "420p10" is reported as 10-bit, while "444p8" is reported as an unsupported layout.
    if (cs == "420jpeg" || cs == "420paldv" || cs == "420mpeg2" || cs == "420")
        header_.chroma = Y4mChroma::c420;
    else if (cs == "422")
        header_.chroma = Y4mChroma::c422;
    else if (cs == "mono")
        header_.chroma = Y4mChroma::mono;
    else if (cs == "mono8")
        header_.chroma = Y4mChroma::mono;
    else if (cs == "420p8")
        header_.chroma = Y4mChroma::c420;
    else if (cs == "422p8")
        header_.chroma = Y4mChroma::c422;
    else if (const unsigned depth = sample_depth(cs); depth != 0 && depth != 8)
        throw Y4mError(path + ": colour space C" + printable(cs) + " has " + std::to_string(depth) +
                       "-bit samples; only 8-bit clips can be shown (header at byte 0)");
    else
        throw Y4mError(path + ": colour space C" + printable(cs) + " is not 4:2:0, 4:2:2 or mono (header at byte 0)");
}

void Y4mReader::fail(const std::string &what) const
{
    throw Y4mError(path_ + ": " + what);
}

// Reads byte by byte, so that offset_ stays exact and a wrong line is given up at its first wrong
// byte. The line break is counted in offset_ but not returned.
std::string Y4mReader::read_line(size_t limit, const char *what, const char *word)
{
    const uint64_t start = offset_;
    const size_t word_size = word ? std::char_traits<char>::length(word) : 0;
    std::string line;
    char c;
    while (in_.get(c)) {
        ++offset_;
        // A line that cannot be the word (alone or before a blank) is told
        // at once, not after thousands of bytes of a frame without it.
        if (word && (line.size() < word_size ? c != word[line.size()] : line.size() == word_size && c != ' ' && c != '\n'))
            fail(std::string("expected ") + word + " at byte " + std::to_string(start));
        // The word check has already seen this byte, so a break that comes too early, as in "FRA",
        // has failed before this point.
        if (c == '\n')
            return line;
        // A line of exactly limit bytes passes if its break comes next; one more byte fails.
        if (line.size() == limit)
            fail(std::string(what) + " at byte " + std::to_string(start) + " is longer than " +
                 std::to_string(limit) + " bytes");
        line.push_back(c);
    }
    // The file ended within the line. next() asks at_end() first, so a file that ends after a
    // whole frame does not come here.
    fail(std::string(what) + " at byte " + std::to_string(start) + " ends without a line break");
}

void Y4mReader::read_plane(std::vector<uint8_t> &plane, size_t bytes, const char *name)
{
    // For mono the chroma planes are 0 bytes: the vector is emptied, nothing is read and the count
    // below agrees.
    plane.resize(bytes);
    const uint64_t start = offset_;
    in_.read(reinterpret_cast<char *>(plane.data()), std::streamsize(bytes));
    // A short read is judged by the count of bytes received, which also goes into the message.
    const size_t got = size_t(in_.gcount());
    offset_ += got;
    if (got != bytes)
        fail("frame " + std::to_string(frames_) + " is truncated: its " + name + " plane at byte " +
             std::to_string(start) + " has " + std::to_string(got) + " of " + std::to_string(bytes) + " bytes");
}

bool Y4mReader::at_end()
{
    // Peeking consumes nothing, so offset_ still matches the stream.
    return in_.peek() == std::char_traits<char>::eof();
}

bool Y4mReader::next(Y4mFrame &frame)
{
    if (at_end())
        return false;
    read_line(frame_line_limit, "frame line", "FRAME");
    // One operand is widened to size_t first, so that the product is not computed in unsigned.
    read_plane(frame.y, size_t{header_.width} * header_.height, "Y");
    const size_t chroma = size_t{header_.chroma_width()} * header_.chroma_height();
    read_plane(frame.cb, chroma, "Cb");
    read_plane(frame.cr, chroma, "Cr");
    // Counted only after all three planes, so messages number the frames from 0 and a truncated
    // frame is not included in frames_read().
    ++frames_;
    return true;
}

void Y4mReader::skip_plane(uint64_t bytes, uint64_t file_size, const char *name)
{
    const uint64_t start = offset_;
    // Checked against the size because seeking beyond the end of a file need not fail. offset_
    // must not exceed file_size here, or the unsigned subtraction would wrap.
    if (file_size - offset_ < bytes)
        fail("frame " + std::to_string(frames_) + " is truncated: its " + name + " plane at byte " +
             std::to_string(start) + " has " + std::to_string(file_size - offset_) + " of " + std::to_string(bytes) +
             " bytes");
    offset_ += bytes;
    // offset_ counts from byte 0 of the file, so it serves as the absolute position to seek to.
    in_.seekg(std::streamoff(offset_));
}

unsigned Y4mReader::check_frames()
{
    // A pipe has no size to check against (nor a place to come back to):
    // its frames are read as they come.
    const std::streampos here = in_.tellg();
    if (here < 0)
        return frames_;
    in_.seekg(0, std::ios::end);
    const std::streamoff end = in_.tellg();
    // A failed seek to the end leaves the stream in a failed state, in which the seek back would
    // do nothing.
    in_.clear();
    in_.seekg(here);
    // A stream that gives no size or cannot return is treated like a pipe: only the frames read so
    // far are reported.
    if (end < 0 || !in_) {
        in_.clear();
        return frames_;
    }
    const uint64_t file_size = uint64_t(end);
    const uint64_t luma = uint64_t{header_.width} * header_.height;
    const uint64_t chroma = uint64_t{header_.chroma_width()} * header_.chroma_height();
    // The walk uses read_line and skip_plane, which move offset_, and counts in frames_ so that
    // its messages carry the same frame numbers as next(). Both are saved here to be restored.
    const uint64_t offset = offset_;
    const unsigned frames = frames_;
    // Back where it was, whatever the walk found: next() reads on from there.
    const auto go_back = [&] {
        in_.clear();
        in_.seekg(here);
        offset_ = offset;
        frames_ = frames;
    };
    try {
        // For a 4x2 clip in 4:2:0 with bare frame lines, each round moves 6 + 8 + 2 + 2 = 18 bytes
        // on. Any bytes left after the last whole frame have to begin another one, or the walk
        // throws.
        while (offset_ < file_size) {
            read_line(frame_line_limit, "frame line", "FRAME");
            skip_plane(luma, file_size, "Y");
            skip_plane(chroma, file_size, "Cb");
            skip_plane(chroma, file_size, "Cr");
            ++frames_;
        }
    } catch (const Y4mError &) {
        go_back();
        throw;
    }
    // Taken before go_back() resets frames_ to the number already read.
    const unsigned counted = frames_;
    go_back();
    return counted;
}

// An empty result means that the frames fit.
std::string y4m_mismatch(const Y4mHeader &header, uint32_t fourcc)
{
    bool fits = false;
    const char *targets = "";
    switch (header.chroma) {
    case Y4mChroma::c420:
        fits = fourcc == SORVA_FOURCC_YV12 || fourcc == SORVA_FOURCC_I420 || fourcc == SORVA_FOURCC_IYUV;
        targets = "YV12, I420 or IYUV";
        break;
    case Y4mChroma::c422:
        fits = fourcc == SORVA_FOURCC_YUY2 || fourcc == SORVA_FOURCC_UYVY || fourcc == SORVA_FOURCC_YVYU;
        targets = "YUY2, UYVY or YVYU";
        break;
    case Y4mChroma::mono:
        fits = fourcc == SORVA_FOURCC_Y800;
        targets = "Y800";
        break;
    }
    if (fits)
        return "";
    return std::string(layout_name(header.chroma)) + " frames go into " + targets + " buffers only";
}

}  // namespace sorvactl
