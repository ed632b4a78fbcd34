// GstColorBalance of sorvasink: brightness, contrast, saturation and hue,
// each on the driver's own scale of -1000 to 1000.
#pragma once

#include <gst/video/colorbalance.h>

#include "gst/sink_state.h"

namespace sorva_gst {

void init_color_balance(GstColorBalanceInterface *iface);

// The four channels, for the element's state.
GList *new_color_balance_channels();
void free_color_balance_channels(GList *channels);

// Tells listeners of the interface that a control changed.
void color_balance_changed(GstSorvaSink *sink, PictureControl control, int value);

}  // namespace sorva_gst
