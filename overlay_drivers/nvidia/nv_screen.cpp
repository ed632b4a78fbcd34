// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/nvidia/nv_screen.h"

#include "hwaccess/mmio.h"
#include "overlay_drivers/nvidia/nv_registers.h"

namespace nvidia_vid {

static uint8_t lock_value(int32_t LockUnlock)
{
    return LockUnlock ? EXT_LOCK_VALUE : EXT_UNLOCK_VALUE;
}

void rivatv_lock_nv03(rivatv_chip *chip, int32_t LockUnlock)
{
    mmio_write8(chip->PVIO, VGA_SEQ_INDEX, SEQ_EXT_LOCK);
    mmio_write8(chip->PVIO, VGA_SEQ_DATA, lock_value(LockUnlock));
}

void rivatv_lock_nv04(rivatv_chip *chip, int32_t LockUnlock)
{
    mmio_write8(chip->PCIO, VGA_SEQ_INDEX, SEQ_EXT_LOCK);
    mmio_write8(chip->PCIO, VGA_SEQ_DATA, lock_value(LockUnlock));
    mmio_write8(chip->PCIO, VGA_CRTC_INDEX, CRTC_EXT_LOCK);
    mmio_write8(chip->PCIO, VGA_CRTC_DATA, lock_value(LockUnlock));
}

// The index port selects what the data port returns, so nothing may select another register
// between these two accesses.
static uint32_t crtc_read(const rivatv_chip *chip, uint8_t index)
{
    mmio_write8(chip->PCIO, VGA_CRTC_INDEX, index);
    return mmio_read8(chip->PCIO, VGA_CRTC_DATA);
}

void nv_getscreenproperties(rivatv_info *card)
{
    rivatv_chip *chip = &card->chip;
    chip->lock(chip, 0);

    uint32_t format = field_get(CRTC_EXT_PIXEL_FORMAT_CODE, crtc_read(chip, CRTC_EXT_PIXEL_FORMAT));
    // Code 2 covers both 15 and 16 bpp, and the PVIDEO bit tells them apart. Otherwise the shift
    // gives the depth: codes 0, 1, 2 and 3 yield 4, 8, 16 and 32.
    if (format == 2u && !(mmio_read32(chip->PVIDEO, PVIDEO_SCREEN_DEPTH) & PVIDEO_SCREEN_DEPTH_565))
        card->depth = 15;
    else
        card->depth = 4u << format;

    // The register holds the number of 8-pixel characters less one: 127 gives 128 * 8 = 1024
    // pixels.
    card->screen_x = (crtc_read(chip, CRTC_H_DISPLAY_END) + 1u) * 8u;

    uint32_t height = crtc_read(chip, CRTC_V_DISPLAY_END);
    /* One index write, then bit 8 and bit 9 of the height from two reads. */
    mmio_write8(chip->PCIO, VGA_CRTC_INDEX, CRTC_OVERFLOW);
    height |= field_get(CRTC_OVERFLOW_V_DISPLAY_END_8, mmio_read8(chip->PCIO, VGA_CRTC_DATA)) << 8;
    height |= field_get(CRTC_OVERFLOW_V_DISPLAY_END_9, mmio_read8(chip->PCIO, VGA_CRTC_DATA)) << 9;
    card->screen_y = height + 1u;

    uint32_t line_offset = crtc_read(chip, CRTC_OFFSET);
    line_offset |= field_get(CRTC_EXT_START_OFFSET_OFFSET_8, crtc_read(chip, CRTC_EXT_START_OFFSET)) << 8;
    line_offset |= field_get(CRTC_EXT_OFFSET_HI_OFFSET_11, crtc_read(chip, CRTC_EXT_OFFSET_HI)) << 11;
    card->bps = (int32_t)(line_offset * 8u * format);
}

uint32_t rivatv_overlay_pan(rivatv_info *card)
{
    rivatv_chip *chip = &card->chip;
    chip->lock(chip, 0);
    uint32_t start = crtc_read(chip, CRTC_START_ADDR_LO);
    start |= crtc_read(chip, CRTC_START_ADDR_HI) << 8;
    start |= field_get(CRTC_EXT_START_OFFSET_START_16, crtc_read(chip, CRTC_EXT_START_OFFSET)) << 16;
    start |= field_get(CRTC_EXT_START_HI_START_21, crtc_read(chip, CRTC_EXT_START_HI)) << 21;
    // The CRTC counts the start in 32-bit words, hence the shift to bytes; the 23 bits gathered
    // above cannot overflow here.
    return start << 2;
}

} // namespace nvidia_vid
