/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The drivers built into the library, in registration and probing order. */
#ifndef SORVA_BUILTIN_DRIVERS_H
#define SORVA_BUILTIN_DRIVERS_H

#include <sorva/types.h>

/* NULL-terminated. */
extern SVXDriver *const builtin_drivers[];

#endif /* SORVA_BUILTIN_DRIVERS_H */
