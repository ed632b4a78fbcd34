// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_engine.h"

#include <errno.h>

#include "overlay_drivers/radeon/radeon_log.h"
#include "overlay_drivers/radeon/radeon_mmio.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

uint32_t radeon_pll_read(radeon_device *dev, uint8_t index)
{
    write_reg8(dev, CLOCK_CNTL_INDEX,
                (uint8_t)field_put(CLOCK_CNTL_INDEX_PLL_ADDR, index));
    return read_reg(dev, CLOCK_CNTL_DATA);
}

void radeon_pll_write(radeon_device *dev, uint8_t index, uint32_t value)
{
    write_reg8(dev, CLOCK_CNTL_INDEX,
                (uint8_t)(field_put(CLOCK_CNTL_INDEX_PLL_ADDR, index) |
                          field_put(CLOCK_CNTL_INDEX_PLL_WR_EN, 1)));
    write_reg(dev, CLOCK_CNTL_DATA, value);
}

/* Reads a poll for a condition may make: the whole limit, or once when
 * the card did not reach it the last time it was waited for (a dead card
 * then costs one read per wait, not a poll). */
static uint32_t poll_reads(int32_t gave_up_before)
{
    return gave_up_before ? 1u : RADEON_POLL_LIMIT;
}

/* A poll that found its condition: the card does it again. */
static int poll_reached(int32_t *gave_up)
{
    *gave_up = 0;
    return 0;
}

/* A poll that ran out; the first of a run logs message (a format taking
 * the reads a poll makes). */
static int poll_ran_out(int32_t *gave_up, const char *message)
{
    if (!*gave_up)
        sorva_log(SVL_LOG_WARNING, LOG_SOURCE_RADEON, message, RADEON_POLL_LIMIT);
    *gave_up = 1;
    return ETIMEDOUT;
}

/* Reads reg until its field reads want, as often as poll_reads allows;
 * notes the verdict in *gave_up. */
static int poll_register_field(radeon_device *dev, uint32_t reg, reg_field field, uint32_t want, int32_t *gave_up,
                               const char *message)
{
    const uint32_t reads = poll_reads(*gave_up);
    for (uint32_t i = 0; i < reads; i++)
        if (field_get(field, read_reg(dev, reg)) == want)
            return poll_reached(gave_up);
    return poll_ran_out(gave_up, message);
}

/* What a wait on the engine waits for: room in the FIFO, or the engine idle. */
typedef struct engine_condition_s {
    bool idle;        /* the engine idle, else FIFO room */
    uint32_t entries; /* free FIFO entries wanted */
} engine_condition_s;

/* One poll of RBBM_STATUS until the condition holds. */
static bool poll_engine_status(radeon_device *dev, engine_condition_s until)
{
    const uint32_t reads = poll_reads(dev->engine_unresponsive);
    for (uint32_t i = 0; i < reads; i++) {
        uint32_t status = read_reg(dev, RBBM_STATUS);
        if (until.idle ? !field_get(RBBM_STATUS_ACTIVE, status)
                       : field_get(RBBM_STATUS_FIFO_FREE, status) >= until.entries)
            return true;
    }
    return false;
}

/* Requests a flush of the 2D destination cache and waits for it to end;
 * a flush that does not end within the poll is left running. */
static void flush_dst_cache(radeon_device *dev)
{
    uint32_t ctlstat = read_reg(dev, RB2D_DSTCACHE_CTLSTAT);
    write_reg(dev, RB2D_DSTCACHE_CTLSTAT, ctlstat | field_mask(RB2D_DSTCACHE_CTLSTAT_FLUSH));
    (void)poll_register_field(dev, RB2D_DSTCACHE_CTLSTAT, RB2D_DSTCACHE_CTLSTAT_BUSY, 0, &dev->flush_stuck,
                              "[radeon] the 2D cache flush did not finish within %u reads: later flushes are "
                              "not waited for\n");
}

/* One reset and re-initialisation; the waits inside it start none. */
static void recover_engine(radeon_device *dev)
{
    dev->engine_recovering = 1;
    radeon_engine_reset(dev);
    radeon_engine_restore(dev);
    dev->engine_recovering = 0;
}

/* Whether a wait that ran out may recover and poll once more: not from
 * inside a recovery, not beyond the limit, and not while a recovery has
 * already failed to bring the engine back. */
static bool may_recover(radeon_device *dev, uint32_t recoveries)
{
    return !dev->engine_recovering && !dev->engine_unresponsive &&
           recoveries < RADEON_MAX_RECOVERIES;
}

/* A wait inside a recovery leaves the verdict to the wait that started it. */
static int engine_gave_up(radeon_device *dev, engine_condition_s until)
{
    if (dev->engine_recovering)
        return ETIMEDOUT;
    return poll_ran_out(&dev->engine_unresponsive,
                        until.idle ? "[radeon] the engine stayed busy for %u status reads and after a reset: "
                                     "it is taken as hung, and later waits read once\n"
                                   : "[radeon] the engine gave no FIFO room for %u status reads nor after a "
                                     "reset: it is taken as hung, and later waits read once\n");
}

/* Every wait on the engine: polls, and where a poll runs out recovers the
 * engine and polls again while may_recover allows. */
static int wait_for_engine(radeon_device *dev, engine_condition_s until)
{
    for (uint32_t recoveries = 0;; recoveries++) {
        if (poll_engine_status(dev, until))
            return poll_reached(&dev->engine_unresponsive);
        if (!may_recover(dev, recoveries))
            return engine_gave_up(dev, until);
        recover_engine(dev);
    }
}

int radeon_engine_result(radeon_device *dev)
{
    return dev->engine_unresponsive ? ETIMEDOUT : 0;
}

