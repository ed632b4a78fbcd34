// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_display.h"

#include <stdio.h>

#include "overlay_drivers/radeon/radeon_mmio.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "overlay_drivers/radeon/radeon_log.h"

namespace radeon_vid {

// Describes the desktop mode and the attached monitors by decoding register fields. Depth, double
// scan and interlace come from CRTC_GEN_CNTL, while the size queries pick one of two CRTCs by
// dev->rinfo, which must therefore be filled before a size is asked for. radeon_get_moninfo fills
// the monitor types of the record it is given, and relies on the caller having set hasCRTC2 in it.
uint32_t radeon_pixel_width_code(radeon_device *dev)
{
    return field_get(CRTC_GEN_CNTL_PIX_WIDTH, read_reg(dev, CRTC_GEN_CNTL));
}

uint32_t radeon_vid_get_dbpp(radeon_device *dev)
{
    return radeon_bpp_of_code(radeon_pixel_width_code(dev));
}

uint32_t radeon_bpp_of_code(uint32_t pixel_width_code)
{
    switch (pixel_width_code) {
    case CRTC_PIX_WIDTH_8BPP:
        return 8;
    case CRTC_PIX_WIDTH_15BPP:
        return 15;
    case CRTC_PIX_WIDTH_16BPP:
        return 16;
    case CRTC_PIX_WIDTH_24BPP:
        return 24;
    // Every code not listed above counts as 32, so the result is never zero.
    default:
        return 32;
    }
}

int radeon_is_dbl_scan(radeon_device *dev)
{
    return (int)(read_reg(dev, CRTC_GEN_CNTL) & field_mask(CRTC_GEN_CNTL_DBL_SCAN));
}

int radeon_is_interlace(radeon_device *dev)
{
    // The bit is masked but not shifted down, so callers should test for nonzero rather than
    // compare with 1.
    return (int)(read_reg(dev, CRTC_GEN_CNTL) & field_mask(CRTC_GEN_CNTL_INTERLACE));
}

/* A TV on the DVI port of a two-CRTC chip is driven by the second CRTC. */
static bool tv_on_second_crtc(radeon_device *dev)
{
    return dev->rinfo.hasCRTC2 &&
           (dev->rinfo.dviDispType == MON_CTV || dev->rinfo.dviDispType == MON_STV);
}

uint32_t radeon_get_xres(radeon_device *dev)
{
    uint32_t h_total_disp = read_reg(dev, tv_on_second_crtc(dev) ? CRTC2_H_TOTAL_DISP : CRTC_H_TOTAL_DISP);
    // The field holds the width in units of 8 pixels, less one: 127 means 128 x 8 = 1024.
    return (field_get(CRTC_H_TOTAL_DISP_H_DISP, h_total_disp) + 1) * 8;
}

uint32_t radeon_get_yres(radeon_device *dev)
{
    uint32_t v_total_disp = read_reg(dev, tv_on_second_crtc(dev) ? CRTC2_V_TOTAL_DISP : CRTC_V_TOTAL_DISP);
    // The field holds the line count less one, with no further unit: 767 means 768.
    return field_get(CRTC_V_TOTAL_DISP_V_DISP, v_total_disp) + 1;
}

/* The first bit of the list set in scratch gives the port's monitor. */
typedef struct monitor_bit_s {
    reg_field bit;
    int32_t type;
} monitor_bit_s;

// The order is the priority: with both the DFP and the CRT bit set, the DVI port is reported as
// DFP.
static const monitor_bit_s dvi_monitors[] = {
    {BIOS_4_SCRATCH_DVI_DFP, MON_DFP}, {BIOS_4_SCRATCH_DVI_LCD, MON_LCD},
    {BIOS_4_SCRATCH_DVI_CRT, MON_CRT}, {BIOS_4_SCRATCH_DVI_CTV, MON_CTV},
    {BIOS_4_SCRATCH_DVI_STV, MON_STV},
};

// Here CRT is tested first, so the same pair of bits on this port gives CRT.
static const monitor_bit_s crt_monitors[] = {
    {BIOS_4_SCRATCH_CRT_CRT, MON_CRT}, {BIOS_4_SCRATCH_CRT_DFP, MON_DFP},
    {BIOS_4_SCRATCH_CRT_LCD, MON_LCD}, {BIOS_4_SCRATCH_CRT_CTV, MON_CTV},
    {BIOS_4_SCRATCH_CRT_STV, MON_STV},
};

/* Leaves *type alone when no bit of the list is set. */
static void pick_monitor(const monitor_bit_s *list, unsigned count, uint32_t scratch, int32_t *type)
{
    for (unsigned i = 0; i < count; i++) {
        if (field_get(list[i].bit, scratch)) {
            *type = list[i].type;
            return;
        }
    }
}

void radeon_get_moninfo(radeon_device *dev, radeon_info_s *info)
{
    uint32_t scratch = read_reg(dev, BIOS_4_SCRATCH);
    uint32_t diag = read_reg(dev, MONITOR_DIAG_0288);
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_RADEON, "%x, %x, has crtc2: %i\n", scratch, diag, info->hasCRTC2);
    fflush(stdout);

    if (info->hasCRTC2) {
        // A port with no bit set keeps the type already in info, so the caller has to start it at
        // a sensible value.
        pick_monitor(dvi_monitors, sizeof dvi_monitors / sizeof dvi_monitors[0], scratch,
                     &info->dviDispType);
        pick_monitor(crt_monitors, sizeof crt_monitors / sizeof crt_monitors[0], scratch,
                     &info->crtDispType);
    } else {
        // Without a second CRTC the scratch bits are only logged: the DVI port counts as empty,
        // and the panel bit of FP_GEN_CNTL decides between DFP and CRT.
        info->dviDispType = MON_NONE;
        info->crtDispType =
            field_get(FP_GEN_CNTL_PANEL_ON_CRT, read_reg(dev, FP_GEN_CNTL)) ? MON_DFP : MON_CRT;
    }
}

const char *GET_MON_NAME(int type)
{
    // Indexed by the MON_ values, so the order must follow that enum.
    static const char *const names[] = {"no", "CRT", "LCD", "DFP", "CTV", "STV"};
    // The size is cast to int so that the comparison stays signed.
    if (type < 0 || type >= (int)(sizeof names / sizeof names[0]))
        return "Unknown";
    return names[type];
}

} // namespace radeon_vid
