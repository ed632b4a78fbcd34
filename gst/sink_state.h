/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The element's own state behind its GObject instance, shared by the
// element's code and its colour balance interface.
#pragma once

#include <mutex>
#include <optional>

#include <gst/video/video.h>

#include "gst/overlay_session.h"
#include "gst/sink_settings.h"
#include "gst/sorva_sink.h"

namespace sorva_gst {

enum class PictureControl { brightness, contrast, saturation, hue };

// The base sink's settings that drop late frames.
struct FrameTiming {
    gint64 max_lateness;
    bool qos;
};

struct SinkState {
    std::mutex lock;  // settings and session: properties come from any thread
    SinkSettings settings;
    OverlaySession session;
    GstVideoInfo video{};
    GstBuffer *last_shown = nullptr;  // held, so that its address stays its own
    GList *channels = nullptr;        // GstColorBalanceChannel, one per control
    GList *listed = nullptr;          // those of channels the open driver has (no references)
    bool reopen = false;
    uint32_t deinterlacing = 0;       // the flags the driver took last              // machine or driver changed in READY: opened anew at READY to PAUSED
    std::optional<FrameTiming> saved_timing;  // the user's, while screenshots keep every frame
};

SinkState &state_of(GstSorvaSink *sink);

// Posts the failure as the element's error, or its warning, with the
// place in the source that found it (post_error and post_warning below).
struct SourcePlace {
    const char *file;
    const char *function;
    int line;
};
void post_error_at(GstSorvaSink *sink, const Failure &failure, SourcePlace place);
void post_warning_at(GstSorvaSink *sink, const Failure &failure, SourcePlace place);
#define SORVA_HERE (sorva_gst::SourcePlace{__FILE__, GST_FUNCTION, __LINE__})
#define post_error(sink, failure) post_error_at(sink, failure, SORVA_HERE)
#define post_warning(sink, failure) post_warning_at(sink, failure, SORVA_HERE)

int &picture_value(PictureControls &picture, PictureControl control);
// Gives the picture controls to the driver, keeping the values it holds
// afterwards (a control it lacks: neutral, with a warning when asked for).
// The state's lock is held.
void apply_picture_controls(GstSorvaSink *sink, SinkState &state);
// Stores the control's value and, with a playback configured, gives it to
// the driver at once.  Takes the state's lock.
void set_picture_control(GstSorvaSink *sink, PictureControl control, int value);

}  // namespace sorva_gst

struct _GstSorvaSink {
    GstVideoSink parent;
    sorva_gst::SinkState *state;
};
