// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * Scaler setup of the Radeon overlay: the overlay stopped, the desktop
 * mode, overlay clock and desktop base read, and the scaler values of the
 * plan stored in the shadow record.  The playback start loads it under the
 * register-load lock.
 */
#include "overlay_drivers/radeon/radeon_scaler.h"

#include "overlay_drivers/radeon/radeon_mmio.h"
#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_inputs.h"
#include "overlay_drivers/radeon/radeon_engine.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_state.h"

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

void radeon_vid_init_video(radeon_device *dev, sorva_playback_s *config, const radeon_layout_s *layout)
{
    radeon_vid_stop_video(dev);

    radeon_setup_inputs_s in;
    in.screen = radeon_read_screen(dev);
    in.traits = dev->traits;
    in.layout = *layout;
    in.overlay_off = dev->radeon_overlay_off;
    radeon_scaler_plan(&in, config, &dev->besr, &dev->H_scale_ratio);
}

} // namespace radeon_vid
