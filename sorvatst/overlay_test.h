/* The overlay test program's run, callable from any client program. */
#ifndef SORVATST_OVERLAY_TEST_H
#define SORVATST_OVERLAY_TEST_H

#include <stdint.h>

/* srcLen rounded up to a multiple of align; align 0 asks for no alignment. */
uint32_t calcScanLength(uint32_t srcLen, uint32_t align);

/* Opens the first usable driver, shows one YUY2 frame until a key is
 * pressed and closes again.  The exit status: 0 after a complete run, 1. */
int overlay_test_run(void);

#endif /* SORVATST_OVERLAY_TEST_H */
