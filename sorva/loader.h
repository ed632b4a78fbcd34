/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* Loader internals shared with tests. */
#ifndef SORVA_LOADER_H
#define SORVA_LOADER_H

#include <stdint.h>

/* Packed RGB codes in the byte order "RGB"/"BGR" first become the drivers'
 * form (letters in the low bytes, depth in the top byte); others pass. */
uint32_t normalize_fourcc(uint32_t fourcc);

#endif /* SORVA_LOADER_H */
