// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_keys.h"


#include "overlay_drivers/radeon/radeon_mmio.h"
#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_engine.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

// Turns a client's key record into register words and programs them. radeon_set_gkey stores the
// record in the device, then set_gr_key fetches the desktop depth if needed, has radeon_plan_key
// work out the words, and copies them to besr and the card. radeon_get_gkey hands back the stored
// record without asking the card.
uint32_t radeon_key_colour(uint32_t bpp, int packed_key, uint8_t red, uint8_t green, uint8_t blue)
{
    const uint32_t r = red, g = green, b = blue;
    /* Either the desktop's own packed layout, or 8:8:8 with the bits a
     * 15/16-bit pixel lacks clear. */
    const bool packed = packed_key != 0;
    switch (bpp) {
    case 15:
        return packed ? (b >> 3) | ((g & 0xF8) << 2) | ((r & 0xF8) << 7)
                      : (b & 0xF8) | ((g & 0xF8) << 8) | ((r & 0xF8) << 16);
    case 16:
        // Red 255, green 128, blue 8 give 0xFC01 packed (0xF800 + 0x400 + 1) and 0xF88008
        // otherwise.
        return packed ? (b >> 3) | ((g & 0xFC) << 3) | ((r & 0xF8) << 8)
                      : (b & 0xF8) | ((g & 0xFC) << 8) | ((r & 0xF8) << 16);
    case 24:
    case 32:
        return b | (g << 8) | (r << 16);
    default:
        return 0;
    }
}

radeon_key_plan_s radeon_plan_key(const sorva_color_key_s *ckey, uint32_t bpp, int packed_key)
{
    // These defaults are the complete answer for an op that is neither CKEY_TRUE nor CKEY_ALPHA:
    // key off, overlay opaque, success.
    radeon_key_plan_s plan;
    plan.ckey_on = 0;
    plan.graphics_key_clr = 0;
    plan.graphics_key_msk = 0;
    plan.ckey_cntl = OV0_KEY_CNTL_OFF;
    plan.merge_cntl = DISP_MERGE_CNTL_OPAQUE;
    plan.result = 0;

    const uint32_t op = (uint32_t)ckey->op;
    if (op == CKEY_TRUE) {
        /* An 8-bit desktop keeps the key control on with colour and mask
         * 0, which every pixel matches. */
        if (bpp != 8) {
            plan.ckey_on = 1;
            plan.graphics_key_clr = radeon_key_colour(bpp, packed_key, ckey->red, ckey->green, ckey->blue);
        }
        plan.graphics_key_msk = plan.graphics_key_clr;
        plan.ckey_cntl = OV0_KEY_CNTL_GRAPHICS_KEY;
    } else if (op == CKEY_ALPHA) {
        /* Only a 32-bit desktop carries the alpha the card blends with. */
        if (bpp == 32) {
            plan.ckey_on = 1;
            plan.merge_cntl = DISP_MERGE_CNTL_ALPHA;
        } else {
            // The words keep their defaults, so set_gr_key still writes a key-off, opaque state to
            // the card before it returns this 1.
            plan.result = 1;
        }
    }
    return plan;
}

int set_gr_key(radeon_device *dev)
{
    const sorva_color_key_s *ckey = &dev->radeon_grkey.ckey;
    bes_registers_s *besr = &dev->besr;

    /* The desktop depth is read only for the keys that depend on it. */
    const uint32_t op = (uint32_t)ckey->op;
    // The 0 stands in for a depth that radeon_plan_key does not look at for other ops.
    const uint32_t bpp = op == CKEY_TRUE || op == CKEY_ALPHA ? radeon_vid_get_dbpp(dev) : 0;
    const radeon_key_plan_s plan = radeon_plan_key(ckey, bpp, dev->traits.packed_key);
    besr->ckey_on = plan.ckey_on;
    besr->graphics_key_clr = plan.graphics_key_clr;
    besr->graphics_key_msk = plan.graphics_key_msk;
    besr->ckey_cntl = plan.ckey_cntl;
    besr->merge_cntl = plan.merge_cntl;

    _radeon_fifo_wait(dev, 3);
    write_reg(dev, OV0_GRAPHICS_KEY_MSK, besr->graphics_key_msk);
    write_reg(dev, OV0_GRAPHICS_KEY_CLR, besr->graphics_key_clr);
    write_reg(dev, OV0_KEY_CNTL, besr->ckey_cntl);
    write_reg(dev, DISP_MERGE_CNTL, besr->merge_cntl);
    // A refused alpha key takes precedence; the engine's result is asked for only when the plan
    // succeeded.
    return plan.result != 0 ? plan.result : radeon_engine_result(dev);
}

int radeon_get_gkey(radeon_device *dev, sorva_grkey_s *grkey)
{
    *grkey = dev->radeon_grkey;
    return 0;
}

int radeon_set_gkey(radeon_device *dev, sorva_grkey_s *grkey)
{
    // Stored before programming and not rolled back, so radeon_get_gkey returns this record even
    // when set_gr_key reports failure.
    dev->radeon_grkey = *grkey;
    return set_gr_key(dev);
}

} // namespace radeon_vid
