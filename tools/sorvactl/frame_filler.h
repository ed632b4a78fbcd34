// What play shows: the frame buffers a playback configuration laid out,
// filled through the client's own addresses (dga_addr, offsets, offset and
// the line pitch the alignment gives) with the frames of a YUV4MPEG2 file,
// frame N into buffer N mod the number of buffers, or with colour bars
// bearing the buffer's number, so that frame flips can be seen.
#pragma once

#include <optional>
#include <string>

#include <sorva/types.h>

namespace sorvactl {

// Empty, or why the file cannot fill buffers of this format and size
// (checked before the session: its header, its chroma layout).
std::string check_input(const std::string &path, uint32_t fourcc, const sorva_rect_s &src);

// Empty, or why the buffers could not be filled (a truncated file, say).
std::string fill_frames(const sorva_playback_s &play, const std::optional<std::string> &input);

}  // namespace sorvactl
