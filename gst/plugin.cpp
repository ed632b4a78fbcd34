// SPDX-License-Identifier: LGPL-2.1-or-later
// The GStreamer plugin "sorva": the element sorvasink.
#include <gst/gst.h>

#include "gst/debug_categories.h"
#include "gst/sorva_sink.h"

namespace {

// Registers one element factory, sorvasink, at rank NONE, so that autoplugging passes it over and
// a pipeline has to name it; the debug categories are set up first, before an element can log.
gboolean plugin_init(GstPlugin *plugin)
{
    sorva_gst::init_debug_categories();
    return gst_element_register(plugin, "sorvasink", GST_RANK_NONE, GST_TYPE_SORVA_SINK);
}

}  // namespace

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, sorva, "Video in the hardware overlay through sorva",
                  plugin_init, SORVASINK_VERSION, "LGPL", "sorva", "sorva, the overlay driver library for Radeon and NVIDIA cards")
