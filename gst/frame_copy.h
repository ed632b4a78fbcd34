// Copies a mapped GStreamer frame, each plane with its own stride, into a
// frame buffer in video memory laid out as the driver said.
#pragma once

#include <cstdint>

#include <gst/video/video.h>

#include "gst/frame_layout.h"

namespace sorva_gst {

void copy_frame(const GstVideoFrame &frame, const FrameLayout &layout, uint8_t *frame_buffer);

}  // namespace sorva_gst
