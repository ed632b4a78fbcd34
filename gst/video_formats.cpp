/*
 * Pairs the card's FourCC codes with GStreamer's raw video formats and builds caps from lists of
 * such pairs. One static table holds the known pairs. Both public caps builders go through
 * raw_caps, one with a driver's size limits and the other with the whole table at any size, while
 * fourcc_for leads from a GStreamer format back to a code. Caps are returned with a reference that
 * the caller owns.
 */
#include "gst/video_formats.h"

#include <algorithm>

#include <sorva/fourcc.h>

namespace sorva_gst {

// The packed RGB codes name their bytes from the low end of the pixel
// word, GStreamer from the high end: the card's BGR16 (red in the top bits)
// is GStreamer's RGB16, and so on.
const std::vector<VideoFormat> &known_formats()
{
    static const std::vector<VideoFormat> formats = {
        {SORVA_FOURCC_YUY2, GST_VIDEO_FORMAT_YUY2},   {SORVA_FOURCC_UYVY, GST_VIDEO_FORMAT_UYVY},
        {SORVA_FOURCC_YVYU, GST_VIDEO_FORMAT_YVYU},   {SORVA_FOURCC_YV12, GST_VIDEO_FORMAT_YV12},
        {SORVA_FOURCC_I420, GST_VIDEO_FORMAT_I420},   {SORVA_FOURCC_IYUV, GST_VIDEO_FORMAT_I420},
        {SORVA_FOURCC_YVU9, GST_VIDEO_FORMAT_YVU9},   {SORVA_FOURCC_Y800, GST_VIDEO_FORMAT_GRAY8},
        {SORVA_FOURCC_BGR16, GST_VIDEO_FORMAT_RGB16}, {SORVA_FOURCC_RGB16, GST_VIDEO_FORMAT_BGR16},
        {SORVA_FOURCC_BGR15, GST_VIDEO_FORMAT_RGB15}, {SORVA_FOURCC_RGB15, GST_VIDEO_FORMAT_BGR15},
        {SORVA_FOURCC_BGR32, GST_VIDEO_FORMAT_BGRx},  {SORVA_FOURCC_RGB32, GST_VIDEO_FORMAT_RGBx},
    };
    return formats;
}

uint32_t fourcc_for(GstVideoFormat format, const std::vector<VideoFormat> &accepted)
{
    // The first match wins: in the full table GST_VIDEO_FORMAT_I420 gives SORVA_FOURCC_I420,
    // because that pair stands before the SORVA_FOURCC_IYUV one.
    const auto found = std::find_if(accepted.begin(), accepted.end(),
                                    [format](const VideoFormat &f) { return f.format == format; });
    return found == accepted.end() ? 0 : found->fourcc;
}

namespace {

GstCaps *raw_caps(const std::vector<VideoFormat> &formats, int min_width, int max_width, int min_height,
                  int max_height)
{
    GValue list = G_VALUE_INIT;
    g_value_init(&list, GST_TYPE_LIST);
    std::vector<GstVideoFormat> listed;
    for (const VideoFormat &f : formats) {
        // Two codes can share one format, as I420 and IYUV do, and the caps should name it once.
        if (std::find(listed.begin(), listed.end(), f.format) != listed.end())
            continue;
        listed.push_back(f.format);
        GValue name = G_VALUE_INIT;
        g_value_init(&name, G_TYPE_STRING);
        g_value_set_string(&name, gst_video_format_to_string(f.format));
        // The list takes over the string value, so name must not be unset here.
        gst_value_list_append_and_take_value(&list, &name);
    }
    GstStructure *s = gst_structure_new("video/x-raw", "width", GST_TYPE_INT_RANGE, min_width, max_width, "height",
                                        GST_TYPE_INT_RANGE, min_height, max_height, "framerate",
                                        GST_TYPE_FRACTION_RANGE, 0, 1, G_MAXINT, 1, nullptr);
    // Ownership moves on again: the structure takes the list and the caps take the structure,
    // which leaves nothing to free here.
    gst_structure_take_value(s, "format", &list);
    return gst_caps_new_full(s, nullptr);
}

}  // namespace

GstCaps *caps_for(const std::vector<VideoFormat> &formats, const sorva_capability_s &card)
{
    // Empty caps match nothing, which is the right answer when no format is accepted.
    if (formats.empty())
        return gst_caps_new_empty();
    const int min_width = std::max(1, static_cast<int>(card.minwidth));
    const int min_height = std::max(1, static_cast<int>(card.minheight));
    return raw_caps(formats, min_width, std::max(min_width, static_cast<int>(card.maxwidth)), min_height,
                    std::max(min_height, static_cast<int>(card.maxheight)));
}

GstCaps *template_caps()
{
    return raw_caps(known_formats(), 1, G_MAXINT, 1, G_MAXINT);
}

}  // namespace sorva_gst
