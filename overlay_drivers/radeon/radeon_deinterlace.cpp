// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_deinterlace.h"

#include "overlay_drivers/radeon/radeon_mmio.h"
#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_engine.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

// Maps a client's interlace request to an on/off state and a field pattern, and loads them into
// the overlay. The set call derives its choice from the request and the pattern in dev->besr,
// stores the result there, then updates the registers between taking and releasing the
// register-load lock. The get call answers from dev->besr without reading the card.
radeon_deinterlace_choice_s radeon_deinterlace_choice(const sorva_deinterlace_s *info,
                                                      uint32_t current_pattern)
{
    radeon_deinterlace_choice_s choice;
    choice.deinterlace_on = 1;
    switch ((uint32_t)info->flags) {
    case CFG_INTERLACED:
    case CFG_EVEN_ODD_INTERLACING:
        choice.deinterlace_pattern = RADEON_DEINTERLACE_EVEN_ODD;
        break;
    case CFG_ODD_EVEN_INTERLACING:
        choice.deinterlace_pattern = RADEON_DEINTERLACE_ODD_EVEN;
        break;
    case CFG_UNIQUE_INTERLACING:
        // The client's word is used unchanged. Since the get call reports an active pattern under
        // this same flag, passing its answer back restores that pattern.
        choice.deinterlace_pattern = info->deinterlace_pattern;
        break;
    default:
        choice.deinterlace_on = 0;
        choice.deinterlace_pattern = current_pattern;
        break;
    }
    return choice;
}

int radeon_playback_set_deint(radeon_device *dev, sorva_deinterlace_s *info)
{
    bes_registers_s *besr = &dev->besr;
    const radeon_deinterlace_choice_s choice = radeon_deinterlace_choice(info, besr->deinterlace_pattern);
    besr->deinterlace_on = choice.deinterlace_on;
    besr->deinterlace_pattern = choice.deinterlace_pattern;

    radeon_take_reg_load_lock(dev);

    _radeon_fifo_wait(dev, 15);
    // Read and written back under the lock so that only the deinterlace bit of this register
    // changes.
    const uint32_t scale_cntl = read_reg(dev, OV0_SCALE_CNTL);
    if (besr->deinterlace_on) {
        write_reg(dev, OV0_SCALE_CNTL, scale_cntl | field_mask(OV0_SCALE_CNTL_DEINTERLACE));
        write_reg(dev, OV0_DEINTERLACE_PATTERN, besr->deinterlace_pattern);
    } else {
        write_reg(dev, OV0_SCALE_CNTL, scale_cntl & ~field_mask(OV0_SCALE_CNTL_DEINTERLACE));
    }
    radeon_release_reg_load_lock(dev);
    return radeon_engine_result(dev);
}

int radeon_playback_get_deint(radeon_device *dev, sorva_deinterlace_s *info)
{
    if (dev->besr.deinterlace_on == 0) {
        // deinterlace_pattern in the caller's struct is left as it was when deinterlacing is off.
        info->flags = CFG_NON_INTERLACED;
    } else {
        info->flags = CFG_UNIQUE_INTERLACING;
        info->deinterlace_pattern = dev->besr.deinterlace_pattern;
    }
    return 0;
}

} // namespace radeon_vid
