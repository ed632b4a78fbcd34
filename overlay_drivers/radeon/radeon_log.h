/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The Radeon driver's lines reach a log handler as from "radeon". */
#ifndef OVERLAY_DRIVERS_RADEON_LOG_H
#define OVERLAY_DRIVERS_RADEON_LOG_H

#include "log/log.h"

#define LOG_SOURCE_RADEON "radeon"

#endif /* OVERLAY_DRIVERS_RADEON_LOG_H */
