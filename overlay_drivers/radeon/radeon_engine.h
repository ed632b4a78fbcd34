/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The command FIFO and the 2D engine: bounded waits for room in the FIFO
 * and for the engine to go idle, the engine reset and re-initialisation
 * they fall back on, the vertical-sync wait and PLL register access.
 *
 * Every wait is a poll of at most RADEON_POLL_LIMIT register reads.  A FIFO
 * or idle wait that runs out resets and re-initialises the engine and polls
 * again.  A wait inside a recovery never starts another one, the
 * re-initialisation stops at the first of its waits that gives up (writing
 * into a FIFO without room stalls the bus), and a wait gives up after
 * RADEON_MAX_RECOVERIES recoveries: no call hangs on a dead card.
 *
 * What the card did not do is remembered: once a wait for the engine, a
 * cache flush, a vertical sync or the register-load lock has run out, the
 * next waits for the same thing read once and give up at once, until the
 * card answers one of those reads (init starts afresh).  The first wait
 * that runs out logs a warning; the others are silent, so a session on a
 * dead card stays short and says once what went wrong.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_ENGINE_H
#define OVERLAY_DRIVERS_RADEON_RADEON_ENGINE_H

#include <stdint.h>

namespace radeon_vid {

struct radeon_device;

/* Register reads of one poll. */
#define RADEON_POLL_LIMIT 2000000u
/* Engine recoveries one FIFO or idle wait may make before it gives up. */
#define RADEON_MAX_RECOVERIES 1u

/* Returns once at least entries (1 to 64) command-FIFO entries are free, or
 * after it gave up; 0 when the room was there, ETIMEDOUT otherwise. */
int _radeon_fifo_wait(radeon_device *dev, uint32_t entries);

/* The result of an operation whose register writes waited on the engine:
 * ETIMEDOUT while the engine is taken as hung (the writes may not have
 * reached the card), else 0.  A stuck cache flush, a missing vertical sync
 * and a refused lock do not count: the registers arrive all the same. */
int radeon_engine_result(radeon_device *dev);

/* Returns once the engine is idle (after a FIFO wait for 64 entries) and its
 * destination cache has been flushed; 0 when the engine went idle,
 * ETIMEDOUT when the FIFO or the idle wait gave up (then without a flush).
 * A cache flush that does not finish is logged, not returned. */
int _radeon_engine_idle(radeon_device *dev);

/* The recovery pair: reset the engine with its memory clock held on, then
 * set up its drawing defaults again for the current desktop.  The
 * re-initialisation returns 0, or ETIMEDOUT when one of its waits gave up
 * and it stopped there. */
void radeon_engine_reset(radeon_device *dev);
int radeon_engine_restore(radeon_device *dev);

/* Clears the vertical-sync flag and polls until the card sets it again;
 * 0 at a sync, ETIMEDOUT when none came within the poll. */
int radeon_wait_vsync(radeon_device *dev);

/* Polls OV0_REG_LOAD_CNTL until the register-load lock reads granted;
 * 0 when granted, ETIMEDOUT when the card never granted it. */
int radeon_wait_reg_load_lock(radeon_device *dev);

/* The register-load lock around a group of overlay register writes: asks
 * for it, waits for the engine to go idle and for the card to grant it.
 * 0 when granted.  When the card does not grant it (QEMU's card never
 * does) the request is withdrawn and ETIMEDOUT returned: the caller writes
 * its registers all the same, a deliberate unlocked load that the card
 * takes register by register as it takes the overlay stop's, and the
 * operation succeeds (the client is not held for a lock it cannot get).
 * The first refusal is logged as a warning. */
int radeon_take_reg_load_lock(radeon_device *dev);
/* Lets the card take the values written under the lock. */
void radeon_release_reg_load_lock(radeon_device *dev);

/* PLL registers through CLOCK_CNTL_INDEX and CLOCK_CNTL_DATA: the index
 * byte store and the data access, nothing in between. */
uint32_t radeon_pll_read(radeon_device *dev, uint8_t index);
void radeon_pll_write(radeon_device *dev, uint8_t index, uint32_t value);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_ENGINE_H */
