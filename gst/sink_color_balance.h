/* SPDX-License-Identifier: LGPL-2.1-or-later */
// GstColorBalance of sorvasink: brightness, contrast, saturation and hue,
// each on the driver's own scale of -1000 to 1000, listing those the card
// has once its driver is open.
#pragma once

#include <vector>

#include <gst/video/colorbalance.h>

#include "gst/sink_state.h"

namespace sorva_gst {

void init_color_balance(GstColorBalanceInterface *iface);

// The four channels, for the element's state.
GList *new_color_balance_channels();
void free_color_balance_channels(GList *channels);

// The controls that change the picture on a card with these controls,
// for frames of the FourCC (0: none configured yet).
std::vector<PictureControl> picture_channels(const Controls &controls, uint32_t fourcc);

// The channels of all that picture_channels names, for list_channels (a
// list of the element's own channels, holding no references).
GList *listed_channels(GList *all, const std::vector<PictureControl> &controls);

// Tells listeners of the interface that a control changed.
void color_balance_changed(GstSorvaSink *sink, PictureControl control, int value);

}  // namespace sorva_gst
