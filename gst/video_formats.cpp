// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/video_formats.h"

#include <algorithm>

#include <sorva/formats.h>
#include <sorva/fourcc.h>

namespace sorva_gst {

namespace {

// GStreamer's name of each FourCC, in the order upstream should prefer
// them.  The packed RGB codes name their bytes from the low end of the
// pixel word, GStreamer from the high end: the card's BGR16 (red in the
// top bits) is GStreamer's RGB16, and so on.
constexpr VideoFormat gstreamer_names[] = {
    {SORVA_FOURCC_YUY2, GST_VIDEO_FORMAT_YUY2},   {SORVA_FOURCC_UYVY, GST_VIDEO_FORMAT_UYVY},
    {SORVA_FOURCC_YVYU, GST_VIDEO_FORMAT_YVYU},   {SORVA_FOURCC_YV12, GST_VIDEO_FORMAT_YV12},
    {SORVA_FOURCC_I420, GST_VIDEO_FORMAT_I420},   {SORVA_FOURCC_IYUV, GST_VIDEO_FORMAT_I420},
    {SORVA_FOURCC_YVU9, GST_VIDEO_FORMAT_YVU9},   {SORVA_FOURCC_Y800, GST_VIDEO_FORMAT_GRAY8},
    {SORVA_FOURCC_BGR16, GST_VIDEO_FORMAT_RGB16}, {SORVA_FOURCC_RGB16, GST_VIDEO_FORMAT_BGR16},
    {SORVA_FOURCC_BGR15, GST_VIDEO_FORMAT_RGB15}, {SORVA_FOURCC_RGB15, GST_VIDEO_FORMAT_BGR15},
    {SORVA_FOURCC_BGR32, GST_VIDEO_FORMAT_BGRx},  {SORVA_FOURCC_RGB32, GST_VIDEO_FORMAT_RGBx},
};

}  // namespace

// The library's formats that GStreamer has a name for.
const std::vector<VideoFormat> &known_formats()
{
    // The outer loop walks the names and the inner one the library, so the result keeps the order
    // of gstreamer_names and drops a FourCC the library lacks. The inner loop relies on
    // sorva_format_get returning null past the last index. The list is built on the first call and
    // shared from then on.
    static const std::vector<VideoFormat> formats = [] {
        std::vector<VideoFormat> named;
        for (const VideoFormat &name : gstreamer_names)
            for (unsigned i = 0; const sorva_format_s *f = sorva_format_get(i); ++i)
                if (f->fourcc == name.fourcc)
                    named.push_back(name);
        return named;
    }();
    return formats;
}

uint32_t fourcc_for(GstVideoFormat format, const std::vector<VideoFormat> &accepted)
{
    // The first match wins, so the order of accepted decides between FourCCs that share one
    // GStreamer format. I420 and IYUV both map to GST_VIDEO_FORMAT_I420; when both are accepted in
    // the order of known_formats, the answer is SORVA_FOURCC_I420.
    const auto found = std::find_if(accepted.begin(), accepted.end(),
                                    [format](const VideoFormat &f) { return f.format == format; });
    return found == accepted.end() ? 0 : found->fourcc;
}

namespace {

void append_format(GValue *list, GstVideoFormat format)
{
    GValue name = G_VALUE_INIT;
    g_value_init(&name, G_TYPE_STRING);
    g_value_set_string(&name, gst_video_format_to_string(format));
    // The list takes over the string held by name, so name must not be unset here.
    gst_value_list_append_and_take_value(list, &name);
}

void set_range(GstStructure *s, const char *field, int low, int high)
{
    // An integer range in GStreamer needs its low end strictly below its high end, so a single
    // size is set as a plain integer.
    if (low == high)
        gst_structure_set(s, field, G_TYPE_INT, low, nullptr);
    else
        gst_structure_set(s, field, GST_TYPE_INT_RANGE, low, high, nullptr);
}

// One structure of the formats at sizes within the ranges.
GstStructure *raw_structure(const std::vector<GstVideoFormat> &formats, int min_width, int max_width,
                            int min_height, int max_height)
{
    GValue list = G_VALUE_INIT;
    g_value_init(&list, GST_TYPE_LIST);
    for (GstVideoFormat f : formats)
        append_format(&list, f);
    GstStructure *s = gst_structure_new_empty("video/x-raw");
    // The structure takes ownership of the list, which must not be unset or used afterwards.
    gst_structure_take_value(s, "format", &list);
    set_range(s, "width", min_width, max_width);
    set_range(s, "height", min_height, max_height);
    gst_structure_set(s, "framerate", GST_TYPE_FRACTION_RANGE, 0, 1, G_MAXINT, 1, nullptr);
    return s;
}

// The formats once each, in order.
std::vector<GstVideoFormat> distinct(const std::vector<VideoFormat> &formats)
{
    std::vector<GstVideoFormat> listed;
    for (const VideoFormat &f : formats)
        if (std::find(listed.begin(), listed.end(), f.format) == listed.end())
            listed.push_back(f.format);
    return listed;
}

}  // namespace

GstCaps *caps_for(const std::vector<VideoFormat> &formats, const std::vector<SizeLimit> &limits,
                  const sorva_capability_s &card)
{
    // Empty caps intersect with nothing, so no format can be negotiated.
    if (formats.empty())
        return gst_caps_new_empty();
    // A minimum of 0 is raised to 1 and a maximum below the minimum is raised to it, so set_range
    // never gets an inverted pair: limits of 0 and 0 become the fixed size 1.
    const int min_width = std::max(1, static_cast<int>(card.minwidth));
    const int min_height = std::max(1, static_cast<int>(card.minheight));
    const int max_width = std::max(min_width, static_cast<int>(card.maxwidth));
    const int max_height = std::max(min_height, static_cast<int>(card.maxheight));
    const bool limited = std::any_of(limits.begin(), limits.end(),
                                     [](const SizeLimit &l) { return l.none || !l.bands.empty(); });
    if (!limited)
        return gst_caps_new_full(raw_structure(distinct(formats), min_width, max_width, min_height, max_height),
                                 nullptr);
    // One structure per format and band, in the formats' order.
    GstCaps *caps = gst_caps_new_empty();
    std::vector<GstVideoFormat> listed;
    for (size_t i = 0; i < formats.size(); ++i) {
        const GstVideoFormat format = formats[i].format;
        // A repeated format is skipped whole, so the limit of its first entry counts, the same
        // entry fourcc_for picks from such a list. The index still advances, which keeps formats
        // and limits in step.
        if (std::find(listed.begin(), listed.end(), format) != listed.end())
            continue;
        listed.push_back(format);
        const SizeLimit &limit = i < limits.size() ? limits[i] : SizeLimit{};
        if (limit.none)
            continue;
        if (limit.bands.empty()) {
            gst_caps_append_structure(caps, raw_structure({format}, min_width, max_width, min_height, max_height));
            continue;
        }
        // The bands must come in order of rising width, as each one starts where the last ended.
        // With a minimum width of 16 and bands 720x576 and 1024x400, widths 16 to 720 get heights
        // up to 576 and widths 721 to 1024 get heights up to 400. Widths past the last band are
        // not offered.
        int from = min_width;
        for (const SizeBand &band : limit.bands) {
            if (band.max_width >= from && band.max_height >= min_height)
                gst_caps_append_structure(caps,
                                          raw_structure({format}, from, band.max_width, min_height, band.max_height));
            // This also runs for a skipped band, so widths whose band is too low stay excluded.
            // The maximum keeps a band narrower than the card's minimum from pulling the start
            // below it.
            from = std::max(from, band.max_width + 1);
        }
    }
    return caps;
}

GstCaps *template_caps()
{
    return gst_caps_new_full(raw_structure(distinct(known_formats()), 1, G_MAXINT, 1, G_MAXINT), nullptr);
}

}  // namespace sorva_gst
