// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/deinterlace_flags.h"

#include <sorva/types.h>

namespace sorva_gst {

// Registers the library's interlacing bits as a GLib flags type on the first call and returns that
// same type on later ones.
GType deinterlace_flags_type()
{
    // GLib keeps a pointer to this table, so it must be static and end with the zeroed entry.
    static const GFlagsValue values[] = {
        {CFG_INTERLACED, "The source is interlaced", "interlaced"},
        {CFG_EVEN_ODD_INTERLACING, "Even field first", "even-odd"},
        {CFG_ODD_EVEN_INTERLACING, "Odd field first", "odd-even"},
        {CFG_UNIQUE_INTERLACING, "Fields in the order of deinterlace-pattern", "unique"},
        {0, nullptr, nullptr},
    };
    static gsize type = 0;
    if (g_once_init_enter(&type))
        g_once_init_leave(&type, g_flags_register_static("GstSorvaDeinterlace", values));
    return static_cast<GType>(type);
}

}  // namespace sorva_gst
