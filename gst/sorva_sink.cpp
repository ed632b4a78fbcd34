// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/sorva_sink.h"

#include <algorithm>

#include <gst/video/colorbalance.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include "gst/debug_categories.h"
#include "gst/deinterlace_flags.h"
#include "gst/sink_color_balance.h"
#include "gst/sink_state.h"

// Implements the sorvasink element: GObject properties, state changes and the base sink's calls
// all end in one SinkState, whose session drives the card. Going to READY opens the driver,
// set_caps configures a playback and gives it the stored controls, show_frame shows buffers, and
// the way down stops and then closes. Properties may change from another thread meanwhile, so
// entry points take state.lock, while helpers such as relocate_window and apply_controls expect
// their caller to hold it. The lock is not recursive, so whatever may lead back into the element,
// such as a property notification, has to wait until it is released.
#define GST_CAT_DEFAULT sorva_sink_debug

using sorva_gst::Failure;
using sorva_gst::PictureControl;
using sorva_gst::SinkState;

namespace {
// Declared ahead because the type definition below takes its address; the body stands with the
// other GstVideoOverlay code.
void init_video_overlay(GstVideoOverlayInterface *iface);
}

// Besides registering the type, the macro declares gst_sorva_sink_class_init and
// gst_sorva_sink_init, defined at the end, and gst_sorva_sink_parent_class, through which the
// overrides chain up.
G_DEFINE_TYPE_WITH_CODE(GstSorvaSink, gst_sorva_sink, GST_TYPE_VIDEO_SINK,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_COLOR_BALANCE, sorva_gst::init_color_balance)
                            G_IMPLEMENT_INTERFACE(GST_TYPE_VIDEO_OVERLAY, init_video_overlay))

