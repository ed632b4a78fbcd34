/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The NVIDIA driver's lines reach a log handler as from "nvidia". */
#ifndef OVERLAY_DRIVERS_NV_LOG_H
#define OVERLAY_DRIVERS_NV_LOG_H

#include "log/log.h"

#define LOG_SOURCE_NVIDIA "nvidia"

#endif /* OVERLAY_DRIVERS_NV_LOG_H */
