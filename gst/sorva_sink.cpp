/*
 * Turns the base sink's callbacks and the GObject properties into calls on one overlay session in
 * the element's SinkState. Going from NULL to READY opens the session, set_caps configures a
 * playback and sends it the stored controls, and show_frame maps a buffer for the session to show;
 * leaving PAUSED stops playback and leaving READY closes the session. Settings and session are
 * used under the state's mutex, which is not recursive, so a function that locks it must not be
 * called with it held. Failures are posted on the bus as errors or warnings.
 */
#include "gst/sorva_sink.h"

#include <gst/video/colorbalance.h>
#include <gst/video/video.h>

#include "gst/debug_categories.h"
#include "gst/deinterlace_flags.h"
#include "gst/sink_color_balance.h"
#include "gst/sink_state.h"

#define GST_CAT_DEFAULT sorva_sink_debug

using sorva_gst::Failure;
using sorva_gst::PictureControl;
using sorva_gst::SinkState;

// The macro defines the parent class pointer and declares the static class_init and init functions
// found at the end, which stand outside any namespace because it expects them under these names.
G_DEFINE_TYPE_WITH_CODE(GstSorvaSink, gst_sorva_sink, GST_TYPE_VIDEO_SINK,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_COLOR_BALANCE, sorva_gst::init_color_balance))

