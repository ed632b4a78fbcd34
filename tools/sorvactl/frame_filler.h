/* SPDX-License-Identifier: LGPL-2.1-or-later */
// What play shows: the frame buffers a playback configuration laid out,
// filled through the client's own addresses (dga_addr, offsets, offset and
// the line pitch the alignment gives) with the frames of a YUV4MPEG2 clip or
// with colour bars bearing the buffer's number, so that flips can be seen.
#pragma once

#include <optional>
#include <string>

#include <sorva/types.h>

#include "tools/sorvactl/play_options.h"
#include "tools/sorvactl/y4m_file.h"

namespace sorvactl {

// Opens the clip into reader, to be read from once: empty, or why it cannot
// fill buffers of this format and source (checked before the session: its
// header, its chroma layout and size, at least one frame).  A pipe is read
// once, so the session paints from this same reader.
std::string open_input(const std::string &path, uint32_t fourcc, const sorva_rect_s &src,
                       std::optional<Y4mReader> &reader);
// The same check, the clip closed again.
std::string check_input(const std::string &path, uint32_t fourcc, const sorva_rect_s &src);

// The frames of a clip (or of a range of it), one after another, painted
// into the buffers of a layout.
class ClipFrames {
public:
    // Opens the clip; throws Y4mError.
    ClipFrames(const std::string &path, const std::optional<FrameRange> &range);
    // The frames of a clip opened already.
    ClipFrames(Y4mReader &&reader, const std::optional<FrameRange> &range);
    // Paints the next frame into buffer `buffer`; false after the last.
    // Throws Y4mError for a truncated frame, or a clip that ends before the
    // range does.
    bool paint_next(const sorva_playback_s &play, uint32_t buffer);
    // The clip's number of the frame painted last.
    unsigned painted() const { return next_ - 1; }

private:
    Y4mReader reader_;
    std::optional<FrameRange> range_;
    unsigned next_ = 0;  // the clip's number of the next frame to paint
    Y4mFrame data_;
};

// Fills every buffer: buffer i with the clip's next frame while the clip
// lasts, or without a clip (nullptr) with colour bars.  Empty, or why the
// buffers could not be filled (a truncated file, say).
std::string fill_frames(const sorva_playback_s &play, ClipFrames *clip);
// The same from a clip's file: buffer i with its frame i (of the range).
std::string fill_frames(const sorva_playback_s &play, const std::optional<std::string> &input,
                        const std::optional<FrameRange> &range = std::nullopt);

}  // namespace sorvactl
