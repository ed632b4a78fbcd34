/*
 * Scaler setup of the Radeon overlay: the overlay stopped, the desktop
 * mode, overlay clock and desktop base read, and the scaler values of the
 * plan stored in the shadow record.  The playback start loads it under the
 * register-load lock.
 */
#include "overlay_drivers/radeon/radeon_scaler.h"

#include <errno.h>

#include "overlay_drivers/radeon/radeon_mmio.h"
#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_engine.h"
#include "overlay_drivers/radeon/radeon_registers.h"

namespace radeon_vid {

void radeon_vid_stop_video(radeon_device *dev)
{

    _radeon_engine_idle(dev);
    write_reg(dev, OV0_SCALE_CNTL, OV0_SCALE_CNTL_STOP);
    write_reg(dev, OV0_EXCLUSIVE_HORZ, 0);
    write_reg(dev, OV0_AUTO_FLIP_CNTL, 0);
    write_reg(dev, OV0_FILTER_CNTL, field_mask(OV0_FILTER_CNTL_MODES));
    write_reg(dev, OV0_KEY_CNTL, OV0_KEY_CNTL_STOPPED);
    write_reg(dev, OV0_TEST, 0);
}

int radeon_vid_init_video(radeon_device *dev, sorva_playback_s *config)
{
    const radeon_layout_s layout = radeon_plan_layout(config->fourcc, &config->src);
    return radeon_vid_setup(dev, config, &layout);
}

int radeon_vid_setup(radeon_device *dev, sorva_playback_s *config, const radeon_layout_s *layout)
{
    if (!radeon_scaler_sizes_valid(config) || dev->besr.vid_nbufs < 1 ||
        dev->besr.vid_nbufs > RADEON_MAX_BUFFERS)
        return EINVAL;

    radeon_vid_stop_video(dev);

    radeon_setup_inputs_s in;
    in.screen.double_scan = radeon_is_dbl_scan(dev);
    in.screen.dest_bpp = radeon_vid_get_dbpp(dev);
    in.screen.interlace = radeon_is_interlace(dev);
    /* Integrated chips need the overlay clock switched on first. */
    if (dev->traits.integrated) {
        uint32_t vclk = radeon_pll_read(dev, VCLK_ECP_CNTL);
        radeon_pll_write(dev, VCLK_ECP_CNTL, field_set(VCLK_ECP_CNTL_IGP_ECP_ON, vclk, 1));
    }
    in.screen.vclk_ecp_cntl = radeon_pll_read(dev, VCLK_ECP_CNTL);
    in.screen.display_base_addr = read_reg(dev, DISPLAY_BASE_ADDR);
    in.traits = dev->traits;
    in.layout = *layout;
    in.overlay_off = dev->radeon_overlay_off;

    return radeon_scaler_plan(&in, config, &dev->besr, &dev->H_scale_ratio);
}

} // namespace radeon_vid