namespace {

// GObject keeps id 0 for itself, so the real ids start at 1. PROP_LAST has to stay last: it is
// passed as the base id both when the overlay interface installs its property and when
// set_property offers it an id.
enum Property {
    PROP_0,
    PROP_MACHINE,
    PROP_DRIVER,
    PROP_X,
    PROP_Y,
    PROP_WIDTH,
    PROP_HEIGHT,
    PROP_FULLSCREEN,
    PROP_FORCE_ASPECT_RATIO,
    PROP_BUFFERS,
    PROP_BUFFERS_GRANTED,
    PROP_BRIGHTNESS,
    PROP_CONTRAST,
    PROP_SATURATION,
    PROP_HUE,
    PROP_COLORKEY,
    PROP_DEINTERLACE,
    PROP_DEINTERLACE_PATTERN,
    PROP_SCREENSHOT_LOCATION,
    PROP_TRACE_LOCATION,
    PROP_LAST,  // GstVideoOverlay's render-rectangle comes after it
};

// These bounds serve twice: in the property specs, where GObject enforces them, and in
// set_render_rectangle, which clamps for itself because its values come through no property spec.
constexpr guint max_coordinate = 65535;
constexpr gint min_coordinate = -65535;

// Tells the four picture properties from the rest for set_property and get_property, which treat
// them apart; control is written only when the answer is true.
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

// Indexed by the enum's value, so the order has to follow PictureControl. The names must also
// equal the installed property names, since set_picture_control notifies by them.
const char *picture_property_name(PictureControl control)
{
    static const char *const names[] = {"brightness", "contrast", "saturation", "hue"};
    return names[static_cast<int>(control)];
}

// A string property may be set to NULL, from which a std::string cannot be built; NULL and "" both
// become the empty string, which the settings read as unset.
std::string text_of(const GValue *value)
{
    const char *text = g_value_get_string(value);
    return text != nullptr ? text : "";
}

// The way back from text_of, for properties whose default is NULL: an unset location reads as NULL
// again. The pointer belongs to text and lasts only as long as text is unchanged.
const char *string_or_null(const std::string &text)
{
    return text.empty() ? nullptr : text.c_str();
}

// The deinterlacing in effect: the property's when set, else what the
// caps say (interlaced frames, and the field that comes first).
uint32_t deinterlace_in_effect(const SinkState &state)
{
    // The property replaces the caps altogether: with any flag set, neither the interlace mode nor
    // the field order is looked at.
    if (state.settings.deinterlace != 0)
        return state.settings.deinterlace;
    const GstVideoInfo &video = state.video;
    const GstVideoInterlaceMode mode = GST_VIDEO_INFO_INTERLACE_MODE(&video);
    // Only these two modes carry both fields in one buffer; progressive caps and the remaining
    // modes give 0, no deinterlacing.
    if (mode != GST_VIDEO_INTERLACE_MODE_INTERLEAVED && mode != GST_VIDEO_INTERLACE_MODE_MIXED)
        return 0;
    // One flag each: the drivers take the field order alone.  The top field
    // holds the even lines (counted from 0).
    switch (GST_VIDEO_INFO_FIELD_ORDER(&video)) {
    case GST_VIDEO_FIELD_ORDER_TOP_FIELD_FIRST: return CFG_EVEN_ODD_INTERLACING;
    case GST_VIDEO_FIELD_ORDER_BOTTOM_FIELD_FIRST: return CFG_ODD_EVEN_INTERLACING;
    default: return CFG_INTERLACED;
    }
}

// Gives the driver the deinterlacing in effect; a card without any says so
// when the property asked for it (interlaced caps alone are shown woven).
void apply_deinterlace(GstSorvaSink *sink, SinkState &state)
{
    const uint32_t flags = deinterlace_in_effect(state);
    // The capability comes first, so a card without deinterlacing is never given flags. Its user
    // gets a warning for a property set by hand, but only a log line for interlaced caps.
    if (!state.session.controls().deinterlace) {
        if (state.settings.deinterlace != 0) {
            Failure failure{Failure::settings,
                            "deinterlace: the driver \"" + state.session.driver_name() +
                                "\" has no deinterlacing: svlPlaybackSetDeint: Function not implemented (38)",
                            ""};
            sorva_gst::post_warning(sink, failure);
        } else if (flags != 0) {
            GST_INFO_OBJECT(sink, "interlaced caps on a card without deinterlacing: frames shown as they come");
        }
        return;
    }
    // A stream that turns progressive switches deinterlacing off again.
    if (flags == 0 && state.deinterlacing == 0)
        return;
    Failure failure;
    GST_INFO_OBJECT(sink, "deinterlace flags 0x%x, pattern 0x%x (%s)", flags, state.settings.deinterlace_pattern,
                    state.settings.deinterlace != 0 ? "the property" : "the caps");
    // The flags are remembered only once the driver took them. After interleaved caps with the top
    // field first, deinterlacing holds CFG_EVEN_ODD_INTERLACING; when progressive caps follow,
    // flags is 0 but deinterlacing is not, so the call above is not skipped and the driver is
    // given 0. After a refusal the old value stays, and the next call compares against what is
    // really in force.
    if (!state.session.apply_deinterlace(flags, state.settings.deinterlace_pattern, failure))
        sorva_gst::post_warning(sink, failure);
    else
        state.deinterlacing = flags;
}

// The controls the properties set, given to the driver after a
// configuration.  A control the driver lacks is a warning when asked for,
// and nothing when left at its neutral default.
void apply_controls(GstSorvaSink *sink, SinkState &state)
{
    // Runs after each successful configuration, from set_caps and from relocate_window. The steps
    // are independent: one that fails posts its own warning and the others still run, so a missing
    // control does not stop the stream.
    sorva_gst::SinkSettings &s = state.settings;
    Failure failure;
    sorva_gst::apply_picture_controls(sink, state);
    // A driver that refuses the colour key matters only to a user who asked for one; with the key
    // at its default of off the refusal is passed over.
    if (!state.session.apply_colorkey(s.colorkey, failure) && s.colorkey != sorva_gst::colorkey_off)
        sorva_gst::post_warning(sink, failure);
    apply_deinterlace(sink, state);
}

// What the configuration got, as the element message "sorvasink-layout"
// (and the INFO line of the session), and a warning for a window that
// lies wholly off the desktop.
void announce_layout(GstSorvaSink *sink, SinkState &state)
{
    const sorva_gst::Granted &g = state.session.granted();
    // The fields report what was granted, which may differ from the properties, in the number of
    // buffers for one. The message takes over the structure and the bus takes over the message, so
    // nothing is freed here.
    GstStructure *layout = gst_structure_new(
        "sorvasink-layout", "buffers", G_TYPE_UINT, g.buffers, "frame-size", G_TYPE_UINT, g.frame_size, "x",
        G_TYPE_UINT, g.window.x, "y", G_TYPE_UINT, g.window.y, "width", G_TYPE_UINT, g.window.w, "height",
        G_TYPE_UINT, g.window.h, "visible", G_TYPE_BOOLEAN, g.visible, nullptr);
    gst_element_post_message(GST_ELEMENT(sink), gst_message_new_element(GST_OBJECT(sink), layout));
    if (!g.visible) {
        // The warning quotes the requested position, not the granted one, so the user recognises
        // the values given, negative ones included.
        const sorva_gst::WindowRequest &w = state.settings.window;
        Failure failure{Failure::settings,
                        "the window at " + std::to_string(w.x) + "," + std::to_string(w.y) +
                            " lies wholly off the desktop: nothing is shown until it moves onto it",
                        ""};
        sorva_gst::post_warning(sink, failure);
    }
}

// A configuration anew for the window the settings now give, showing the
// frame on screen again: the library moves a window only by laying the
// playback out anew, which it does with playback off, so the move takes
// the few register writes between off and on.  A window the driver
// refuses keeps the old one.
void relocate_window(GstSorvaSink *sink, SinkState &state, const sorva_gst::WindowRequest &previous)
{
    // With no playback there is nothing to move: the new window stays in the settings, and
    // set_caps reads it when it configures.
    if (!state.session.is_configured())
        return;
    Failure failure;
    // The caller has already stored the new window in the settings, so configure sees it here;
    // previous is the only copy of the old one.
    if (!state.session.configure(state.video, state.settings, failure)) {
        GST_INFO_OBJECT(sink, "window refused: %s", failure.text.c_str());
        sorva_gst::post_warning(sink, failure);
        // Putting the old window back before the second try keeps the settings, and what
        // get_property reports, in step with the screen. The refused window is only a warning; it
        // becomes an error when the old layout cannot be restored either, as there is then no
        // playback to go on with.
        state.settings.window = previous;
        Failure again;
        if (!state.session.configure(state.video, state.settings, again)) {
            sorva_gst::post_error(sink, again);
            return;
        }
    }
    // The layout is new whichever window won, so the controls are given again and the layout is
    // announced in both cases.
    apply_controls(sink, state);
    announce_layout(sink, state);
    // No frame has been shown since the caps were set, so there is nothing to repeat; the next
    // show_frame fills the window.
    if (state.last_shown == nullptr)
        return;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &state.video, state.last_shown, GST_MAP_READ))
        return;
    // last_shown is left as it is, so show_frame still recognises this buffer if the base sink
    // brings it again, as it does after preroll.
    if (!state.session.show_again(frame, failure))
        sorva_gst::post_error(sink, failure);
    gst_video_frame_unmap(&frame);
}

