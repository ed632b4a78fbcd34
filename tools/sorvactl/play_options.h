/* SPDX-License-Identifier: LGPL-2.1-or-later */
// What `sorvactl play` is asked to do: one playback configuration and the
// operations to perform on it, in command-line order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <sorva/types.h>

#include "tools/sorvactl/command.h"

namespace sorvactl {

struct SelectFrame {
    unsigned frame;
};
struct SetColorKey {
    std::optional<uint32_t> rgb; // none: keying off
};
// Keying on the graphics' alpha channel.
struct SetAlphaKey {};
struct SetEqualizer {
    sorva_video_eq_s eq;
};
struct SetDeinterlace {
    sorva_deinterlace_s deint;
};
// Print what the driver answers for the equalizer, the keys and the
// deinterlace setting.
struct GetSettings {};
using PlayOperation =
    std::variant<SelectFrame, SetColorKey, SetAlphaKey, SetEqualizer, SetDeinterlace, GetSettings>;

// Frames of a clip, counted from 0, both ends included.
struct FrameRange {
    unsigned first = 0;
    unsigned last = 0;
};

struct PlayOptions {
    uint32_t fourcc = 0;
    sorva_rect_s src{};
    sorva_rect_s dest{};
    uint32_t frames = 1;                        // with --play and no --frames, 3
    std::vector<PlayOperation> operations;
    std::optional<std::string> input;           // YUV4MPEG2 file for the frame buffers
    std::optional<FrameRange> input_frames;     // none: the whole clip
    bool play = false;                          // the clip through the buffers, flip by flip
    std::optional<std::string> screenshot;      // after the last operation
    std::optional<std::string> screenshot_dir;  // one file after every operation
    std::optional<std::string> memory_map;      // SVG of video memory after the last operation
};

// play's own options and its operations, for the parser and the help texts.
const OptionRows &play_option_rows();
const OptionRows &play_operation_rows();

// Whether option is one of play's own that take a value.
bool play_option_takes_value(const std::string &option);

// Parses the arguments that remain after the machine options.  An error
// text for a missing or malformed argument, else empty.
std::string parse_play_options(const Arguments &args, PlayOptions &options);

// Geometry "WxH", "WxH+X+Y" or with negative positions, "400x300-100+20".
// The position is stored as a 32-bit two's complement value.
bool parse_geometry(const std::string &text, bool position_required, sorva_rect_s &rect);

}  // namespace sorvactl
