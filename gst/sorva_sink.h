/* SPDX-License-Identifier: LGPL-2.1-or-later */
// sorvasink: a GStreamer video sink that shows raw video in the hardware
// overlay through the sorva library, on the real card or on a virtual
// machine (which can write a screenshot of every shown frame).
#pragma once

#include <gst/video/gstvideosink.h>

G_BEGIN_DECLS

#define GST_TYPE_SORVA_SINK (gst_sorva_sink_get_type())
G_DECLARE_FINAL_TYPE(GstSorvaSink, gst_sorva_sink, GST, SORVA_SINK, GstVideoSink)

G_END_DECLS
