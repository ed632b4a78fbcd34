/*
 * The library's one output path.  Every line the loader, the registry, the
 * drivers and the host layer print goes through sorva_log, which hands it,
 * formatted, to the handler the client installed (svlSetLogHandler) when its
 * level passes (svlSetLogLevel, or SORVA_LOG until the client sets one); the
 * default handler writes it to standard error unchanged.
 */
#ifndef SORVA_HWACCESS_LOG_H
#define SORVA_HWACCESS_LOG_H

#include <sorva/sorva.h>

/* Sources, as a handler receives them. */
#define LOG_SOURCE_LOADER "sorvalib"
#define LOG_SOURCE_HOST "host"
#define LOG_SOURCE_RADEON "radeon"
#define LOG_SOURCE_NVIDIA "nvidia"

/* Formats one message as printf does and passes it on, unless its level lies
 * above the level set. */
void sorva_log(int level, const char *source, const char *format, ...) __attribute__((format(printf, 3, 4)));

#endif /* SORVA_HWACCESS_LOG_H */
