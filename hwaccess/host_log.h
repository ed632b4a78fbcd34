/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The lines of the memory mapping and the platform host services reach a
 * log handler as from "host". */
#ifndef HWACCESS_HOST_LOG_H
#define HWACCESS_HOST_LOG_H

#include "log/log.h"

#define LOG_SOURCE_HOST "host"

#endif /* HWACCESS_HOST_LOG_H */