int _radeon_fifo_wait(radeon_device *dev, uint32_t entries)
{
    const engine_condition_s room = {false, entries};
    return wait_for_engine(dev, room);
}

int _radeon_engine_idle(radeon_device *dev)
{
    if (_radeon_fifo_wait(dev, 64) != 0)
        return ETIMEDOUT;
    const engine_condition_s idle = {true, 0};
    if (wait_for_engine(dev, idle) != 0)
        return ETIMEDOUT;
    flush_dst_cache(dev);
    return 0;
}

void radeon_engine_reset(radeon_device *dev)
{
    flush_dst_cache(dev);

    uint32_t clock_cntl_index = read_reg(dev, CLOCK_CNTL_INDEX);
    uint32_t mclk_cntl = radeon_pll_read(dev, MCLK_CNTL);
    radeon_pll_write(dev, MCLK_CNTL, mclk_cntl | field_mask(MCLK_CNTL_FORCE_ON));

    uint32_t soft_reset = read_reg(dev, RBBM_SOFT_RESET);
    write_reg(dev, RBBM_SOFT_RESET, soft_reset | field_mask(RBBM_SOFT_RESET_ENGINE));
    (void)read_reg(dev, RBBM_SOFT_RESET); /* lets the reset reach the engine */
    write_reg(dev, RBBM_SOFT_RESET, soft_reset & ~field_mask(RBBM_SOFT_RESET_ENGINE));
    (void)read_reg(dev, RBBM_SOFT_RESET);

    radeon_pll_write(dev, MCLK_CNTL, mclk_cntl);
    write_reg(dev, CLOCK_CNTL_INDEX, clock_cntl_index);
    write_reg(dev, RBBM_SOFT_RESET, soft_reset);
}

int radeon_engine_restore(radeon_device *dev)
{
    if (_radeon_fifo_wait(dev, 1) != 0)
        return ETIMEDOUT;
    uint32_t xres = radeon_get_xres(dev);
    (void)radeon_get_yres(dev); /* read like the width, not needed */
    uint32_t bpp = radeon_vid_get_dbpp(dev);

    write_reg(dev, RB2D_DSTCACHE_MODE, 0);

    /* Whole bytes per pixel: a 15 bpp desktop counts one. */
    uint32_t pitch64 = (xres * (bpp / 8) + 0x3F) / 64;
    if (_radeon_fifo_wait(dev, 1) != 0)
        return ETIMEDOUT;
    uint32_t pitch_offset = read_reg(dev, DEFAULT_PITCH_OFFSET);
    write_reg(dev, DEFAULT_PITCH_OFFSET, (pitch_offset & field_mask(DEFAULT_PITCH_OFFSET_TILE)) |
                                        field_put(DEFAULT_PITCH_OFFSET_PITCH, pitch64));

    if (_radeon_fifo_wait(dev, 1) != 0)
        return ETIMEDOUT;
    write_reg(dev, DP_DATATYPE, read_reg(dev, DP_DATATYPE) & ~field_mask(DP_DATATYPE_BIT29));

    if (_radeon_fifo_wait(dev, 1) != 0)
        return ETIMEDOUT;
    write_reg(dev, DEFAULT_SC_BOTTOM_RIGHT,
              field_put(DEFAULT_SC_RIGHT, 0x1FFF) | field_put(DEFAULT_SC_BOTTOM, 0x1FFF));

    if (_radeon_fifo_wait(dev, 1) != 0)
        return ETIMEDOUT;
    write_reg(dev, DP_GUI_MASTER_CNTL, read_reg(dev, DP_GUI_MASTER_CNTL) | DP_GUI_MASTER_CNTL_ENGINE_DEFAULTS);

    if (_radeon_fifo_wait(dev, 7) != 0)
        return ETIMEDOUT;
    write_reg(dev, DST_LINE_START, 0);
    write_reg(dev, DST_LINE_END, 0);
    write_reg(dev, DP_BRUSH_FRGD_CLR, 0xFFFFFFFF);
    write_reg(dev, DP_BRUSH_BKGD_CLR, 0);
    write_reg(dev, DP_SRC_FRGD_CLR, 0xFFFFFFFF);
    write_reg(dev, DP_SRC_BKGD_CLR, 0);
    write_reg(dev, DP_WRITE_MASK, 0xFFFFFFFF);

    return _radeon_engine_idle(dev);
}

int radeon_wait_vsync(radeon_device *dev)
{
    write_reg(dev, GEN_INT_STATUS, field_put(GEN_INT_STATUS_VSYNC, 1));
    return poll_register_field(dev, GEN_INT_STATUS, GEN_INT_STATUS_VSYNC, 1, &dev->vsync_missing,
                               "[radeon] no vertical sync came within %u reads: later waits for one read once\n");
}

int radeon_wait_reg_load_lock(radeon_device *dev)
{
    return poll_register_field(dev, OV0_REG_LOAD_CNTL, OV0_REG_LOAD_CNTL_LOCK_READBACK, 1, &dev->lock_refused,
                               "[radeon] the card did not grant the register-load lock within %u reads: "
                               "the overlay registers load without it\n");
}

int radeon_take_reg_load_lock(radeon_device *dev)
{
    write_reg(dev, OV0_REG_LOAD_CNTL, field_put(OV0_REG_LOAD_CNTL_LOCK, 1));
    _radeon_engine_idle(dev);
    const int granted = radeon_wait_reg_load_lock(dev);
    if (granted != 0)
        radeon_release_reg_load_lock(dev);
    return granted;
}

void radeon_release_reg_load_lock(radeon_device *dev)
{
    write_reg(dev, OV0_REG_LOAD_CNTL, 0);
}

} // namespace radeon_vid
