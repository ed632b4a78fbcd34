/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The NVIDIA RIVA and GeForce overlay driver's operations table. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NVIDIA_DRV_H
#define OVERLAY_DRIVERS_NVIDIA_NVIDIA_DRV_H

#include <sorva/types.h>

extern SVXDriver nvidia_drv;

#endif /* OVERLAY_DRIVERS_NVIDIA_NVIDIA_DRV_H */
