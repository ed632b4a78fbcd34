// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/debug_categories.h"

// Defines the two debug category variables that the header declares; init_debug_categories has to
// run before anything logs to either of them.
GST_DEBUG_CATEGORY(sorva_sink_debug);
GST_DEBUG_CATEGORY(sorva_library_debug);

namespace sorva_gst {

void init_debug_categories()
{
    GST_DEBUG_CATEGORY_INIT(sorva_sink_debug, "sorvasink", 0, "sorva overlay video sink");
    GST_DEBUG_CATEGORY_INIT(sorva_library_debug, "sorva", 0, "what the sorva library and its drivers print");
}

}  // namespace sorva_gst
