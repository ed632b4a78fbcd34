// The pixel formats the overlay can take, as GStreamer names them: the
// FourCC a driver is asked for, the raw video format upstream delivers,
// and the layout rule a frame of it follows in video memory.
#pragma once

#include <cstdint>
#include <vector>

#include <gst/gst.h>
#include <gst/video/video.h>

#include <sorva/types.h>

namespace sorva_gst {

struct VideoFormat {
    uint32_t fourcc;
    GstVideoFormat format;
};

// Every format the library knows that GStreamer names, in the order
// upstream should prefer them (YUV before RGB, fewer bytes first).
const std::vector<VideoFormat> &known_formats();

// The FourCC of a GStreamer format among accepted ones; 0 when none.
uint32_t fourcc_for(GstVideoFormat format, const std::vector<VideoFormat> &accepted);

// video/x-raw caps of the formats, sizes within the driver's range.
GstCaps *caps_for(const std::vector<VideoFormat> &formats, const sorva_capability_s &card);

// Every known format at any size: what the sink can take before a driver
// is open.
GstCaps *template_caps();

}  // namespace sorva_gst
