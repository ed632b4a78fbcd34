// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/reference/video_balance.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace sorva::reference {

namespace {

struct Unref {
    void operator()(GstElement *e) const { gst_object_unref(e); }
    void operator()(GstCaps *c) const { gst_caps_unref(c); }
    void operator()(GstSample *s) const { gst_sample_unref(s); }
};

// Stops the pipeline before it is released.
struct Pipeline {
    GstElement *element = nullptr;
    ~Pipeline()
    {
        if (element) {
            gst_element_set_state(element, GST_STATE_NULL);
            gst_object_unref(element);
        }
    }
};

constexpr GstClockTime wait_limit = 10 * GST_SECOND;

// GStreamer with the two plugins the pipeline needs and no others, from a
// registry of their own: what the machine has installed besides does not
// enter the reference.  (With every plugin of a full installation, the
// features' names pass the 2048 quarks of GLib's first quark block, which
// GLib then drops by design: the sanitizer builds' leak checker reports
// the 16 KiB block.)  Where a plugin is missing, videobalance or the app
// elements are not found and the pipeline says so.
void start_gstreamer()
{
    static const bool started = [] {
        setenv("GST_REGISTRY", SORVA_VIDEO_BALANCE_REGISTRY, 1);
        setenv("GST_PLUGIN_SYSTEM_PATH", "", 1);
        setenv("GST_PLUGIN_PATH", "", 1);
        gst_init(nullptr, nullptr);
        for (const char *plugin : {"libgstapp.so", "libgstvideofilter.so"}) {
            const std::string path = std::string(SORVA_GST_PLUGINS_DIR) + "/" + plugin;
            if (GstPlugin *loaded = gst_plugin_load_file(path.c_str(), nullptr))
                gst_object_unref(loaded);
        }
        return true;
    }();
    (void)started;
}

}  // namespace

std::vector<uint8_t> balanced_yuy2(const std::vector<uint8_t> &frame, unsigned width, unsigned height,
                                   const Balance &balance, std::string *failure)
{
    start_gstreamer();
    GError *error = nullptr;
    Pipeline pipeline;
    pipeline.element = gst_parse_launch("appsrc name=src ! videobalance name=balance ! appsink name=sink", &error);
    if (!pipeline.element) {
        *failure = std::string("no videobalance pipeline: ") + (error ? error->message : "unknown");
        if (error)
            g_error_free(error);
        return {};
    }
    if (error)
        g_error_free(error);
    std::unique_ptr<GstElement, Unref> src(gst_bin_get_by_name(GST_BIN(pipeline.element), "src"));
    std::unique_ptr<GstElement, Unref> element(gst_bin_get_by_name(GST_BIN(pipeline.element), "balance"));
    std::unique_ptr<GstElement, Unref> sink(gst_bin_get_by_name(GST_BIN(pipeline.element), "sink"));
    std::unique_ptr<GstCaps, Unref> caps(gst_caps_new_simple(
        "video/x-raw", "format", G_TYPE_STRING, "YUY2", "width", G_TYPE_INT, int(width), "height", G_TYPE_INT,
        int(height), "framerate", GST_TYPE_FRACTION, 1, 1, "colorimetry", G_TYPE_STRING, "bt601", nullptr));
    g_object_set(src.get(), "caps", caps.get(), "format", GST_FORMAT_TIME, nullptr);
    g_object_set(sink.get(), "caps", caps.get(), "sync", FALSE, nullptr);
    g_object_set(element.get(), "brightness", balance.brightness, "contrast", balance.contrast, "saturation",
                 balance.saturation, "hue", balance.hue, nullptr);
    if (gst_element_set_state(pipeline.element, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        *failure = "the videobalance pipeline does not start";
        return {};
    }
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, frame.size(), nullptr);
    gst_buffer_fill(buffer, 0, frame.data(), frame.size());
    GST_BUFFER_PTS(buffer) = 0;
    GST_BUFFER_DURATION(buffer) = GST_SECOND;
    gst_app_src_push_buffer(GST_APP_SRC(src.get()), buffer);
    gst_app_src_end_of_stream(GST_APP_SRC(src.get()));
    std::unique_ptr<GstSample, Unref> sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), wait_limit));
    if (!sample) {
        *failure = "videobalance gave no frame";
        return {};
    }
    GstMapInfo map;
    GstBuffer *out = gst_sample_get_buffer(sample.get());
    if (!out || !gst_buffer_map(out, &map, GST_MAP_READ)) {
        *failure = "videobalance's frame cannot be read";
        return {};
    }
    std::vector<uint8_t> result;
    const size_t line = size_t{width} * 2;
    if (map.size >= line * height)
        result.assign(map.data, map.data + line * height);
    else
        *failure = "videobalance's frame is short";
    gst_buffer_unmap(out, &map);
    return result;
}

}  // namespace sorva::reference