// The properties the driver is opened or a playback laid out with: the
// stream holds them from PAUSED on.
bool held_while_streaming(guint id)
{
    // The other properties are either applied to a running playback at once or, like
    // buffers-granted, cannot be written.
    return id == PROP_MACHINE || id == PROP_DRIVER || id == PROP_BUFFERS || id == PROP_SCREENSHOT_LOCATION ||
           id == PROP_TRACE_LOCATION;
}

bool streaming(GstSorvaSink *sink)
{
    // GST_STATE and GST_STATE_NEXT are read together under the object lock, so they belong to the
    // same moment. READY with PAUSED next counts as streaming, because change_state may already be
    // opening the driver with the settings; on the way down the state is still PAUSED until the
    // change is done, so it counts too.
    GST_OBJECT_LOCK(sink);
    const bool on = GST_STATE(sink) > GST_STATE_READY ||
                    (GST_STATE(sink) == GST_STATE_READY && GST_STATE_NEXT(sink) == GST_STATE_PAUSED);
    GST_OBJECT_UNLOCK(sink);
    return on;
}

// Setting a GObject property cannot return a failure, so the refusal is told as a warning on the
// bus, and the stored value is left alone.
void refuse_change(GstSorvaSink *sink, GParamSpec *pspec)
{
    GST_INFO_OBJECT(sink, "refused a change of %s while streaming", pspec->name);
    GST_ELEMENT_WARNING(sink, RESOURCE, SETTINGS,
                        ("%s can only change in the NULL or READY state: it keeps the value in force", pspec->name),
                        (nullptr));
}

void set_property(GObject *object, guint id, const GValue *value, GParamSpec *pspec)
{
    // This has to come before the lock is taken: for the render-rectangle property the call leads
    // to set_render_rectangle, which takes the lock itself.
    if (gst_video_overlay_set_property(object, PROP_LAST, id, value))
        return;
    GstSorvaSink *sink = GST_SORVA_SINK(object);
    PictureControl control;
    // Picture controls leave here as well, since set_picture_control takes the lock and sends its
    // notifications after releasing it.
    if (picture_property(id, control)) {
        sorva_gst::set_picture_control(sink, control, g_value_get_int(value));
        return;
    }
    if (held_while_streaming(id) && streaming(sink)) {
        refuse_change(sink, pspec);
        return;
    }
    SinkState &state = sorva_gst::state_of(sink);
    const std::lock_guard<std::mutex> hold(state.lock);
    sorva_gst::SinkSettings &s = state.settings;
    // Copied before the switch changes it, to find out below whether the window moved and to go
    // back to it if the driver refuses the new one.
    const sorva_gst::WindowRequest window = s.window;
    Failure failure;
    switch (id) {
    case PROP_MACHINE:
    case PROP_DRIVER:
    case PROP_SCREENSHOT_LOCATION:
    case PROP_TRACE_LOCATION: {
        std::string &text = id == PROP_MACHINE  ? s.machine
                            : id == PROP_DRIVER ? s.driver
                            : id == PROP_SCREENSHOT_LOCATION ? s.screenshot_location
                                                             : s.trace_location;
        const std::string given = text_of(value);
        // The flag only ever gathers here and is cleared in open_overlay: changing a driver name
        // from A to B and back to A in READY still opens anew. With no session open there is
        // nothing to reopen, as the next open reads the settings anyway.
        state.reopen = state.reopen || (state.session.is_open() && given != text);
        text = given;
        break;
    }
    case PROP_X: s.window.x = g_value_get_int(value); break;
    case PROP_Y: s.window.y = g_value_get_int(value); break;
    case PROP_WIDTH: s.window.width = g_value_get_uint(value); break;
    case PROP_HEIGHT: s.window.height = g_value_get_uint(value); break;
    case PROP_FULLSCREEN: s.window.fullscreen = g_value_get_boolean(value) != FALSE; break;
    case PROP_FORCE_ASPECT_RATIO: s.window.force_aspect = g_value_get_boolean(value) != FALSE; break;
    case PROP_BUFFERS: s.buffers = g_value_get_uint(value); break;
    case PROP_COLORKEY:
        s.colorkey = g_value_get_int(value);
        // Before a configuration the value is only stored; apply_controls gives it to the driver
        // once there is a playback.
        if (state.session.is_configured() && !state.session.apply_colorkey(s.colorkey, failure))
            sorva_gst::post_warning(sink, failure);
        break;
    case PROP_DEINTERLACE:
    case PROP_DEINTERLACE_PATTERN:
        if (id == PROP_DEINTERLACE) {
            const guint flags = g_value_get_flags(value);
            // The two flags name opposite field orders, so a value with both is turned down before
            // anything is stored. Returning here also keeps the driver from being given the old
            // flags a second time.
            if ((flags & CFG_EVEN_ODD_INTERLACING) && (flags & CFG_ODD_EVEN_INTERLACING)) {
                GST_INFO_OBJECT(sink, "refused deinterlace flags 0x%x: both fields first", flags);
                GST_ELEMENT_WARNING(sink, RESOURCE, SETTINGS,
                                    ("deinterlace: even-odd and odd-even contradict each other: it keeps the "
                                     "value in force"),
                                    (nullptr));
                return;
            }
            s.deinterlace = flags;
        } else {
            s.deinterlace_pattern = g_value_get_uint(value);
        }
        // Either property ends here, since the driver takes flags and pattern in one call. Setting
        // deinterlace back to 0 hands the choice back to the caps.
        if (state.session.is_configured())
            apply_deinterlace(sink, state);
        break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); return;
    }
    const bool moves = id == PROP_X || id == PROP_Y || id == PROP_WIDTH || id == PROP_HEIGHT ||
                       id == PROP_FULLSCREEN || id == PROP_FORCE_ASPECT_RATIO;
    const sorva_gst::WindowRequest &now = s.window;
    const bool changed = now.x != window.x || now.y != window.y || now.width != window.width ||
                         now.height != window.height || now.fullscreen != window.fullscreen ||
                         now.force_aspect != window.force_aspect;
    // Writing the value already held does not disturb the picture, because a relocation lays the
    // whole playback out again. Four properties set one after another can mean four layouts; the
    // render rectangle changes all four values in one.
    if (moves && changed)
        relocate_window(sink, state, window);
}

