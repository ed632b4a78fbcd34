/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The plugin's GStreamer debug categories: "sorvasink" for the element,
// "sorva" for the lines the library itself prints.
#pragma once

#include <gst/gst.h>

GST_DEBUG_CATEGORY_EXTERN(sorva_sink_debug);
GST_DEBUG_CATEGORY_EXTERN(sorva_library_debug);

namespace sorva_gst {

void init_debug_categories();

}  // namespace sorva_gst
