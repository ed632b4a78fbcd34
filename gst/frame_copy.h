/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Copies a mapped GStreamer frame, each plane with its own stride, into a
// frame buffer in video memory laid out as the driver said.
#pragma once

#include <cstdint>

#include <gst/video/video.h>

#include "gst/frame_layout.h"

namespace sorva_gst {

// The copy starts at source pixel (src_x, src_y), which must be a multiple
// of the format's chroma subsampling: the part of a frame that a window cut
// at the desktop's edge shows.
void copy_frame(const GstVideoFrame &frame, const FrameLayout &layout, uint8_t *frame_buffer, uint32_t src_x = 0,
                uint32_t src_y = 0);

}  // namespace sorva_gst