namespace {

enum Property {
    PROP_0,
    PROP_MACHINE,
    PROP_X,
    PROP_Y,
    PROP_WIDTH,
    PROP_HEIGHT,
    PROP_FULLSCREEN,
    PROP_BUFFERS,
    PROP_BRIGHTNESS,
    PROP_CONTRAST,
    PROP_SATURATION,
    PROP_HUE,
    PROP_COLORKEY,
    PROP_DEINTERLACE,
    PROP_DEINTERLACE_PATTERN,
    PROP_SCREENSHOT_LOCATION,
    PROP_TRACE_LOCATION,
};

constexpr guint max_coordinate = 65535;

// Tells the four picture controls from the other properties, so both property functions can handle
// them ahead of their switch. On false, control is left unset and must not be read.
bool picture_property(guint id, PictureControl &control)
{
    switch (id) {
    case PROP_BRIGHTNESS: control = PictureControl::brightness; return true;
    case PROP_CONTRAST: control = PictureControl::contrast; return true;
    case PROP_SATURATION: control = PictureControl::saturation; return true;
    case PROP_HUE: control = PictureControl::hue; return true;
    default: return false;
    }
}

// Indexed by the enum's value, so the order must stay that of PictureControl, and the strings must
// match the installed property names, since they go to g_object_notify.
const char *picture_property_name(PictureControl control)
{
    static const char *const names[] = {"brightness", "contrast", "saturation", "hue"};
    return names[static_cast<int>(control)];
}

// A property set to NULL is stored as empty, because a std::string cannot be built from a null
// pointer.
std::string text_of(const GValue *value)
{
    const char *text = g_value_get_string(value);
    return text != nullptr ? text : "";
}

// The reverse of text_of, for the two locations, whose default is NULL. The pointer is good only
// until the string changes, so it is copied into the GValue under the lock.
const char *string_or_null(const std::string &text)
{
    return text.empty() ? nullptr : text.c_str();
}

// The controls the properties set, given to the driver after a
// configuration.  A control the driver lacks is a warning when asked for,
// and nothing when left at its neutral default.
void apply_controls(GstSorvaSink *sink, SinkState &state)
{
    const sorva_gst::SinkSettings &s = state.settings;
    Failure failure;
    const sorva_gst::PictureControls neutral;
    const bool picture_asked = s.picture.brightness != neutral.brightness || s.picture.contrast != neutral.contrast ||
                               s.picture.saturation != neutral.saturation || s.picture.hue != neutral.hue;
    // The call stands before the test, so the driver gets the values even when all are neutral;
    // only the warning depends on picture_asked. With hue at 200 a refusal is posted, with all
    // four at 0 it is dropped.
    if (!state.session.apply_picture(s.picture, failure) && picture_asked)
        sorva_gst::post_warning(sink, failure);
    if (!state.session.apply_colorkey(s.colorkey, failure) && s.colorkey != sorva_gst::colorkey_off)
        sorva_gst::post_warning(sink, failure);
    // Here the test comes first: with no flags the driver is not called, and a pattern alone is
    // not sent.
    if (s.deinterlace != 0 && !state.session.apply_deinterlace(s.deinterlace, s.deinterlace_pattern, failure))
        sorva_gst::post_warning(sink, failure);
}

void set_property(GObject *object, guint id, const GValue *value, GParamSpec *pspec)
{
    GstSorvaSink *sink = GST_SORVA_SINK(object);
    PictureControl control;
    // Handled before the lock is taken, because set_picture_control locks the same mutex itself
    // and a second lock by this thread could hang.
    if (picture_property(id, control)) {
        sorva_gst::set_picture_control(sink, control, g_value_get_int(value));
        return;
    }
    SinkState &state = sorva_gst::state_of(sink);
    const std::lock_guard<std::mutex> hold(state.lock);
    sorva_gst::SinkSettings &s = state.settings;
    Failure failure;
    switch (id) {
    case PROP_MACHINE: s.machine = text_of(value); break;
    case PROP_X: s.window.x = g_value_get_uint(value); break;
    case PROP_Y: s.window.y = g_value_get_uint(value); break;
    case PROP_WIDTH: s.window.width = g_value_get_uint(value); break;
    case PROP_HEIGHT: s.window.height = g_value_get_uint(value); break;
    case PROP_FULLSCREEN: s.window.fullscreen = g_value_get_boolean(value) != FALSE; break;
    case PROP_BUFFERS: s.buffers = g_value_get_uint(value); break;
    case PROP_COLORKEY:
        s.colorkey = g_value_get_int(value);
        // Without a playback the value waits in the settings until set_caps sends it through
        // apply_controls. After a refusal the stored value stays, so get_property returns what was
        // asked for.
        if (state.session.is_configured() && !state.session.apply_colorkey(s.colorkey, failure))
            sorva_gst::post_warning(sink, failure);
        break;
    case PROP_DEINTERLACE:
    case PROP_DEINTERLACE_PATTERN:
        // The driver call takes flags and pattern together, so a change of either sends both.
        // Unlike in apply_controls, flags of 0 are sent too, so a running playback can be told to
        // go back to progressive.
        if (id == PROP_DEINTERLACE)
            s.deinterlace = g_value_get_flags(value);
        else
            s.deinterlace_pattern = g_value_get_uint(value);
        if (state.session.is_configured() &&
            !state.session.apply_deinterlace(s.deinterlace, s.deinterlace_pattern, failure))
            sorva_gst::post_warning(sink, failure);
        break;
    case PROP_SCREENSHOT_LOCATION: s.screenshot_location = text_of(value); break;
    case PROP_TRACE_LOCATION: s.trace_location = text_of(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); break;
    }
}

void get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec)
{
    SinkState &state = sorva_gst::state_of(GST_SORVA_SINK(object));
    const std::lock_guard<std::mutex> hold(state.lock);
    sorva_gst::SinkSettings &s = state.settings;
    PictureControl control;
    if (picture_property(id, control)) {
        // picture_value takes no lock of its own, so this can run with the lock held.
        g_value_set_int(value, sorva_gst::picture_value(s.picture, control));
        return;
    }
    switch (id) {
    case PROP_MACHINE: g_value_set_string(value, s.machine.c_str()); break;
    case PROP_X: g_value_set_uint(value, s.window.x); break;
    case PROP_Y: g_value_set_uint(value, s.window.y); break;
    case PROP_WIDTH: g_value_set_uint(value, s.window.width); break;
    case PROP_HEIGHT: g_value_set_uint(value, s.window.height); break;
    case PROP_FULLSCREEN: g_value_set_boolean(value, s.window.fullscreen); break;
    case PROP_BUFFERS: g_value_set_uint(value, s.buffers); break;
    case PROP_COLORKEY: g_value_set_int(value, s.colorkey); break;
    case PROP_DEINTERLACE: g_value_set_flags(value, s.deinterlace); break;
    case PROP_DEINTERLACE_PATTERN: g_value_set_uint(value, s.deinterlace_pattern); break;
    case PROP_SCREENSHOT_LOCATION: g_value_set_string(value, string_or_null(s.screenshot_location)); break;
    case PROP_TRACE_LOCATION: g_value_set_string(value, string_or_null(s.trace_location)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); break;
    }
}

