#include "sorva/builtin_drivers.h"

#include <stddef.h>

#include "overlay_drivers/nvidia/nvidia_drv.h"
#include "overlay_drivers/radeon/radeon_drv.h"

/* Adding a driver is one line here; probing follows this order. */
SVXDriver *const builtin_drivers[] = {
    &nvidia_drv,
    &radeon_drv,
    NULL,
};
