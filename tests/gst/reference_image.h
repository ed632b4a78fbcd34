/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Screenshots and GStreamer's frames in the reference scaler's terms.
#pragma once

#include <string>

#include "tests/gst/pipeline_run.h"
#include "tests/reference/reference_scaler.h"

namespace sorva_gst_test {

using sorva::reference::RgbImage;

// Empty picture when the file cannot be read.
RgbImage read_png(const std::string &path);

// The frame scaled to the window by libswscale; throws ReferenceError for
// a format the sink does not know.
RgbImage reference_window(const RawFrame &frame, unsigned width, unsigned height);

// The worst channel's PSNR of the screenshot's window against the frame.
double window_psnr(const RgbImage &screen, unsigned x, unsigned y, const RawFrame &frame, unsigned width,
                   unsigned height);

}  // namespace sorva_gst_test