// The channels are released while the state still holds their list; deleting the state then
// destroys the session. The parent's finalize comes last, because it tears down the instance that
// the earlier steps use.
void finalize(GObject *object)
{
    GstSorvaSink *sink = GST_SORVA_SINK(object);
    sorva_gst::free_color_balance_channels(sink->state->channels);
    delete sink->state;
    sink->state = nullptr;
    G_OBJECT_CLASS(gst_sorva_sink_parent_class)->finalize(object);
}

// With screenshots on, every frame is shown and shot however late it is
// (and upstream is not told to skip any), so that a run gives the same
// files on a slow machine as on a fast one.
void keep_late_frames(GstBaseSink *base, SinkState &state)
{
    // Read before the setters below overwrite them; close_overlay puts these values back.
    state.saved_timing = {gst_base_sink_get_max_lateness(base), gst_base_sink_is_qos_enabled(base) != FALSE};
    // To the base sink, -1 means no limit on lateness.
    gst_base_sink_set_max_lateness(base, -1);
    gst_base_sink_set_qos_enabled(base, FALSE);
    GST_INFO_OBJECT(base, "screenshots on: late frames are shown, not dropped");
}

// The overlay is held from READY on, so that caps queries see the
// driver's formats.
bool open_overlay(GstSorvaSink *sink)
{
    SinkState &state = sorva_gst::state_of(sink);
    const std::lock_guard<std::mutex> hold(state.lock);
    Failure failure;
    if (!state.session.open(state.settings, failure)) {
        sorva_gst::post_error(sink, failure);
        return false;
    }
    // Only after a successful open: when open fails, change_state returns without close_overlay,
    // and nothing would restore the saved timing.
    if (!state.settings.screenshot_location.empty())
        keep_late_frames(GST_BASE_SINK(sink), state);
    return true;
}

void close_overlay(GstSorvaSink *sink)
{
    SinkState &state = sorva_gst::state_of(sink);
    const std::lock_guard<std::mutex> hold(state.lock);
    gst_clear_buffer(&state.last_shown);
    // Filled only if screenshots were on at open. The reset keeps a later close from putting back
    // outdated values.
    if (state.saved_timing) {
        gst_base_sink_set_max_lateness(GST_BASE_SINK(sink), state.saved_timing->max_lateness);
        gst_base_sink_set_qos_enabled(GST_BASE_SINK(sink), state.saved_timing->qos);
        state.saved_timing.reset();
    }
    Failure failure;
    if (!state.session.close(failure))
        sorva_gst::post_error(sink, failure);
}

// Playback goes off when the stream stops (PAUSED to READY).
void stop_playback(GstSorvaSink *sink)
{
    SinkState &state = sorva_gst::state_of(sink);
    const std::lock_guard<std::mutex> hold(state.lock);
    // Forgetting the buffer lets it be shown again after a restart, when the overlay is off and
    // needs a frame.
    gst_clear_buffer(&state.last_shown);
    state.session.stop();
}

GstStateChangeReturn change_state(GstElement *element, GstStateChange transition)
{
    GstSorvaSink *sink = GST_SORVA_SINK(element);
    // On the way up the overlay is opened before the parent class acts, so a failure ends the
    // transition with nothing to undo there.
    if (transition == GST_STATE_CHANGE_NULL_TO_READY && !open_overlay(sink))
        return GST_STATE_CHANGE_FAILURE;
    const GstStateChangeReturn result =
        GST_ELEMENT_CLASS(gst_sorva_sink_parent_class)->change_state(element, transition);
    // On the way down the parent goes first: it deactivates the pad and ends streaming, so no
    // show_frame can follow and switch playback on again.
    if (transition == GST_STATE_CHANGE_PAUSED_TO_READY)
        stop_playback(sink);
    // A refused NULL to READY leaves the element in NULL, where no READY to NULL would follow to
    // release the overlay, so it is closed here too.
    if (transition == GST_STATE_CHANGE_READY_TO_NULL ||
        (transition == GST_STATE_CHANGE_NULL_TO_READY && result == GST_STATE_CHANGE_FAILURE))
        close_overlay(sink);
    return result;
}

GstCaps *get_caps(GstBaseSink *base, GstCaps *filter)
{
    SinkState &state = sorva_gst::state_of(GST_SORVA_SINK(base));
    GstCaps *caps;
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        caps = state.session.caps();
    }
    // Before the session is open there is no driver to ask, so the pad template answers.
    if (caps == nullptr)
        caps = gst_pad_get_pad_template_caps(GST_BASE_SINK_PAD(base));
    if (filter == nullptr)
        return caps;
    // FIRST keeps the order of the sink's own caps, so its preferences win over the filter's. The
    // result is a new reference, so caps is released after it.
    GstCaps *both = gst_caps_intersect_full(caps, filter, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(caps);
    return both;
}

