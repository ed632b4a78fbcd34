// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_inputs.h"

#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_engine.h"
#include "overlay_drivers/radeon/radeon_mmio.h"
#include "overlay_drivers/radeon/radeon_registers.h"

namespace radeon_vid {

// Gathers the card's display state into two plain records through register reads, so that the
// layout and scaler arithmetic can work on values alone.
radeon_desktop_s radeon_read_desktop(radeon_device *dev)
{
    radeon_desktop_s desktop;
    desktop.xres = radeon_get_xres(dev);
    desktop.yres = radeon_get_yres(dev);
    desktop.pixel_width_code = radeon_pixel_width_code(dev);
    desktop.bpp = radeon_bpp_of_code(desktop.pixel_width_code);
    return desktop;
}

scaler_screen_s radeon_read_screen(radeon_device *dev)
{
    scaler_screen_s screen;
    screen.double_scan = radeon_is_dbl_scan(dev);
    screen.dest_bpp = radeon_vid_get_dbpp(dev);
    screen.interlace = radeon_is_interlace(dev);
    /* Integrated chips need the overlay clock switched on first. */
    if (dev->traits.integrated) {
        uint32_t vclk = radeon_pll_read(dev, VCLK_ECP_CNTL);
        // Changes one field of the value just read and keeps the rest, including the clock divider
        // that scale_window later extracts.
        radeon_pll_write(dev, VCLK_ECP_CNTL, field_set(VCLK_ECP_CNTL_IGP_ECP_ON, vclk, 1));
    }
    // Read after the switch-on above, so on integrated chips the record holds the updated
    // register, not the earlier value.
    screen.vclk_ecp_cntl = radeon_pll_read(dev, VCLK_ECP_CNTL);
    screen.display_base_addr = read_reg(dev, DISPLAY_BASE_ADDR);
    return screen;
}

} // namespace radeon_vid
