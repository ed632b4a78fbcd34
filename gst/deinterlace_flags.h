/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The deinterlace property's flags type, GstSorvaDeinterlace: the
// library's interlacing bits by name.
#pragma once

#include <glib-object.h>

namespace sorva_gst {

GType deinterlace_flags_type();

}  // namespace sorva_gst