gboolean set_caps(GstBaseSink *base, GstCaps *caps)
{
    GstSorvaSink *sink = GST_SORVA_SINK(base);
    GstVideoInfo video;
    if (!gst_video_info_from_caps(&video, caps)) {
        GST_ELEMENT_ERROR(sink, CORE, NEGOTIATION, ("caps that describe no raw video"),
                          ("%" GST_PTR_FORMAT, static_cast<void *>(caps)));
        return FALSE;
    }
    SinkState &state = sorva_gst::state_of(sink);
    const std::lock_guard<std::mutex> hold(state.lock);
    // A new configuration turns the overlay off until the next frame, so that frame must go
    // through even if it is the buffer shown last.
    gst_clear_buffer(&state.last_shown);
    Failure failure;
    if (!state.session.configure(video, state.settings, failure)) {
        sorva_gst::post_error(sink, failure);
        return FALSE;
    }
    // Needs the playback that configure has just made. A control the driver refuses gives at most
    // a warning, and the caps are still accepted.
    apply_controls(sink, state);
    // Stored only once configure has succeeded, because show_frame maps buffers by this
    // description.
    state.video = video;
    GST_VIDEO_SINK_WIDTH(sink) = GST_VIDEO_INFO_WIDTH(&video);
    GST_VIDEO_SINK_HEIGHT(sink) = GST_VIDEO_INFO_HEIGHT(&video);
    return TRUE;
}

gboolean propose_allocation(GstBaseSink *, GstQuery *query)
{
    // With the video meta offered, upstream may send buffers with their own strides and plane
    // offsets; gst_video_frame_map reads these from the meta.
    gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
    return TRUE;
}

// The preroll frame is shown once: when playback starts, the same buffer
// comes again and neither the card nor the screenshots see it twice.
GstFlowReturn show_frame(GstVideoSink *video_sink, GstBuffer *buffer)
{
    GstSorvaSink *sink = GST_SORVA_SINK(video_sink);
    SinkState &state = sorva_gst::state_of(sink);
    const std::lock_guard<std::mutex> hold(state.lock);
    if (buffer == state.last_shown)
        return GST_FLOW_OK;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &state.video, buffer, GST_MAP_READ)) {
        GST_ELEMENT_ERROR(sink, STREAM, FAILED, ("a buffer that does not hold a frame of the negotiated caps"),
                          (nullptr));
        return GST_FLOW_ERROR;
    }
    Failure failure;
    const bool shown = state.session.show(frame, failure);
    // Unmapped before the result is looked at, so the failing path releases the mapping too.
    gst_video_frame_unmap(&frame);
    if (!shown) {
        sorva_gst::post_error(sink, failure);
        return GST_FLOW_ERROR;
    }
    // Takes a reference to the new buffer and drops the old one. Only a shown frame gets here, so
    // one that failed is not skipped if it comes again.
    gst_buffer_replace(&state.last_shown, buffer);
    return GST_FLOW_OK;
}