void get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec)
{
    // Reads under the same lock the setters use. The strings are copied into the GValue, so
    // nothing points into the settings after the lock is gone.
    SinkState &state = sorva_gst::state_of(GST_SORVA_SINK(object));
    const std::lock_guard<std::mutex> hold(state.lock);
    sorva_gst::SinkSettings &s = state.settings;
    PictureControl control;
    if (picture_property(id, control)) {
        g_value_set_int(value, sorva_gst::picture_value(s.picture, control));
        return;
    }
    switch (id) {
    case PROP_MACHINE: g_value_set_string(value, s.machine.c_str()); break;
    case PROP_DRIVER: g_value_set_string(value, s.driver.c_str()); break;
    case PROP_X: g_value_set_int(value, s.window.x); break;
    case PROP_Y: g_value_set_int(value, s.window.y); break;
    case PROP_WIDTH: g_value_set_uint(value, s.window.width); break;
    case PROP_HEIGHT: g_value_set_uint(value, s.window.height); break;
    case PROP_FULLSCREEN: g_value_set_boolean(value, s.window.fullscreen); break;
    case PROP_FORCE_ASPECT_RATIO: g_value_set_boolean(value, s.window.force_aspect); break;
    case PROP_BUFFERS: g_value_set_uint(value, s.buffers); break;
    // Comes from the session and not from the settings: buffers is what was asked for, this is
    // what the driver gave.
    case PROP_BUFFERS_GRANTED: g_value_set_uint(value, state.session.granted().buffers); break;
    case PROP_COLORKEY: g_value_set_int(value, s.colorkey); break;
    case PROP_DEINTERLACE: g_value_set_flags(value, s.deinterlace); break;
    case PROP_DEINTERLACE_PATTERN: g_value_set_uint(value, s.deinterlace_pattern); break;
    case PROP_SCREENSHOT_LOCATION: g_value_set_string(value, string_or_null(s.screenshot_location)); break;
    case PROP_TRACE_LOCATION: g_value_set_string(value, string_or_null(s.trace_location)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); break;
    }
}

void finalize(GObject *object)
{
    GstSorvaSink *sink = GST_SORVA_SINK(object);
    // The list of the open driver's channels borrows from channels and owns no references, so only
    // its nodes are freed, and the channels themselves once, on the next line. The parent's
    // finalize runs last, when nothing of this class is needed any more.
    g_list_free(sink->state->listed);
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
    // The user's values are saved before they are overwritten; close_overlay puts them back. A
    // lateness of -1 means no limit to the base sink.
    state.saved_timing = {gst_base_sink_get_max_lateness(base), gst_base_sink_is_qos_enabled(base) != FALSE};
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
    // The session about to open reads the current settings, so earlier changes need no reopening,
    // and a fresh session has been given no deinterlacing flags yet.
    state.reopen = false;
    state.deinterlacing = 0;
    if (!state.session.open(state.settings, failure)) {
        GST_INFO_OBJECT(sink, "open refused: %s", failure.text.c_str());
        sorva_gst::post_error(sink, failure);
        return false;
    }
    // The channel list depends on the driver, so it is built again after each open; freeing a null
    // list does nothing, which covers the first time.
    g_list_free(state.listed);
    state.listed = sorva_gst::listed_channels(
        state.channels, sorva_gst::picture_channels(state.session.controls(), 0));
    // The check on saved_timing keeps a second save from recording -1 and FALSE as if they were
    // the user's own values.
    if (!state.settings.screenshot_location.empty() && !state.saved_timing)
        keep_late_frames(GST_BASE_SINK(sink), state);
    return true;
}

