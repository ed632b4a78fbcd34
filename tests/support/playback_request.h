/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A playback request as the tests and benchmarks build it: fourcc, a w x h
// source and a dw x dh window at (x, y) in `frames` buffers; every other
// field 0.
#pragma once

#include <cstdint>

#include <sorva/sorva.h>

inline sorva_playback_s playback_request(uint32_t fourcc, uint32_t w, uint32_t h, int32_t x, int32_t y,
                                         uint32_t dw, uint32_t dh, uint32_t frames = 0)
{
    sorva_playback_s p{};
    p.fourcc = fourcc;
    p.src.w = w;
    p.src.h = h;
    p.dest.x = static_cast<uint32_t>(x);
    p.dest.y = static_cast<uint32_t>(y);
    p.dest.w = dw;
    p.dest.h = dh;
    p.num_frames = frames;
    return p;
}
