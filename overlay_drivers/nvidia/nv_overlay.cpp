// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/nvidia/nv_overlay.h"

#include <stddef.h>

#include "hwaccess/mmio.h"
#include "overlay_drivers/nvidia/nv_formats.h"
#include "overlay_drivers/nvidia/nv_overlay_plan.h"
#include "overlay_drivers/nvidia/nv_registers.h"
#include "overlay_drivers/nvidia/nv_screen.h"

namespace nvidia_vid {

// Turns the card state and a computed overlay plan into register writes for one of two register
// layouts. A start refreshes the screen properties, has the window planned, and then either
// programs the engine through the class record in chip->overlay or stops it. The class records at
// the end of the static functions bind each layout's scale, fit, program, colour and stop
// functions, so the public functions hold no per-architecture branches. With no class set, the
// public functions write no registers.
static void program_colour_nv10_class(rivatv_chip *chip, const nv_eq_state_s *eq)
{
    mmio_write32(chip->PVIDEO, PVIDEO_LUMINANCE0, eq->lum);
    mmio_write32(chip->PVIDEO, PVIDEO_CHROMINANCE0, eq->chrom);
}

// PVIDEO_BUFFER is written last, once every register that describes buffer 0 holds its new value.
static void program_nv10_class(rivatv_chip *chip, const rivatv_info *card, const nv_eq_state_s *eq,
                               const nv_overlay_plan_s *plan)
{
    volatile uint32_t *pvideo = chip->PVIDEO;

    mmio_write32(pvideo, PVIDEO_BASE0, plan->start);
    mmio_write32(pvideo, PVIDEO_LIMIT0, plan->limit);
    // The formats in nv_formats are packed, so there is no separate chroma area: the second plane
    // gets the same range as the first.
    if (chip->overlay->second_plane) {
        mmio_write32(pvideo, PVIDEO_UV_BASE0, plan->start);
        mmio_write32(pvideo, PVIDEO_UV_LIMIT0, plan->limit);
    }
    program_colour_nv10_class(chip, eq);
    mmio_write32(pvideo, PVIDEO_REG_920, 0);
    mmio_write32(pvideo, PVIDEO_SIZE_IN0,
                 field_put(PVIDEO_SIZE_IN0_HEIGHT, plan->in_height) | field_put(PVIDEO_SIZE_IN0_WIDTH, plan->in_width));
    mmio_write32(pvideo, PVIDEO_REG_930, 0);
    // The steps come from the full source and window sizes, not the clipped ones, so a window
    // partly off the screen keeps its magnification. A 720 pixel source in a 1440 pixel window
    // steps half a source pixel per window pixel.
    mmio_write32(pvideo, PVIDEO_DS_DX0, plan->h_scale);
    mmio_write32(pvideo, PVIDEO_DT_DY0, plan->v_scale);
    mmio_write32(pvideo, PVIDEO_POINT_OUT0,
                 field_put(PVIDEO_POINT_OUT0_Y, plan->y) | field_put(PVIDEO_POINT_OUT0_X, plan->x));
    mmio_write32(pvideo, PVIDEO_SIZE_OUT0,
                 field_put(PVIDEO_SIZE_OUT0_HEIGHT, plan->lheight) | field_put(PVIDEO_SIZE_OUT0_WIDTH, plan->lwidth));

    uint32_t format = field_put(PVIDEO_FORMAT0_PITCH, card->pitch);
    if (card->use_colorkey)
        format |= PVIDEO_FORMAT0_COLORKEY;
    // A format without a row adds no bits, which gives the same word as UYVY.
    const nv_format_s *surface = nv_format_find(card->format);
    if (surface)
        format |= surface->nv10_format;
    mmio_write32(pvideo, PVIDEO_FORMAT0, format);

    // Clears the bit that stop_nv10_class sets here; without this a start after a stop would leave
    // it set.
    mmio_write32(pvideo, PVIDEO_STOP, 0);
    mmio_write32(pvideo, PVIDEO_BUFFER, PVIDEO_BUFFER_USE_0);
}

// Puts back the key word saved at init, then changes only the active bit in each register, keeping
// the other bits as read.
static void stop_nv10_class(rivatv_chip *chip, uint32_t saved_key)
{
    volatile uint32_t *pvideo = chip->PVIDEO;
    mmio_write32(pvideo, PVIDEO_COLOR_KEY, saved_key);
    mmio_write32(pvideo, PVIDEO_STOP, mmio_read32(pvideo, PVIDEO_STOP) | PVIDEO_BUFFER_ACTIVE);
    mmio_write32(pvideo, PVIDEO_BUFFER, mmio_read32(pvideo, PVIDEO_BUFFER) & ~PVIDEO_BUFFER_ACTIVE);
}

// This class takes the equalizer as three colour offsets where the NV10 class takes lum and chrom;
// nv_eq_state_s carries both forms.
static void program_colour_nv04_class(rivatv_chip *chip, const nv_eq_state_s *eq)
{
    mmio_write32(chip->PVIDEO, PVIDEO_NV04_RED_OFFSET, eq->red_off);
    mmio_write32(chip->PVIDEO, PVIDEO_NV04_GREEN_OFFSET, eq->green_off);
    mmio_write32(chip->PVIDEO, PVIDEO_NV04_BLUE_OFFSET, eq->blue_off);
}

static void program_nv04_class(rivatv_chip *chip, const rivatv_info *card, const nv_eq_state_s *eq,
                               const nv_overlay_plan_s *plan)
{
    volatile uint32_t *pvideo = chip->PVIDEO;

    mmio_write32(pvideo, PVIDEO_NV04_REG_224, 0);
    mmio_write32(pvideo, PVIDEO_NV04_BUFFER, 0);
    mmio_write32(pvideo, PVIDEO_NV04_REG_22C, 0);
    // Both buffers get the same start and pitch, so either one shows the requested frame after the
    // toggle at the end.
    mmio_write32(pvideo, PVIDEO_NV04_BUF0_START, plan->start);
    mmio_write32(pvideo, PVIDEO_NV04_BUF1_START, plan->start);
    mmio_write32(pvideo, PVIDEO_NV04_BUF0_PITCH, card->pitch);
    mmio_write32(pvideo, PVIDEO_NV04_BUF1_PITCH, card->pitch);
    mmio_write32(pvideo, PVIDEO_NV04_WINDOW_POS,
                 field_put(PVIDEO_NV04_WINDOW_POS_Y, plan->y) | field_put(PVIDEO_NV04_WINDOW_POS_X, plan->x));
    mmio_write32(pvideo, PVIDEO_NV04_WINDOW_SIZE,
                 field_put(PVIDEO_NV04_WINDOW_SIZE_HEIGHT, plan->lheight) |
                     field_put(PVIDEO_NV04_WINDOW_SIZE_WIDTH, plan->lwidth));
    // Both steps share one register; nv_scale_nv04 has already refused ratios too large for their
    // fields.
    mmio_write32(pvideo, PVIDEO_NV04_SCALE,
                 field_put(PVIDEO_NV04_SCALE_Y, plan->v_scale) | field_put(PVIDEO_NV04_SCALE_X, plan->h_scale));

    program_colour_nv04_class(chip, eq);
    mmio_write32(pvideo, PVIDEO_NV04_REG_28C, 0);

    mmio_write32(pvideo, PVIDEO_NV04_REG_204, 1);
    mmio_write32(pvideo, PVIDEO_NV04_REG_208, 0x111);
    mmio_write32(pvideo, PVIDEO_NV04_REG_23C, 3);
    mmio_write32(pvideo, PVIDEO_NV04_REG_238, 0x38);
    mmio_write32(pvideo, PVIDEO_NV04_REG_21C, 0);
    mmio_write32(pvideo, PVIDEO_NV04_REG_220, 0);

    uint32_t control = PVIDEO_NV04_CONTROL_ON;
    const nv_format_s *surface = nv_format_find(card->format);
    if (surface)
        control |= surface->nv04_control;
    if (card->use_colorkey)
        control |= PVIDEO_NV04_CONTROL_COLORKEY;
    mmio_write32(pvideo, PVIDEO_NV04_CONTROL, control);

    // The toggle works on the word read back, so bits outside PVIDEO_NV04_BUFFER_TOGGLE return as
    // the register reported them.
    uint32_t buffer = mmio_read32(pvideo, PVIDEO_NV04_BUFFER);
    mmio_write32(pvideo, PVIDEO_NV04_BUFFER, buffer ^ PVIDEO_NV04_BUFFER_TOGGLE);
}

static void stop_nv04_class(rivatv_chip *chip, uint32_t saved_key)
{
    volatile uint32_t *pvideo = chip->PVIDEO;
    mmio_write32(pvideo, PVIDEO_NV04_COLOR_KEY, saved_key);
    // Drops only the on bit; format and colour key bits stay until the next start rewrites the
    // whole word.
    mmio_write32(pvideo, PVIDEO_NV04_CONTROL, mmio_read32(pvideo, PVIDEO_NV04_CONTROL) & ~PVIDEO_NV04_CONTROL_ON);
    mmio_write32(pvideo, PVIDEO_NV04_REG_224, 0);
    mmio_write32(pvideo, PVIDEO_NV04_BUFFER, 0);
    mmio_write32(pvideo, PVIDEO_NV04_REG_22C, 0);
}

// Non-zero when both sides fit the size fields that program_nv04_class fills.
static int nv04_window_fits(uint32_t width, uint32_t height)
{
    return field_fits(PVIDEO_NV04_WINDOW_SIZE_WIDTH, width) && field_fits(PVIDEO_NV04_WINDOW_SIZE_HEIGHT, height);
}

static int nv10_window_fits(uint32_t width, uint32_t height)
{
    return field_fits(PVIDEO_SIZE_OUT0_WIDTH, width) && field_fits(PVIDEO_SIZE_OUT0_HEIGHT, height);
}

/* The NV04-class scale divides by the window side less one. */
const nv_overlay_class_s nv_class_nv04 = {
    NV_PVIDEO_NV04_OFFSET, PVIDEO_NV04_COLOR_KEY, 2, 0, nv_scale_nv04, nv04_window_fits, nv_fit_window_nv04,
    program_nv04_class, program_colour_nv04_class, stop_nv04_class,
};

// nv_scale_nv10 divides by the whole window side, so a side of 1 is enough here. The NULL makes
// nv_plan_overlay skip the window fitting step.
const nv_overlay_class_s nv_class_nv10 = {
    NV_PVIDEO_NV10_OFFSET, PVIDEO_COLOR_KEY, 1, 0, nv_scale_nv10, nv10_window_fits, NULL, program_nv10_class,
    program_colour_nv10_class, stop_nv10_class,
};

// Differs from nv_class_nv10 only in the second plane flag, which adds the UV base and limit
// writes.
const nv_overlay_class_s nv_class_nv20 = {
    NV_PVIDEO_NV10_OFFSET, PVIDEO_COLOR_KEY, 1, 1, nv_scale_nv10, nv10_window_fits, NULL, program_nv10_class,
    program_colour_nv10_class, stop_nv10_class,
};

void rivatv_overlay_start(rivatv_info *card, const nv_eq_state_s *eq, int32_t bufno)
{
    // Must come first: the plan clips against the screen size and the key word depends on the
    // depth.
    nv_getscreenproperties(card);
    uint32_t pan = rivatv_overlay_pan(card);

    nv_overlay_plan_s plan;
    nv_plan_overlay(card, pan, bufno, &plan);
    // Also zero when the scale function refuses the ratio, so an unprogrammable window stops the
    // overlay too.
    if (!plan.visible) {
        rivatv_overlay_stop(card);
        return;
    }

    rivatv_chip *chip = &card->chip;
    if (chip->overlay)
        chip->overlay->program(chip, card, eq, &plan);
    // A stop leaves the saved key in the register, so each visible start has to write the player's
    // key again.
    rivatv_overlay_colorkey(card, card->sorvacolorkey);
}

void rivatv_overlay_colour(rivatv_info *card, const nv_eq_state_s *eq)
{
    rivatv_chip *chip = &card->chip;
    if (chip->overlay)
        chip->overlay->program_colour(chip, eq);
}

// card->colorkey is the raw register word read by rivatv_enable_PMEDIA and goes back unconverted,
// unlike sorvacolorkey, which passes through nv_colorkey_word.
void rivatv_overlay_stop(rivatv_info *card)
{
    rivatv_chip *chip = &card->chip;
    if (chip->overlay)
        chip->overlay->stop(chip, card->colorkey);
}

uint32_t nv_colorkey_word(uint32_t depth, uint32_t chromakey)
{
    uint32_t r = (chromakey >> 16) & 0xFFu;
    uint32_t g = (chromakey >> 8) & 0xFFu;
    uint32_t b = chromakey & 0xFFu;

    switch (depth) {
    case 15:
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | COLOR_KEY_16BPP_ENABLE;
    case 16:
        // Keeps the top 5, 6 and 5 bits of the channels: 0xFF8040 gives 0xF800 | 0x0400 | 0x0008 =
        // 0xFC08, before the enable bit. At depth 15 the same key gives 0x7E08.
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3) | COLOR_KEY_16BPP_ENABLE;
    case 32:
        return chromakey | COLOR_KEY_32BPP_ENABLE;
    default:
        /* Palette modes cannot key the overlay. */
        return 0;
    }
}

// Relies on card->depth being current; rivatv_overlay_start refreshes it before calling.
void rivatv_overlay_colorkey(rivatv_info *card, uint32_t chromakey)
{
    rivatv_chip *chip = &card->chip;
    if (chip->overlay)
        mmio_write32(chip->PVIDEO, chip->overlay->colorkey_reg, nv_colorkey_word(card->depth, chromakey));
}

} // namespace nvidia_vid
