/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The registry of built-in overlay drivers, for the loader. */
#ifndef SORVA_REGISTRY_H
#define SORVA_REGISTRY_H

#include <sorva/types.h>

/* First table of the list, linked through next; NULL at program start. */
extern SVXDriver *first_driver;

void sorva_register_driver(SVXDriver *drv);
void sorva_register_all_drivers(void);
int sorva_probe_driver(SVXContext *ctx, SVXDriver *drv, unsigned cap, int verbose);
void sorva_list_drivers(void);
/* 1 when a driver was chosen into ctx->drv; else 0 with errno ENOENT (no
 * table of that name, or "help") or ENODEV (no chosen card qualified). */
int sorva_find_driver(SVXContext *ctx, const char *name, unsigned cap, int verbose);

#endif /* SORVA_REGISTRY_H */
