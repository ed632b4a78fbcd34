// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/window_placement.h"

#include <algorithm>

#include <gst/video/video.h>

namespace sorva_gst {

namespace {

// Rounds to the nearest integer by adding half the denominator, in 64 bits so that the product of
// two 32-bit values fits: 10 * 4 / 3 gives 41 / 3, so 13. A zero denominator gives 0.
uint32_t scaled(uint64_t value, uint64_t numerator, uint64_t denominator)
{
    return denominator == 0 ? 0 : static_cast<uint32_t>((value * numerator + denominator / 2) / denominator);
}

// The display aspect ratio num:den of the video; 1:1 for a pixel aspect
// ratio GStreamer cannot reduce.
void display_ratio(const VideoShape &video, guint &num, guint &den)
{
    if (!gst_video_calculate_display_ratio(&num, &den, video.width, video.height, std::max(video.par_n, 1),
                                           std::max(video.par_d, 1), 1, 1)) {
        num = video.width;
        den = video.height;
    }
}

}  // namespace

WindowRect display_size(const VideoShape &video)
{
    guint num = 1, den = 1;
    display_ratio(video, num, den);
    WindowRect size;
    // A zero side leaves no usable ratio, and the remainders below would divide by zero.
    if (num == 0 || den == 0) {
        size.w = video.width;
        size.h = video.height;
    } else if (video.height % den == 0) {
        size.w = scaled(video.height, num, den);
        size.h = video.height;
    } else if (video.width % num == 0) {
        // Reached when the height would give a fractional width but the width gives a whole
        // height: 100x50 with pixel aspect 2/3 has the ratio 4:3, 50 is not divisible by 3, 100 is
        // divisible by 4, and the result is 100x75.
        size.w = video.width;
        size.h = scaled(video.width, den, num);
    } else {
        size.w = scaled(video.height, num, den);
        size.h = video.height;
    }
    return size;
}

WindowRect place_window(const WindowRequest &request, const VideoShape &video, const DesktopSize &desktop)
{
    const WindowRect own = display_size(video);
    WindowRect box;
    if (request.fullscreen) {
        box.w = desktop.width;
        box.h = desktop.height;
    } else {
        box.x = request.x;
        box.y = request.y;
        // Each side falls back on its own, so giving only one side stretches the video to that
        // side, since letterboxing needs both.
        box.w = request.width != 0 ? request.width : own.w;
        box.h = request.height != 0 ? request.height : own.h;
    }
    const bool letterbox = request.fullscreen || (request.force_aspect && request.width != 0 && request.height != 0);
    // An empty box is returned as it is, for instance full screen on a desktop of unknown size;
    // shown_window then reports it as not visible.
    if (!letterbox || own.w == 0 || own.h == 0 || box.w == 0 || box.h == 0)
        return box;
    const GstVideoRectangle source{0, 0, static_cast<gint>(own.w), static_cast<gint>(own.h)};
    const GstVideoRectangle target{0, 0, static_cast<gint>(box.w), static_cast<gint>(box.h)};
    GstVideoRectangle inside;
    // TRUE lets the video grow as well as shrink: 640x320 in a 1024x768 box becomes 1024x512 at y
    // 128. The result is relative to the box, so the box's position is added back below.
    gst_video_center_rect(&source, &target, &inside, TRUE);
    return {box.x + inside.x, box.y + inside.y, static_cast<uint32_t>(inside.w), static_cast<uint32_t>(inside.h)};
}

namespace {

struct Span {
    bool visible = false;
    uint32_t src_start = 0, src_count = 0;
    uint32_t dest_start = 0, dest_count = 0;
};

// One axis: the window's span [start, start + size) on a screen of
// `screen` pixels (0: unbounded), showing `source` pixels.
Span cut(int64_t start, uint32_t size, uint32_t screen, uint32_t source, uint32_t align)
{
    Span span;
    if (size == 0 || source == 0)
        return span;
    const int64_t end = start + size;
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t last = screen != 0 ? std::min<int64_t>(end, screen) : end;
    // Nothing is left on the screen, or the window starts beyond what the 32-bit dest_start can
    // hold.
    if (last <= first || first > UINT32_MAX)
        return span;
    const auto hidden_before = static_cast<uint64_t>(first - start);
    const auto shown = static_cast<uint64_t>(last - first);
    // The start rounds down and the end rounds up, so a source pixel that shows only in part is
    // kept. With start -10, size 100, source 50 and align 2, 10 hidden pixels give source pixel 5,
    // aligned down to 4; the end is 50, so 46 source pixels fill the 90 screen pixels from 0.
    uint64_t src_first = hidden_before * source / size;
    src_first -= src_first % std::max<uint32_t>(align, 1);
    const uint64_t src_end = std::min<uint64_t>(source, ((hidden_before + shown) * source + size - 1) / size);
    if (src_end <= src_first)
        return span;
    span.visible = true;
    span.src_start = static_cast<uint32_t>(src_first);
    span.src_count = static_cast<uint32_t>(src_end - src_first);
    span.dest_start = static_cast<uint32_t>(first);
    span.dest_count = static_cast<uint32_t>(shown);
    return span;
}

}  // namespace

ShownWindow shown_window(const WindowRect &window, const VideoShape &video, const DesktopSize &desktop,
                         uint32_t align_x, uint32_t align_y)
{
    const Span across = cut(window.x, window.w, desktop.width, video.width, align_x);
    const Span down = cut(window.y, window.h, desktop.height, video.height, align_y);
    ShownWindow shown;
    shown.visible = across.visible && down.visible;
    // Both axes must show something; otherwise the rectangles stay zero.
    if (!shown.visible)
        return shown;
    shown.src.x = across.src_start;
    shown.src.y = down.src_start;
    shown.src.w = across.src_count;
    shown.src.h = down.src_count;
    shown.dest.x = across.dest_start;
    shown.dest.y = down.dest_start;
    shown.dest.w = across.dest_count;
    shown.dest.h = down.dest_count;
    return shown;
}

}  // namespace sorva_gst