void install_properties(GObjectClass *object_class)
{
    // For settings handed to the session when it opens or is configured; set_property only stores
    // them, so a change during playback does not reach the driver by itself. The mutable flag is
    // documentation that GObject does not enforce.
    const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_READY);
    // For the controls that set_property passes on to a configured playback at once.
    const auto live = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING |
                                               GST_PARAM_CONTROLLABLE);
    g_object_class_install_property(
        object_class, PROP_MACHINE,
        g_param_spec_string("machine", "Machine",
                            "Empty for the real hardware, or a virtual machine: a preset and its overrides, "
                            "as sorvactl takes them (\"sim:radeon --vram 64 --mode 1024x768x32\")",
                            "", flags));
    g_object_class_install_property(
        object_class, PROP_X,
        g_param_spec_uint("x", "X", "Left edge of the overlay window on the desktop", 0, max_coordinate, 0, flags));
    g_object_class_install_property(
        object_class, PROP_Y,
        g_param_spec_uint("y", "Y", "Top edge of the overlay window on the desktop", 0, max_coordinate, 0, flags));
    g_object_class_install_property(object_class, PROP_WIDTH,
                                    g_param_spec_uint("width", "Width",
                                                      "Width of the overlay window (0: the video's width; "
                                                      "with fullscreen on the real hardware, the desktop's)",
                                                      0, max_coordinate, 0, flags));
    g_object_class_install_property(object_class, PROP_HEIGHT,
                                    g_param_spec_uint("height", "Height",
                                                      "Height of the overlay window (0: the video's height; "
                                                      "with fullscreen on the real hardware, the desktop's)",
                                                      0, max_coordinate, 0, flags));
    g_object_class_install_property(
        object_class, PROP_FULLSCREEN,
        g_param_spec_boolean("fullscreen", "Full screen",
                             "Scale the video to the desktop, keeping its aspect ratio, centred", FALSE, flags));
    g_object_class_install_property(
        object_class, PROP_BUFFERS,
        g_param_spec_uint("buffers", "Buffers",
                          "Frame buffers to ask the driver for; it may grant fewer", 1, SORVA_MAX_FRAMES,
                          sorva_gst::default_buffers, flags));
    const struct {
        guint id;
        const char *name, *nick, *blurb;
    } picture[] = {
        {PROP_BRIGHTNESS, "brightness", "Brightness", "Brightness of the overlay, 0 neutral"},
        {PROP_CONTRAST, "contrast", "Contrast", "Contrast of the overlay, 0 neutral"},
        {PROP_SATURATION, "saturation", "Saturation", "Colour saturation of the overlay, 0 neutral"},
        {PROP_HUE, "hue", "Hue", "Hue rotation of the overlay, 0 neutral"},
    };
    // The texts are literals and outlive the local table, as G_PARAM_STATIC_STRINGS requires.
    for (const auto &p : picture)
        g_object_class_install_property(object_class, p.id,
                                        g_param_spec_int(p.name, p.nick, p.blurb, sorva_gst::picture_control_min,
                                                         sorva_gst::picture_control_max, 0, live));
    g_object_class_install_property(
        object_class, PROP_COLORKEY,
        g_param_spec_int("colorkey", "Colour key",
                         "Show the overlay only where the desktop has this colour, 0xRRGGBB; -1: everywhere "
                         "in the window",
                         sorva_gst::colorkey_off, 0xFFFFFF, sorva_gst::colorkey_off, live));
    g_object_class_install_property(
        object_class, PROP_DEINTERLACE,
        g_param_spec_flags("deinterlace", "Deinterlace", "How the card deinterlaces the source (none: progressive)",
                           sorva_gst::deinterlace_flags_type(), 0, live));
    g_object_class_install_property(
        object_class, PROP_DEINTERLACE_PATTERN,
        g_param_spec_uint("deinterlace-pattern", "Deinterlace pattern",
                          "Field pattern for the unique deinterlace flag", 0, G_MAXUINT32, 0, live));
    g_object_class_install_property(
        object_class, PROP_SCREENSHOT_LOCATION,
        g_param_spec_string("screenshot-location", "Screenshot location",
                            "On a virtual machine: a PNG of what the card shows after each shown frame, the "
                            "frame's number in a %d conversion, as multifilesink (\"shot-%05d.png\"); late frames are "
                            "then shown, not dropped, and upstream is not asked to skip any",
                            nullptr, flags));
    g_object_class_install_property(
        object_class, PROP_TRACE_LOCATION,
        g_param_spec_string("trace-location", "Trace location",
                            "On a virtual machine: a file for its register access trace, written at stop",
                            nullptr, flags));
}

}  // namespace

