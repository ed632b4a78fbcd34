// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sorva/builtin_drivers.h"

#include <stddef.h>

#include "overlay_drivers/nvidia/nvidia_drv.h"
#include "overlay_drivers/radeon/radeon_drv.h"

/*
 * The built-in drivers, in probing order.  Adding a driver touches:
 *   - this table: its line here and the include of its operations table;
 *   - its own folder, overlay_drivers/<family>/, with one add_subdirectory
 *     line in overlay_drivers/CMakeLists.txt;
 *   - its card model, sim/cards/<family>/, with one add_subdirectory line in
 *     sim/CMakeLists.txt;
 *   - its presets: one family line (and its declaration) in
 *     sim/presets/preset_registry.cpp;
 *   - its tests, tests/<family>/, with one add_subdirectory line in
 *     tests/CMakeLists.txt.
 */
SVXDriver *const builtin_drivers[] = {
    &nvidia_drv,
    &radeon_drv,
    NULL,
};