void close_overlay(GstSorvaSink *sink)
{
    SinkState &state = sorva_gst::state_of(sink);
    const std::lock_guard<std::mutex> hold(state.lock);
    // Let go before the session closes, as the buffer is of use only to a running playback. The
    // call does nothing when no frame was shown.
    gst_clear_buffer(&state.last_shown);
    g_list_free(state.listed);
    state.listed = nullptr;
    // Lateness and QoS go back to the user's values, so a later run without screenshots drops late
    // frames as before.
    if (state.saved_timing) {
        gst_base_sink_set_max_lateness(GST_BASE_SINK(sink), state.saved_timing->max_lateness);
        gst_base_sink_set_qos_enabled(GST_BASE_SINK(sink), state.saved_timing->qos);
        state.saved_timing.reset();
    }
    Failure failure;
    // A failed close is posted as an error but not returned, so the way down to NULL goes on.
    if (!state.session.close(failure))
        sorva_gst::post_error(sink, failure);
}

// A machine, driver or output file changed in READY takes effect when the
// stream starts.
bool reopen_if_changed(GstSorvaSink *sink)
{
    SinkState &state = sorva_gst::state_of(sink);
    {
        // The inner scope releases the lock before close_overlay and open_overlay, which each take
        // it; holding it across them would deadlock.
        const std::lock_guard<std::mutex> hold(state.lock);
        if (!state.reopen)
            return true;
        GST_INFO_OBJECT(sink, "machine, driver or output files changed in READY: opening anew");
    }
    // Closing also restores the lateness settings, so if screenshot-location was emptied in READY,
    // the open that follows leaves late frames to be dropped again.
    close_overlay(sink);
    return open_overlay(sink);
}

// Playback goes off when the stream stops (PAUSED to READY).
void stop_playback(GstSorvaSink *sink)
{
    SinkState &state = sorva_gst::state_of(sink);
    const std::lock_guard<std::mutex> hold(state.lock);
    // With the buffer gone, the first frame of the next run counts as new even if a pool hands out
    // the same address.
    gst_clear_buffer(&state.last_shown);
    state.session.stop();
}

GstStateChangeReturn change_state(GstElement *element, GstStateChange transition)
{
    GstSorvaSink *sink = GST_SORVA_SINK(element);
    // Work for the way up comes before the parent's change_state, so the driver is open before the
    // base class starts the pads, and a failure stops the change before the parent has done
    // anything.
    if (transition == GST_STATE_CHANGE_NULL_TO_READY && !open_overlay(sink))
        return GST_STATE_CHANGE_FAILURE;
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED && !reopen_if_changed(sink))
        return GST_STATE_CHANGE_FAILURE;
    // Work for the way down comes after this call. In PAUSED to READY the parent deactivates the
    // pads, which ends the streaming thread's calls, so stop_playback does not cut into a
    // show_frame.
    const GstStateChangeReturn result =
        GST_ELEMENT_CLASS(gst_sorva_sink_parent_class)->change_state(element, transition);
    if (transition == GST_STATE_CHANGE_PAUSED_TO_READY)
        stop_playback(sink);
    // Closes on the way to NULL, and also when the parent refused NULL to READY after the overlay
    // had been opened, so that the driver is not left held by an element that stayed in NULL. The
    // parent's result is returned unchanged.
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
        // The lock covers only the session's answer; the intersection below works on a reference
        // of its own.
        const std::lock_guard<std::mutex> hold(state.lock);
        caps = state.session.caps();
    }
    // Without caps from the session the pad template answers, so that negotiation can already be
    // tried out. Either way caps is a reference this function owns: it is returned or released
    // below.
    if (caps == nullptr)
        caps = gst_pad_get_pad_template_caps(GST_BASE_SINK_PAD(base));
    if (filter == nullptr)
        return caps;
    // Taking the first argument's order keeps the preference among formats that the driver's caps
    // give, not the one upstream's filter has.
    GstCaps *both = gst_caps_intersect_full(caps, filter, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(caps);
    // Empty caps are still returned, not null: they are the answer that nothing fits, and upstream
    // fails its negotiation on them. The log line gives the reason.
    if (gst_caps_is_empty(both))
        GST_INFO_OBJECT(base, "refused %" GST_PTR_FORMAT ": not among the driver's formats and the sizes its video "
                        "memory holds", static_cast<void *>(filter));
    return both;
}

gboolean set_caps(GstBaseSink *base, GstCaps *caps)
{
    GstSorvaSink *sink = GST_SORVA_SINK(base);
    GstVideoInfo video;
    // Parsed into a local before the lock is taken, so caps that are no raw video leave the state
    // and the running playback as they were.
    if (!gst_video_info_from_caps(&video, caps)) {
        GST_ELEMENT_ERROR(sink, CORE, NEGOTIATION, ("caps that describe no raw video"),
                          ("%" GST_PTR_FORMAT, static_cast<void *>(caps)));
        return FALSE;
    }
    GST_INFO_OBJECT(sink, "negotiated %" GST_PTR_FORMAT, static_cast<void *>(caps));
    SinkState &state = sorva_gst::state_of(sink);
    const std::lock_guard<std::mutex> hold(state.lock);
    // The held buffer has the layout of the old caps. Left in place, a later relocate_window would
    // map it with the new video info.
    gst_clear_buffer(&state.last_shown);
    Failure failure;
    if (!state.session.configure(video, state.settings, failure)) {
        GST_INFO_OBJECT(sink, "configuration refused: %s", failure.text.c_str());
        sorva_gst::post_error(sink, failure);
        return FALSE;
    }
    // Stored only after the driver accepted it, and before apply_controls, because
    // deinterlace_in_effect reads the interlace mode and field order from state.video.
    state.video = video;
    apply_controls(sink, state);
    announce_layout(sink, state);
    // The video sink base class keeps the frame size in these fields for its subclasses to fill.
    GST_VIDEO_SINK_WIDTH(sink) = GST_VIDEO_INFO_WIDTH(&video);
    GST_VIDEO_SINK_HEIGHT(sink) = GST_VIDEO_INFO_HEIGHT(&video);
    return TRUE;
}

