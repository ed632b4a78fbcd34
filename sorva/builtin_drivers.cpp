#include "sorva/builtin_drivers.h"

#include <stddef.h>

/* Adding a driver is one line here. */
SVXDriver *const builtin_drivers[] = {
    NULL,
};
