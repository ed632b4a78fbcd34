/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The device record of the Radeon overlay driver: one card, everything the
 * driver knows of it, nothing on the heap.  Private to this folder.
 *
 * The driver's entry points (radeon_drv.cpp) hold the one record of the
 * process and pass it down; every function below them works on the record
 * it is given, so a test builds its own (radeon_device_at_start).
 *
 * The shadow record besr (radeon_shadow.h) is cleared by the probe that
 * takes a card; nothing else resets it, so each field keeps its value from
 * one configuration to the next until it is written again.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_STATE_H
#define OVERLAY_DRIVERS_RADEON_RADEON_STATE_H

#include <stdint.h>

#include <sorva/types.h>

#include "hwaccess/pci.h"
#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_init.h"
#include "overlay_drivers/radeon/radeon_shadow.h"

namespace radeon_vid {


/* The driver's state of one card, the whole of it: a refused call that
 * changes nothing leaves every byte of this record as it was.  Zero at
 * program start except def_cap and equal. */
typedef struct radeon_device {
    /* The capability record the driver reports; the probe sets device_id. */
    sorva_capability_s def_cap;
    /* The equalizer as the client set it (levels clamped), for the whole
     * process: init neither resets it nor applies it to the card. */
    sorva_video_eq_s equal;
    /* The key as the client set it, for the whole process; only ckey
     * reaches the card, vkey and key_op are kept and returned. */
    sorva_grkey_s radeon_grkey;

    /* The probe's verbose argument; greater than 0 enables extra output.
     * (Spelled without the leading underscores, which C++ reserves.) */
    int32_t verbose;
    int32_t probed;               /* 1 once a probe has taken a card */
    int32_t in_use;               /* 1 from a successful init to its destroy:
                                   * a probe then changes nothing */
    pciinfo_s pci_info;           /* the chosen card's PCI record */
    radeon_chip_traits_s traits;  /* what besr.chip_flags means, set with it */
    volatile uint8_t *radeon_mmio_base; /* mapped register window */
    uint8_t *radeon_mem_base;     /* mapped video memory */
    uint32_t radeon_ram_size;     /* video memory in bytes */
    int32_t radeon_overlay_off;   /* offset of frame buffer 0 in video memory */
    bes_registers_s besr;         /* overlay shadow record */
    double H_scale_ratio;         /* horizontal ratio of the last setup */

    /* Monitors and saved registers, filled by the initialisation */
    radeon_info_s rinfo;          /* second CRTC and the monitor on each port */
    saved_regs_s savreg;          /* key and merge registers as init found them */

    /* Engine recovery, and what the card did not do when last waited for:
     * each is 1 after a poll for it ran out, until the card does it again
     * (polls for it then read once), and 0 again at every init */
    int32_t engine_recovering;    /* 1 while a reset and re-initialisation runs */
    int32_t engine_unresponsive;  /* the engine gave no FIFO room or stayed busy */
    int32_t flush_stuck;          /* a 2D cache flush did not finish */
    int32_t vsync_missing;        /* no vertical sync came */
    int32_t lock_refused;         /* the register-load lock was not granted */
} radeon_device;

/* The record as the process starts: the capability template, the default
 * equalizer, everything else zero. */
radeon_device radeon_device_at_start(void);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_STATE_H */
