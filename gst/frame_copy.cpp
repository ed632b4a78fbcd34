/*
 * Copies a picture plane by plane and row by row, going from GStreamer's strides to the pitches
 * and offsets of the FrameLayout. Sizes are clamped on both sides, so a plane that differs in size
 * is cut short, not overrun.
 */
#include "gst/frame_copy.h"

#include <algorithm>
#include <cstring>

namespace sorva_gst {

void copy_frame(const GstVideoFrame &frame, const FrameLayout &layout, uint8_t *frame_buffer)
{
    for (unsigned i = 0; i < layout.count; ++i) {
        const PlaneLayout &p = layout.planes[i];
        // Packed pictures are read through plane 0. Planar ones are read by component number, so U
        // is found even where the source stores V first.
        const bool packed = p.component < 0;
        const auto *source = static_cast<const uint8_t *>(packed ? GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)
                                                                 : GST_VIDEO_FRAME_COMP_DATA(&frame, p.component));
        const int stride = packed ? GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0)
                                  : GST_VIDEO_FRAME_COMP_STRIDE(&frame, p.component);
        const int source_rows = packed ? GST_VIDEO_FRAME_HEIGHT(&frame)
                                       : GST_VIDEO_FRAME_COMP_HEIGHT(&frame, p.component);
        const uint32_t rows = std::min<uint32_t>(p.rows, static_cast<uint32_t>(std::max(source_rows, 0)));
        // A stride can be negative for a bottom-up picture: its absolute value bounds the row,
        // while the signed value steps through the source.
        const size_t line = std::min<size_t>(p.row_bytes, static_cast<size_t>(std::abs(stride)));
        uint8_t *target = frame_buffer + p.offset;
        for (uint32_t row = 0; row < rows; ++row)
            std::memcpy(target + size_t{row} * p.pitch, source + static_cast<ptrdiff_t>(row) * stride, line);
    }
}

}  // namespace sorva_gst
