/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The pixel formats the overlay can take, as GStreamer names them: the
// FourCC a driver is asked for and the raw video format upstream delivers.
// What each format is comes from the library's own description
// (sorva/formats.h); the sink only names them.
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
// upstream should prefer them (packed YUV, planar YUV, luma, RGB).
const std::vector<VideoFormat> &known_formats();

// The FourCC of a GStreamer format among accepted ones; 0 when none.
uint32_t fourcc_for(GstVideoFormat format, const std::vector<VideoFormat> &accepted);

// Sources of widths above the previous band's, up to max_width, may be
// up to max_height lines high.
struct SizeBand {
    int max_width;
    int max_height;
};

// What video memory holds of a format: no bands, the driver's whole range;
// none, no size at all.
struct SizeLimit {
    std::vector<SizeBand> bands;
    bool none = false;
};

// video/x-raw caps of the formats, sizes within the driver's range and,
// where limits (one per format, or none at all) say so, within its video
// memory.
GstCaps *caps_for(const std::vector<VideoFormat> &formats, const std::vector<SizeLimit> &limits,
                  const sorva_capability_s &card);

// Every known format at any size: what the sink can take before a driver
// is open.
GstCaps *template_caps();

}  // namespace sorva_gst
