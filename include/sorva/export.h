/* SPDX-License-Identifier: LGPL-2.1-or-later */
/**
 * @file export.h
 * @brief The mark of the library's public functions.
 */
#ifndef SORVA_EXPORT_H
#define SORVA_EXPORT_H

/** Marks a function the shared library exports; everything else in it stays
 * hidden. */
#if defined(__GNUC__)
#define SORVA_API __attribute__((visibility("default")))
#else
#define SORVA_API
#endif

#endif /* SORVA_EXPORT_H */
