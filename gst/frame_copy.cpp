// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/frame_copy.h"

#include <algorithm>
#include <cstring>

namespace sorva_gst {

// Copies a frame plane by plane and row by row, since source stride and target pitch can differ.
// Row count and row length are both cut to the source, so an offset near its edge copies less, and
// target bytes beyond that keep their old contents.
void copy_frame(const GstVideoFrame &frame, const FrameLayout &layout, uint8_t *frame_buffer, uint32_t src_x,
                uint32_t src_y)
{
    const GstVideoFormatInfo *format = frame.info.finfo;
    for (unsigned i = 0; i < layout.count; ++i) {
        const PlaneLayout &p = layout.planes[i];
        // frame_layout gives -1 to a picture with a single plane.
        const bool packed = p.component < 0;
        const int component = packed ? 0 : p.component;
        const auto *source = static_cast<const uint8_t *>(packed ? GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)
                                                                 : GST_VIDEO_FRAME_COMP_DATA(&frame, p.component));
        const int stride = packed ? GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0)
                                  : GST_VIDEO_FRAME_COMP_STRIDE(&frame, p.component);
        const int source_rows = packed ? GST_VIDEO_FRAME_HEIGHT(&frame)
                                       : GST_VIDEO_FRAME_COMP_HEIGHT(&frame, p.component);
        // Packed pictures have one plane whose pixel stride is the pixel's.
        const auto first_row = static_cast<int>(packed ? src_y : GST_VIDEO_FORMAT_INFO_SCALE_HEIGHT(format, component, src_y));
        // With src_x 100, YUY2 skips 100 * 2 = 200 bytes, while an I420 chroma plane skips 50.
        const size_t first_byte =
            (packed ? size_t{src_x} : size_t(GST_VIDEO_FORMAT_INFO_SCALE_WIDTH(format, component, src_x))) *
            static_cast<size_t>(GST_VIDEO_FORMAT_INFO_PSTRIDE(format, component));
        // Without the max, a start below the last source row would turn into a huge unsigned
        // count.
        const uint32_t rows =
            std::min<uint32_t>(p.rows, static_cast<uint32_t>(std::max(source_rows - first_row, 0)));
        // The stride is negative for frames stored bottom-up; its magnitude bounds a row, and
        // testing first_byte first keeps the subtraction from wrapping.
        const size_t available = static_cast<size_t>(std::abs(stride));
        const size_t line = first_byte >= available ? 0 : std::min<size_t>(p.row_bytes, available - first_byte);
        uint8_t *target = frame_buffer + p.offset;
        for (uint32_t row = 0; row < rows; ++row)
            std::memcpy(target + size_t{row} * p.pitch,
                        source + static_cast<ptrdiff_t>(row + static_cast<uint32_t>(first_row)) * stride + first_byte,
                        line);
    }
}

}  // namespace sorva_gst
