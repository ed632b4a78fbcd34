// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/gst/pipeline_run.h"

#include <gst/app/gstappsink.h>

namespace sorva_gst_test {

namespace {

// For a whole run, however many messages or frames it brings.
constexpr GstClockTime run_limit = 120 * GST_SECOND;

// The deadline is in g_get_monotonic_time's microseconds, the result in GStreamer's nanoseconds:
// 500000 left gives 500000000. A deadline that has passed gives 0, so the caller polls once
// without blocking; a negative difference cast to the unsigned GstClockTime would become an
// enormous wait.
GstClockTime time_left(gint64 deadline)
{
    const gint64 now = g_get_monotonic_time();
    return now >= deadline ? 0 : static_cast<GstClockTime>(deadline - now) * GST_USECOND;
}

// Looks up the element by the name "sink", so a description must name its sink that way to have
// its caps reported. A missing element, a missing pad or caps not yet negotiated all give an empty
// string.
std::string caps_of(GstElement *pipeline)
{
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    if (sink == nullptr)
        return "";
    std::string text;
    GstPad *pad = gst_element_get_static_pad(sink, "sink");
    if (GstCaps *caps = pad != nullptr ? gst_pad_get_current_caps(pad) : nullptr) {
        gchar *s = gst_caps_to_string(caps);
        text = s;
        g_free(s);
        gst_caps_unref(caps);
    }
    if (pad != nullptr)
        gst_object_unref(pad);
    gst_object_unref(sink);
    return text;
}

}  // namespace

RunResult run_pipeline(const std::string &description)
{
    RunResult result;
    GError *parse_error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.c_str(), &parse_error);
    // gst_parse_launch may set an error and still return a partly built pipeline, so both are
    // released here and nothing is played.
    if (parse_error != nullptr) {
        result.errors.push_back({parse_error->domain, parse_error->code, "", parse_error->message, ""});
        g_error_free(parse_error);
        if (pipeline != nullptr)
            gst_object_unref(pipeline);
        return result;
    }
    GstBus *bus = gst_element_get_bus(pipeline);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    const auto types = static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_WARNING |
                                                   GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ELEMENT);
    // Fixed once before the loop, so each message uses up the same 120000000 microseconds instead
    // of starting the wait afresh.
    const gint64 deadline = g_get_monotonic_time() + run_limit / GST_USECOND;
    for (;;) {
        GstMessage *message = gst_bus_timed_pop_filtered(bus, time_left(deadline), types);
        if (message == nullptr)
            break;
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_ELEMENT) {
            gchar *text = gst_structure_to_string(gst_message_get_structure(message));
            result.element_messages.emplace_back(text);
            g_free(text);
        }
        // Only the first caps found are kept; a later ASYNC_DONE does not replace them, while an
        // empty answer is tried again.
        if (type == GST_MESSAGE_ASYNC_DONE && result.sink_caps.empty())
            result.sink_caps = caps_of(pipeline);
        if (type == GST_MESSAGE_ERROR || type == GST_MESSAGE_WARNING) {
            GError *error = nullptr;
            gchar *debug = nullptr;
            if (type == GST_MESSAGE_ERROR)
                gst_message_parse_error(message, &error, &debug);
            else
                gst_message_parse_warning(message, &error, &debug);
            // The source's name and the texts are taken while the message is still held, since the
            // unref below may free what they point to. The debug text may be NULL, which a
            // std::string cannot be built from.
            if (type == GST_MESSAGE_ERROR)
                result.errors.push_back({error->domain, error->code, GST_OBJECT_NAME(GST_MESSAGE_SRC(message)),
                                         error->message, debug != nullptr ? debug : ""});
            else
                result.warnings.push_back(error->message);
            g_error_free(error);
            g_free(debug);
        }
        const bool ended = type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR;
        // Set anew by each message, but only an EOS makes it true and that ends the loop, so a run
        // cut short by an error or the deadline leaves it false once a message has arrived.
        result.eos = type == GST_MESSAGE_EOS;
        gst_message_unref(message);
        if (ended)
            break;
    }
    // Elements must be back in the NULL state before their last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    return result;
}

std::vector<RawFrame> pull_frames(const std::string &source)
{
    std::vector<RawFrame> frames;
    GstElement *pipeline = gst_parse_launch((source + " ! appsink name=frames sync=false").c_str(), nullptr);
    if (pipeline == nullptr)
        return frames;
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    const gint64 deadline = g_get_monotonic_time() + run_limit / GST_USECOND;
    // A NULL sample means the end of the stream or the deadline; either way the frames gathered so
    // far are returned.
    while (GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), time_left(deadline))) {
        RawFrame frame;
        GstMapInfo map;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (gst_video_info_from_caps(&frame.info, gst_sample_get_caps(sample)) &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // The bytes are copied because the mapping ends on the next line, so a frame outlives
            // its sample.
            frame.bytes.assign(map.data, map.data + map.size);
            gst_buffer_unmap(buffer, &map);
            frames.push_back(std::move(frame));
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return frames;
}

}  // namespace sorva_gst_test
