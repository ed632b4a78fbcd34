/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The lines of the loader and the registry of drivers reach a log handler
 * as from "sorvalib". */
#ifndef SORVA_LOADER_LOG_H
#define SORVA_LOADER_LOG_H

#include "log/log.h"

#define LOG_SOURCE_LOADER "sorvalib"

#endif /* SORVA_LOADER_LOG_H */
