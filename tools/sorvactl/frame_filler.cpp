// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/frame_filler.h"

#include <algorithm>

#include <sorva/sorva.h>

#include "sim/scanout/frame_pictures.h"
#include "tools/sorvactl/y4m_file.h"

namespace sorvactl {

namespace {

using sorva::sim::FrameLayout;
using sorva::sim::MemorySpan;

// Buffer i as the client sees it: its bytes and its planes' places.
FrameLayout layout_of(const sorva_playback_s &play)
{
    FrameLayout f;
    f.fourcc = play.fourcc;
    f.width = play.src.w;
    f.height = play.src.h;
    sorva_plane_s planes[3];
    // With three planes the loop takes 0, 1, 2; with one it takes 0, 0, 0. A count of zero leaves
    // planes unfilled, so offsets and pitches are then set to 0 instead of being read from it.
    const unsigned count = svlGetFramePlanes(&play, planes);
    for (unsigned i = 0; i < 3; ++i) {
        // A packed picture has one plane, which stands for all three.
        const sorva_plane_s &plane = planes[i < count ? i : 0];
        f.offset[i] = count ? plane.offset : 0;
        f.pitch[i] = count ? plane.pitch : 0;
    }
    return f;
}

MemorySpan buffer_span(const sorva_playback_s &play, uint32_t i)
{
    // The caller keeps i below buffer_count, and dga_addr must not be null; fill_frames tests both
    // before painting.
    return {static_cast<uint8_t *>(play.dga_addr) + play.offsets[i], play.frame_size};
}

uint32_t buffer_count(const sorva_playback_s &play)
{
    // Caps the number the configuration reports at SORVA_MAX_FRAMES, so that offsets is not
    // indexed beyond that limit.
    return std::min<uint32_t>(play.num_frames, SORVA_MAX_FRAMES);
}

}  // namespace

std::string open_input(const std::string &path, uint32_t fourcc, const sorva_rect_s &src,
                       std::optional<Y4mReader> &opened)
{
    try {
        // The reader is built inside the caller's optional so that it can go on to paint from it.
        // A refusal returned as text below leaves it open there; only an exception empties it. The
        // returned text, not the optional, tells whether the clip is usable.
        Y4mReader &reader = opened.emplace(path);
        const Y4mHeader &h = reader.header();
        const std::string mismatch = y4m_mismatch(h, fourcc);
        if (!mismatch.empty())
            return path + ": " + mismatch;
        // A smaller clip would leave lines unpainted, a larger one be cut.
        if (h.width != src.w || h.height != src.h)
            return path + ": its frames are " + std::to_string(h.width) + "x" + std::to_string(h.height) +
                   ", the source is " + std::to_string(src.w) + "x" + std::to_string(src.h) + " (give --src " +
                   std::to_string(h.width) + "x" + std::to_string(h.height) + ")";
        if (reader.at_end())
            return path + ": has a header and no frame";
        // A truncated frame is refused before the session, as a bad header.
        reader.check_frames();
        return "";
    } catch (const Y4mError &failure) {
        opened.reset();
        return failure.what();
    }
}

std::string check_input(const std::string &path, uint32_t fourcc, const sorva_rect_s &src)
{
    std::optional<Y4mReader> reader;
    return open_input(path, fourcc, src, reader);
}

ClipFrames::ClipFrames(const std::string &path, const std::optional<FrameRange> &range)
    : ClipFrames(Y4mReader(path), range)
{
}

ClipFrames::ClipFrames(Y4mReader &&reader, const std::optional<FrameRange> &range)
    : reader_(std::move(reader)), range_(range)
{
}

bool ClipFrames::paint_next(const sorva_playback_s &play, uint32_t buffer)
{
    // The last frame of a range is included: for frames 2 to 4, next_ is 5 after the last one and
    // nothing more is read.
    if (range_ && next_ > range_->last)
        return false;
    // Reads and discards frames until the range begins. For a range starting at 2, frames 0 and 1
    // are read and dropped, frame 2 ends the loop and next_ becomes 3, so painted() gives 2.
    for (;;) {
        // Running out of frames is the normal end without a range, but an error within one, since
        // frames that were asked for do not exist.
        if (!reader_.next(data_)) {
            if (range_)
                throw Y4mError(reader_.path() + ": has " + std::to_string(reader_.frames_read()) +
                               " frames, --input-frames asks for frames " + std::to_string(range_->first) + " to " +
                               std::to_string(range_->last));
            return false;
        }
        if (!range_ || next_++ >= range_->first)
            break;
    }
    // Without a range the loop's condition stops before its own increment, so the count is
    // advanced here. Each painted frame must advance next_ exactly once or painted() goes wrong.
    if (!range_)
        ++next_;
    const Y4mHeader &h = reader_.header();
    sorva::sim::YuvPicture picture;
    picture.width = h.width;
    picture.height = h.height;
    picture.has_chroma = h.chroma != Y4mChroma::mono;
    picture.chroma_h_shift = 1;
    // The shifts halve the chroma size: an 8x8 frame has 4x4 chroma samples in 4:2:0, and 4x8 when
    // only the width is halved.
    picture.chroma_v_shift = h.chroma == Y4mChroma::c420 ? 1 : 0;
    picture.y = data_.y.data();
    picture.cb = data_.cb.data();
    picture.cr = data_.cr.data();
    sorva::sim::store_yuv_frame(layout_of(play), picture, buffer_span(play, buffer));
    return true;
}

std::string fill_frames(const sorva_playback_s &play, ClipFrames *clip)
{
    // Without an address for the buffers there is nothing to paint. This counts as success, and no
    // frame is taken from the clip.
    if (play.dga_addr == nullptr)
        return "";
    const uint32_t buffers = buffer_count(play);
    if (!clip) {
        const FrameLayout frame = layout_of(play);
        for (uint32_t i = 0; i < buffers; ++i)
            sorva::sim::store_frame(frame, sorva::sim::colour_bars(play.src.w, play.src.h, i), buffer_span(play, i));
        return "";
    }
    try {
        // Stops at the first buffer the clip has no frame for, leaving it and the later ones
        // untouched: a clip of 3 frames fills buffers 0 to 2 of 4.
        for (uint32_t i = 0; i < buffers && clip->paint_next(play, i); ++i) {
        }
        return "";
    } catch (const Y4mError &failure) {
        return failure.what();
    }
}

std::string fill_frames(const sorva_playback_s &play, const std::optional<std::string> &input,
                        const std::optional<FrameRange> &range)
{
    if (!input)
        return fill_frames(play, nullptr);
    try {
        // The constructor opens the file and may throw, so it belongs inside the try; the caller
        // sees only text.
        ClipFrames clip(*input, range);
        return fill_frames(play, &clip);
    } catch (const Y4mError &failure) {
        return failure.what();
    }
}

}  // namespace sorvactl
