/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The overlay test program's run, callable from any client program. */
#ifndef SORVATST_TEST_PROGRAM_ROAD_H
#define SORVATST_TEST_PROGRAM_ROAD_H

#include <stdint.h>

#include <sorva/types.h>

/* srcLen rounded up to a multiple of align; align 0 asks for no alignment. */
uint32_t calcScanLength(uint32_t srcLen, uint32_t align);

/* Prints the frame layout a driver chose for play, and the depths of the
 * format query. */
void test_program_print_layout(const sorva_playback_s *play, const sorva_fourcc_s *format);

/* Opens the first usable driver, shows one YUY2 frame until a key is
 * pressed and closes again.  The exit status: 0 after a complete run, 1. */
int test_program_run(void);

/* The frame layout of the run under way, once the driver has made it (for a
 * caller that looks at video memory while the frame is shown); else NULL. */
const sorva_playback_s *test_program_layout(void);

#endif /* SORVATST_TEST_PROGRAM_ROAD_H */