// Caps the card cannot show are refused in negotiation: said at INFO, as
// every refusal is.
gboolean query(GstBaseSink *base, GstQuery *query)
{
    // The parent decides; the code after it only reads the result to log a refusal, and changes
    // neither the query nor the answer.
    const gboolean answered = GST_BASE_SINK_CLASS(gst_sorva_sink_parent_class)->query(base, query);
    if (GST_QUERY_TYPE(query) == GST_QUERY_ACCEPT_CAPS) {
        gboolean accepted = FALSE;
        gst_query_parse_accept_caps_result(query, &accepted);
        if (!accepted) {
            GstCaps *caps = nullptr;
            // The caps stay the query's own, so they are not released here.
            gst_query_parse_accept_caps(query, &caps);
            GST_INFO_OBJECT(base, "refused %" GST_PTR_FORMAT ": not among the driver's formats and the sizes its "
                            "video memory holds", static_cast<void *>(caps));
        }
    }
    return answered;
}

gboolean propose_allocation(GstBaseSink *, GstQuery *query)
{
    // Announcing GstVideoMeta lets upstream pass frames with strides and plane offsets of its own.
    // show_frame copes with them because gst_video_frame_map follows the meta where a buffer has
    // one. No pool is proposed.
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
    // Comparing addresses is enough because last_shown holds a reference: the buffer cannot be
    // freed and its address reused for another frame meanwhile.
    if (buffer == state.last_shown)
        return GST_FLOW_OK;
    GstVideoFrame frame;
    // Maps by the negotiated caps in state.video; a buffer too small for them fails here and ends
    // the stream with an error.
    if (!gst_video_frame_map(&frame, &state.video, buffer, GST_MAP_READ)) {
        GST_ELEMENT_ERROR(sink, STREAM, FAILED, ("a buffer that does not hold a frame of the negotiated caps"),
                          (nullptr));
        return GST_FLOW_ERROR;
    }
    Failure failure;
    GST_DEBUG_OBJECT(sink, "frame at %" GST_TIME_FORMAT, GST_TIME_ARGS(GST_BUFFER_PTS(buffer)));
    const bool shown = state.session.show(frame, failure);
    // Unmapped before the result is looked at, so the failing path releases the mapping too. show
    // is therefore done with the frame's memory as far as this function is concerned.
    gst_video_frame_unmap(&frame);
    if (!shown) {
        GST_INFO_OBJECT(sink, "frame refused: %s", failure.text.c_str());
        sorva_gst::post_error(sink, failure);
        return GST_FLOW_ERROR;
    }
    // Takes a reference on the new buffer and drops the one before. It happens only after success,
    // so a refused frame is never taken for one already shown.
    gst_buffer_replace(&state.last_shown, buffer);
    return GST_FLOW_OK;
}

