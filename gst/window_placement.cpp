/*
 * Computes the overlay rectangle: the requested position and size in a window, or the largest
 * centred fit in full screen. The aspect ratio is kept as two integers and compared by 64-bit
 * cross products, so no fraction is lost before the final rounding.
 */
#include "gst/window_placement.h"

#include <algorithm>

namespace sorva_gst {

namespace {

uint32_t scaled(uint64_t value, uint64_t numerator, uint64_t denominator)
{
    // Adding half the denominator rounds to the nearest integer.
    return denominator == 0 ? 0 : static_cast<uint32_t>((value * numerator + denominator / 2) / denominator);
}

}  // namespace

sorva_rect_s place_window(const WindowRequest &request, const VideoShape &video, const DesktopSize &desktop)
{
    sorva_rect_s rect{};
    if (!request.fullscreen) {
        rect.x = request.x;
        rect.y = request.y;
        rect.w = request.width != 0 ? request.width : video.width;
        rect.h = request.height != 0 ? request.height : video.height;
        return rect;
    }
    // Display aspect ratio aspect_w : aspect_h of the video.
    const uint64_t aspect_w = uint64_t{video.width} * static_cast<uint64_t>(std::max(video.par_n, 1));
    const uint64_t aspect_h = uint64_t{video.height} * static_cast<uint64_t>(std::max(video.par_d, 1));
    // A desktop at least as wide in shape as the video limits the height. For 720x576 at 16:15 on
    // 1920x1080, the ratio is 11520:8640, so h is 1080, w is 1440 and x is 240.
    if (uint64_t{desktop.width} * aspect_h >= uint64_t{desktop.height} * aspect_w) {
        rect.h = desktop.height;
        rect.w = std::min(desktop.width, scaled(desktop.height, aspect_w, aspect_h));
    } else {
        rect.w = desktop.width;
        rect.h = std::min(desktop.height, scaled(desktop.width, aspect_h, aspect_w));
    }
    rect.x = (desktop.width - rect.w) / 2;
    rect.y = (desktop.height - rect.h) / 2;
    return rect;
}

}  // namespace sorva_gst
