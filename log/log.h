/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The library's one output path.  Every line the library prints goes through
 * sorva_log, which hands it, formatted, to the handler the client installed
 * (svlSetLogHandler) when its level passes (svlSetLogLevel, or SORVA_LOG until
 * the client sets one); the default handler writes it to standard error
 * unchanged.  Each caller names itself as the line's source, the name a
 * handler receives.
 */
#ifndef SORVA_LOG_LOG_H
#define SORVA_LOG_LOG_H

#include <sorva/sorva.h>

/* Formats one message as printf does and passes it on, unless its level lies
 * above the level set. */
void sorva_log(int level, const char *source, const char *format, ...) __attribute__((format(printf, 3, 4)));

#endif /* SORVA_LOG_LOG_H */
