#include "sorva/builtin_drivers.h"

#include <stddef.h>

#include "overlay_drivers/nvidia/nvidia_drv.h"

/* Adding a driver is one line here. */
SVXDriver *const builtin_drivers[] = {
    &nvidia_drv,
    NULL,
};
