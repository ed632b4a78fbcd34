/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The ATI Radeon overlay driver's operations table. */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_DRV_H
#define OVERLAY_DRIVERS_RADEON_RADEON_DRV_H

#include <sorva/types.h>

extern SVXDriver radeon_drv;

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_DRV_H */