void install_properties(GObjectClass *object_class)
{
    // The mutability flags only tell applications when a property may change; the refusal itself
    // is made in set_property, through held_while_streaming.
    const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_READY);
    // Controllable properties can be driven over time by a GstController; they reach the driver
    // without a new layout.
    const auto live = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING |
                                               GST_PARAM_CONTROLLABLE);
    g_object_class_install_property(
        object_class, PROP_MACHINE,
        g_param_spec_string("machine", "Machine",
                            "Empty for the real hardware, or a virtual machine: a preset and its overrides, "
                            "as sorvactl takes them (\"sim:radeon --vram 64 --mode 1024x768x32\")",
                            "", flags));
    g_object_class_install_property(
        object_class, PROP_DRIVER,
        g_param_spec_string("driver", "Driver",
                            "The driver to open, by the name svlOpen takes (\"nvidia\", \"radeon\"); empty: the "
                            "first whose probe finds its card (on a machine with both, the NVIDIA one)",
                            "", flags));
    // Changeable while playing but not controllable: a change to one of these lays the playback
    // out anew in relocate_window.
    const auto window = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);
    g_object_class_install_property(
        object_class, PROP_X,
        g_param_spec_int("x", "X", "Left edge of the overlay window on the desktop; negative: left of it (the part "
                         "off the desktop is cut away)", min_coordinate, static_cast<gint>(max_coordinate), 0, window));
    g_object_class_install_property(
        object_class, PROP_Y,
        g_param_spec_int("y", "Y", "Top edge of the overlay window on the desktop; negative: above it",
                         min_coordinate, static_cast<gint>(max_coordinate), 0, window));
    g_object_class_install_property(object_class, PROP_WIDTH,
                                    g_param_spec_uint("width", "Width",
                                                      "Width of the overlay window (0: the video's width; "
                                                      "with fullscreen on the real hardware, the desktop's)",
                                                      0, max_coordinate, 0, window));
    g_object_class_install_property(object_class, PROP_HEIGHT,
                                    g_param_spec_uint("height", "Height",
                                                      "Height of the overlay window (0: the video's height; "
                                                      "with fullscreen on the real hardware, the desktop's)",
                                                      0, max_coordinate, 0, window));
    g_object_class_install_property(
        object_class, PROP_FULLSCREEN,
        g_param_spec_boolean("fullscreen", "Full screen",
                             "Scale the video to the desktop, keeping its aspect ratio, centred", FALSE, window));
    g_object_class_install_property(
        object_class, PROP_FORCE_ASPECT_RATIO,
        g_param_spec_boolean("force-aspect-ratio", "Force aspect ratio",
                             "Keep the video's display aspect ratio inside a window of given width and height "
                             "(or a render rectangle), centred, the desktop showing around it",
                             TRUE, window));
    g_object_class_install_property(
        object_class, PROP_BUFFERS,
        g_param_spec_uint("buffers", "Buffers",
                          "Frame buffers to ask the driver for; it may grant fewer", 1, SORVA_MAX_FRAMES,
                          sorva_gst::default_buffers, flags));
    // Read-only, so set_property has no case for it; get_property takes the number from the
    // session.
    g_object_class_install_property(
        object_class, PROP_BUFFERS_GRANTED,
        g_param_spec_uint("buffers-granted", "Buffers granted",
                          "Frame buffers the driver granted for the caps in force (0: none configured); each "
                          "configuration posts them in the element message sorvasink-layout",
                          0, SORVA_MAX_FRAMES, 0,
                          static_cast<GParamFlags>(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));
    const struct {
        guint id;
        const char *name, *nick, *blurb;
    } picture[] = {
        {PROP_BRIGHTNESS, "brightness", "Brightness", "Brightness of the overlay, 0 neutral"},
        {PROP_CONTRAST, "contrast", "Contrast", "Contrast of the overlay, 0 neutral"},
        {PROP_SATURATION, "saturation", "Saturation", "Colour saturation of the overlay, 0 neutral"},
        {PROP_HUE, "hue", "Hue", "Hue rotation of the overlay, 0 neutral"},
    };
    // The four specs differ only in id and texts and share the range that the colour balance
    // channels also use, so both ways in accept the same values.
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
        g_param_spec_flags("deinterlace", "Deinterlace",
                           "How the card deinterlaces the source; none: as the caps say (interlace-mode and "
                           "field-order). The Radeon deinterlaces, the NVIDIA cards have no deinterlacing (a value "
                           "asked for there is a warning)",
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

// GstVideoOverlay: there is no window system, so a window handle is taken
// and ignored; the render rectangle is the overlay window on the desktop,
// as x, y, width and height give it (a width or height of -1 or 0: the
// video's own).
void set_window_handle(GstVideoOverlay *overlay, guintptr handle)
{
    GST_INFO_OBJECT(overlay, "window handle %" G_GUINTPTR_FORMAT " ignored: the overlay draws on the desktop",
                    handle);
}

void set_render_rectangle(GstVideoOverlay *overlay, gint x, gint y, gint width, gint height)
{
    GstSorvaSink *sink = GST_SORVA_SINK(overlay);
    SinkState &state = sorva_gst::state_of(sink);
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        const sorva_gst::WindowRequest previous = state.settings.window;
        sorva_gst::WindowRequest &w = state.settings.window;
        // A width or height of -1 clamps to 0, which stands for the video's own size, and an x of
        // 70000 becomes 65535. The cast to unsigned comes after the clamp, as -1 would otherwise
        // turn into a huge width.
        w.x = std::clamp(x, min_coordinate, static_cast<gint>(max_coordinate));
        w.y = std::clamp(y, min_coordinate, static_cast<gint>(max_coordinate));
        w.width = static_cast<uint32_t>(std::clamp(width, 0, static_cast<gint>(max_coordinate)));
        w.height = static_cast<uint32_t>(std::clamp(height, 0, static_cast<gint>(max_coordinate)));
        GST_INFO_OBJECT(sink, "render rectangle %dx%d at %d,%d", width, height, x, y);
        relocate_window(sink, state, previous);
    }
    // Sent after the lock is released, because a handler may read the property and get_property
    // takes the lock. All four are notified, changed or not, and after a refused window they
    // report the old one.
    for (const char *name : {"x", "y", "width", "height"})
        g_object_notify(G_OBJECT(sink), name);
}

void init_video_overlay(GstVideoOverlayInterface *iface)
{
    iface->set_window_handle = set_window_handle;
    iface->set_render_rectangle = set_render_rectangle;
}

}  // namespace