namespace sorva_gst {

// Takes no lock, so the caller does that before touching settings or session.
SinkState &state_of(GstSorvaSink *sink)
{
    return *sink->state;
}

namespace {

// A text "no overlay" with driver lines "bad chip" gives "no overlay (driver: bad chip)".
std::string message_of(const Failure &failure)
{
    return failure.driver_lines.empty() ? failure.text : failure.text + " (driver: " + failure.driver_lines + ")";
}

}  // namespace

namespace {

// With no default case, a compiler that checks switches can point out a kind added to Failure but
// not mapped here.
GstResourceError resource_error(Failure::Kind kind)
{
    switch (kind) {
    case Failure::busy: return GST_RESOURCE_ERROR_BUSY;
    case Failure::not_found: return GST_RESOURCE_ERROR_NOT_FOUND;
    case Failure::settings: return GST_RESOURCE_ERROR_SETTINGS;
    case Failure::write: return GST_RESOURCE_ERROR_OPEN_WRITE;
    case Failure::failed: break;
    }
    return GST_RESOURCE_ERROR_FAILED;
}

void post(GstSorvaSink *sink, GstMessageType type, GstResourceError code, const Failure &failure)
{
    // gst_element_message_full takes ownership of both strings, hence the copies; debug may be
    // NULL.
    gchar *debug = failure.driver_lines.empty() ? nullptr : g_strdup(failure.driver_lines.c_str());
    gst_element_message_full(GST_ELEMENT(sink), type, GST_RESOURCE_ERROR, code, g_strdup(message_of(failure).c_str()),
                             debug, __FILE__, GST_FUNCTION, __LINE__);
}

}  // namespace

void post_error(GstSorvaSink *sink, const Failure &failure)
{
    post(sink, GST_MESSAGE_ERROR, resource_error(failure.kind), failure);
}

// The failure's kind is not used: a warning goes out with the settings code whatever it is.
void post_warning(GstSorvaSink *sink, const Failure &failure)
{
    post(sink, GST_MESSAGE_WARNING, GST_RESOURCE_ERROR_SETTINGS, failure);
}

// Returns a reference, so set_picture_control can write through it. The caller holds the lock for
// as long as it uses the reference to shared settings.
int &picture_value(PictureControls &picture, PictureControl control)
{
    switch (control) {
    case PictureControl::brightness: return picture.brightness;
    case PictureControl::contrast: return picture.contrast;
    case PictureControl::saturation: return picture.saturation;
    case PictureControl::hue: return picture.hue;
    }
    return picture.hue;
}

void set_picture_control(GstSorvaSink *sink, PictureControl control, int value)
{
    SinkState &state = state_of(sink);
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        int &stored = picture_value(state.settings.picture, control);
        // An unchanged value ends here, with no driver call and no signals, so a listener that
        // writes back the value it was told does not start a loop.
        if (stored == value)
            return;
        stored = value;
        Failure failure;
        // The driver gets all four controls, not just the changed one. If it refuses, the new
        // value stays stored and listeners are still told.
        if (state.session.is_configured() && !state.session.apply_picture(state.settings.picture, failure))
            post_warning(sink, failure);
    }
    // Sent after the lock is released, since handlers run inside this call and may read the value
    // back through get_value or get_property, which take the lock.
    color_balance_changed(sink, control, value);
    // Needed for changes made through the colour balance interface, where GObject sends no
    // notification itself.
    g_object_notify(G_OBJECT(sink), picture_property_name(control));
}

}  // namespace sorva_gst

static void gst_sorva_sink_class_init(GstSorvaSinkClass *klass)
{
    GObjectClass *object_class = G_OBJECT_CLASS(klass);
    object_class->set_property = set_property;
    object_class->get_property = get_property;
    object_class->finalize = finalize;
    install_properties(object_class);

    GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
    element_class->change_state = change_state;
    gst_element_class_set_static_metadata(element_class, "Sorva overlay video sink", "Sink/Video",
                                          "Shows video in the hardware overlay of a Radeon or NVIDIA card, "
                                          "real or virtual, through the sorva library",
                                          "The sorva developers");
    // The pad template keeps its own reference, so this one is released afterwards.
    GstCaps *caps = sorva_gst::template_caps();
    gst_element_class_add_pad_template(element_class, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps));
    gst_caps_unref(caps);

    GstBaseSinkClass *base_class = GST_BASE_SINK_CLASS(klass);
    base_class->get_caps = get_caps;
    base_class->set_caps = set_caps;
    base_class->propose_allocation = propose_allocation;

    // GstVideoSink calls show_frame for the preroll buffer as well as for rendering, which is why
    // the function checks for a repeat.
    GST_VIDEO_SINK_CLASS(klass)->show_frame = show_frame;
    gst_type_mark_as_plugin_api(sorva_gst::deinterlace_flags_type(), static_cast<GstPluginAPIFlags>(0));
}

static void gst_sorva_sink_init(GstSorvaSink *sink)
{
    // GObject hands out zeroed memory and runs no C++ constructors, so the mutex, strings and
    // session live in a separate object, made here and deleted in finalize.
    sink->state = new SinkState;
    sink->state->channels = sorva_gst::new_color_balance_channels();
}
