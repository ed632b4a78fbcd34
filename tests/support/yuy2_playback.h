/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The playback request the thread, host and benchmark runs share: a YUY2
// source of width x height in a window of window_width x window_height at
// the screen's corner, in `frames` buffers.
#pragma once

#include <cstdint>

#include <sorva/sorva.h>

inline sorva_playback_s yuy2_playback(uint32_t width, uint32_t height, uint32_t window_width, uint32_t window_height,
                                      uint32_t frames)
{
    sorva_playback_s play{};
    play.fourcc = 0x32595559;  // YUY2
    play.src.w = width;
    play.src.h = height;
    play.dest.w = window_width;
    play.dest.h = window_height;
    play.num_frames = frames;
    return play;
}