namespace sorva_gst {

// The reference is good from gst_sorva_sink_init until finalize. It takes no lock; that is up to
// the caller.
SinkState &state_of(GstSorvaSink *sink)
{
    return *sink->state;
}

namespace {

// Adds the driver's own lines when there are some: a text "open failed" with the lines "no card"
// reads "open failed (driver: no card)".
std::string message_of(const Failure &failure)
{
    return failure.driver_lines.empty() ? failure.text : failure.text + " (driver: " + failure.driver_lines + ")";
}

}  // namespace

namespace {

// Maps each kind to the GStreamer code an application can act on, such as BUSY for a card in use.
// A kind without a code of its own ends at the general FAILED.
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

void post(GstSorvaSink *sink, GstMessageType type, GstResourceError code, const Failure &failure, SourcePlace place)
{
    // gst_element_message_full takes over both strings and frees them, so each is a fresh copy; a
    // null debug string is allowed. The place comes from the macro at the caller, so the message
    // points there and not at this helper.
    gchar *debug = failure.driver_lines.empty() ? nullptr : g_strdup(failure.driver_lines.c_str());
    gst_element_message_full(GST_ELEMENT(sink), type, GST_RESOURCE_ERROR, code, g_strdup(message_of(failure).c_str()),
                             debug, place.file, place.function, place.line);
}

}  // namespace

void post_error_at(GstSorvaSink *sink, const Failure &failure, SourcePlace place)
{
    post(sink, GST_MESSAGE_ERROR, resource_error(failure.kind), failure, place);
}

void post_warning_at(GstSorvaSink *sink, const Failure &failure, SourcePlace place)
{
    GST_INFO_OBJECT(sink, "warning: %s", failure.text.c_str());
    // Every warning goes out with the SETTINGS code, whatever the failure's kind; only errors are
    // mapped by resource_error.
    post(sink, GST_MESSAGE_WARNING, GST_RESOURCE_ERROR_SETTINGS, failure, place);
}

// Returns a reference into picture, so that one function serves reading and writing:
// set_picture_control stores through it.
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

void apply_picture_controls(GstSorvaSink *sink, SinkState &state)
{
    // A copy of what the user asked for, since apply_picture writes the values the driver holds
    // back into the settings. The loop below compares the two.
    const PictureControls asked = state.settings.picture;
    Failure failure;
    if (!state.session.apply_picture(state.settings.picture, failure)) {
        // When the whole call fails, the user's values are put back, so they are tried again at
        // the next configuration. A warning follows only if one of them was not neutral.
        state.settings.picture = asked;
        if (asked.brightness != 0 || asked.contrast != 0 || asked.saturation != 0 || asked.hue != 0)
            post_warning(sink, failure);
        return;
    }
    for (PictureControl control : {PictureControl::brightness, PictureControl::contrast, PictureControl::saturation,
                                   PictureControl::hue}) {
        // picture_value needs a picture it may change, and asked is const, hence the copy.
        PictureControls was = asked;
        // Warns only where a value was asked for and neutral came back: a hue of 200 that returns
        // as 0 is reported, while a brightness of 500 that returns as 498 is not.
        if (picture_value(was, control) == 0 || picture_value(state.settings.picture, control) != 0)
            continue;
        const Failure lacking{Failure::settings,
                              std::string(picture_property_name(control)) + ": the driver \"" +
                                  state.session.driver_name() + "\" has no such control: it stays neutral",
                              ""};
        post_warning(sink, lacking);
    }
}

void set_picture_control(GstSorvaSink *sink, PictureControl control, int value)
{
    SinkState &state = state_of(sink);
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        int &stored = picture_value(state.settings.picture, control);
        // An unchanged value ends here, without a driver call or a notification, which also stops
        // a listener that sets the same value again from going round in circles.
        if (stored == value)
            return;
        stored = value;
        if (state.session.is_configured())
            apply_picture_controls(sink, state);
        // Read again because the driver may have changed it: if a hue of 300 came back as 0, the
        // listeners below are told 0.
        value = stored;
    }
    // Outside the lock, since listeners of either signal may read the value back through get_value
    // or get_property. Both are told, so a change made by property reaches colour balance users
    // and the other way round.
    color_balance_changed(sink, control, value);
    g_object_notify(G_OBJECT(sink), picture_property_name(control));
}

}  // namespace sorva_gst

static void gst_sorva_sink_class_init(GstSorvaSinkClass *klass)
{
    GObjectClass *object_class = G_OBJECT_CLASS(klass);
    // The accessors have to be in place before the properties are installed, as GObject checks for
    // them then.
    object_class->set_property = set_property;
    object_class->get_property = get_property;
    object_class->finalize = finalize;
    install_properties(object_class);
    // render-rectangle, as GStreamer's other video sinks have it: the
    // interface's set_render_rectangle from a property (gst-launch-1.0).
    gst_video_overlay_install_properties(object_class, PROP_LAST);

    GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
    element_class->change_state = change_state;
    gst_element_class_set_static_metadata(element_class, "Sorva overlay video sink", "Sink/Video",
                                          "Shows video in the hardware overlay of a Radeon or NVIDIA card, "
                                          "real or virtual, through the sorva library",
                                          "The sorva developers");
    GstCaps *caps = sorva_gst::template_caps();
    gst_element_class_add_pad_template(element_class, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps));
    // The pad template keeps its own reference to the caps, so the one from template_caps is
    // released here.
    gst_caps_unref(caps);

    GstBaseSinkClass *base_class = GST_BASE_SINK_CLASS(klass);
    base_class->get_caps = get_caps;
    base_class->set_caps = set_caps;
    base_class->propose_allocation = propose_allocation;
    base_class->query = query;

    GST_VIDEO_SINK_CLASS(klass)->show_frame = show_frame;
    // Marks the flags type as part of the plugin's interface, so that GStreamer's documentation
    // tools include it.
    gst_type_mark_as_plugin_api(sorva_gst::deinterlace_flags_type(), static_cast<GstPluginAPIFlags>(0));
}

static void gst_sorva_sink_init(GstSorvaSink *sink)
{
    // The state is a C++ object with constructors, while GObject only zeroes the instance's
    // memory, so it is made with new here and deleted in finalize.
    sink->state = new SinkState;
    // Made once per element and kept until finalize, so color_balance_changed can use the list
    // without the lock.
    sink->state->channels = sorva_gst::new_color_balance_channels();
}
