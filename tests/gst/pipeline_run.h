/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Runs a pipeline in this process to its end: EOS or the first error,
// waiting a bounded time, then back to NULL.
#pragma once

#include <string>
#include <vector>

#include <gst/gst.h>
#include <gst/video/video.h>

namespace sorva_gst_test {

struct BusError {
    GQuark domain = 0;
    int code = 0;
    std::string source;  // the posting element's name
    std::string message;
    std::string debug;
};

struct RunResult {
    bool eos = false;
    std::vector<BusError> errors;
    std::vector<std::string> warnings;
    std::string sink_caps;  // what the element named "sink" negotiated, if any
    std::vector<std::string> element_messages;  // their structures, as strings
};

// The pipeline as gst-launch-1.0 takes it.
RunResult run_pipeline(const std::string &description);

// The frames a source delivers: "<source> ! appsink" pulled to the end.
struct RawFrame {
    GstVideoInfo info{};
    std::vector<uint8_t> bytes;
};
std::vector<RawFrame> pull_frames(const std::string &source);

}  // namespace sorva_gst_test
