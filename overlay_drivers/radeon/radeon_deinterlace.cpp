#include "overlay_drivers/radeon/radeon_deinterlace.h"

#include <string.h>

#include "hwaccess/mmio.h"
#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_engine.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

/* A client may leave any 32-bit value in an enumeration field of its
 * record; such a field is read as the plain word it is. */
static uint32_t client_word(const void *field)
{
    uint32_t word;
    memcpy(&word, field, sizeof word);
    return word;
}

radeon_deinterlace_choice_s radeon_deinterlace_choice(const sorva_deinterlace_s *info,
                                                      uint32_t current_pattern)
{
    radeon_deinterlace_choice_s choice;
    choice.deinterlace_on = 1;
    switch (client_word(&info->flags)) {
    case CFG_INTERLACED:
    case CFG_EVEN_ODD_INTERLACING:
        choice.deinterlace_pattern = RADEON_DEINTERLACE_EVEN_ODD;
        break;
    case CFG_ODD_EVEN_INTERLACING:
        choice.deinterlace_pattern = RADEON_DEINTERLACE_ODD_EVEN;
        break;
    case CFG_UNIQUE_INTERLACING:
        choice.deinterlace_pattern = info->deinterlace_pattern;
        break;
    default:
        choice.deinterlace_on = 0;
        choice.deinterlace_pattern = current_pattern;
        break;
    }
    return choice;
}

int radeon_playback_set_deint(sorva_deinterlace_s *info)
{
    bes_registers_s *besr = &radeon.besr;
    const radeon_deinterlace_choice_s choice = radeon_deinterlace_choice(info, besr->deinterlace_pattern);
    besr->deinterlace_on = choice.deinterlace_on;
    besr->deinterlace_pattern = choice.deinterlace_pattern;

    volatile uint8_t *mmio = radeon.radeon_mmio_base;
    mmio_write32(mmio, OV0_REG_LOAD_CNTL, field_put(OV0_REG_LOAD_CNTL_LOCK, 1));
    _radeon_engine_idle();
    /* The lock poll is bounded: a card that never grants the lock does not
     * hold the client, the scaler is programmed anyway and the release
     * still latches it. */
    radeon_wait_reg_load_lock();

    _radeon_fifo_wait(15);
    const uint32_t scale_cntl = mmio_read32(mmio, OV0_SCALE_CNTL);
    if (besr->deinterlace_on) {
        mmio_write32(mmio, OV0_SCALE_CNTL, scale_cntl | field_mask(OV0_SCALE_CNTL_DEINTERLACE));
        mmio_write32(mmio, OV0_DEINTERLACE_PATTERN, besr->deinterlace_pattern);
    } else {
        mmio_write32(mmio, OV0_SCALE_CNTL, scale_cntl & ~field_mask(OV0_SCALE_CNTL_DEINTERLACE));
    }
    mmio_write32(mmio, OV0_REG_LOAD_CNTL, 0);
    return 0;
}

int radeon_playback_get_deint(sorva_deinterlace_s *info)
{
    if (radeon.besr.deinterlace_on == 0) {
        info->flags = CFG_NON_INTERLACED;
    } else {
        info->flags = CFG_UNIQUE_INTERLACING;
        info->deinterlace_pattern = radeon.besr.deinterlace_pattern;
    }
    return 0;
}

} // namespace radeon_vid
