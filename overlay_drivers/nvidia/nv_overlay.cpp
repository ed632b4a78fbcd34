#include "overlay_drivers/nvidia/nv_overlay.h"

#include "hwaccess/mmio.h"
#include "overlay_drivers/nvidia/nv_registers.h"
#include "overlay_drivers/nvidia/nv_screen.h"
#include "overlay_drivers/nvidia/nv_state.h"

namespace nvidia_vid {

/* Where the shown frame starts and where the window lies on the screen,
 * after panning and clipping at the left and top edges. */
typedef struct overlay_placement {
    uint32_t start;
    int32_t x, y;
    int64_t lwidth, lheight;
} overlay_placement;

static void place_overlay(rivatv_info *card, int32_t bufno, overlay_placement *p)
{
    p->x = (int32_t)card->wx;
    p->y = (int32_t)card->wy;
    p->lwidth = card->d_width;
    p->lheight = card->d_height;
    p->start = card->picture_offset + card->buffer_size * (uint32_t)bufno;

    nv_getscreenproperties(card);

    uint32_t pan = rivatv_overlay_pan(card);
    if (card->bps != 0) {
        uint32_t bps = (uint32_t)card->bps;
        p->y = (int32_t)(card->wy - pan / bps);
        p->x = (int32_t)(card->wx - (pan % bps) * 8u / card->depth);
    }

    /* Enter the source at the pixel and line that meet the screen's edge. */
    if (p->x < 0) {
        uint32_t hidden = 0u - (uint32_t)p->x;
        p->lwidth = (int64_t)card->d_width - hidden;
        if (p->lwidth > 0)
            p->start += 2u * (hidden * card->width / card->d_width);
        p->x = 0;
    }
    if (p->y < 0) {
        uint32_t hidden = 0u - (uint32_t)p->y;
        p->lheight = (int64_t)card->d_height - hidden;
        if (p->lheight > 0)
            p->start += (hidden * card->height / card->d_height) * card->pitch;
        p->y = 0;
    }
}

static void start_nv10_class(rivatv_info *card, const overlay_placement *p)
{
    volatile uint32_t *pvideo = card->chip.PVIDEO;
    uint32_t limit = p->start + card->buffer_size - 1u;

    mmio_write32(pvideo, PVIDEO_BASE0, p->start);
    mmio_write32(pvideo, PVIDEO_LIMIT0, limit);
    if (card->chip.arch != NV_ARCH_10) {
        mmio_write32(pvideo, PVIDEO_UV_BASE0, p->start);
        mmio_write32(pvideo, PVIDEO_UV_LIMIT0, limit);
    }
    mmio_write32(pvideo, PVIDEO_LUMINANCE0, eq.lum);
    mmio_write32(pvideo, PVIDEO_CHROMINANCE0, eq.chrom);
    mmio_write32(pvideo, PVIDEO_REG_920, 0);
    mmio_write32(pvideo, PVIDEO_SIZE_IN0, (card->height << 16) | card->width);
    mmio_write32(pvideo, PVIDEO_REG_930, 0);
    mmio_write32(pvideo, PVIDEO_DS_DX0, (card->width << 20) / card->d_width);
    mmio_write32(pvideo, PVIDEO_DT_DY0, (card->height << 20) / card->d_height);
    mmio_write32(pvideo, PVIDEO_POINT_OUT0, ((uint32_t)p->y << 16) | (uint32_t)p->x);
    mmio_write32(pvideo, PVIDEO_SIZE_OUT0, ((uint32_t)p->lheight << 16) | (uint32_t)p->lwidth);

    uint32_t format = card->pitch;
    if (card->use_colorkey)
        format |= PVIDEO_FORMAT_COLORKEY;
    if (card->format == NV_FOURCC_YUY2)
        format |= PVIDEO_FORMAT_YUY2;
    mmio_write32(pvideo, PVIDEO_FORMAT0, format);

    mmio_write32(pvideo, PVIDEO_STOP, 0);
    mmio_write32(pvideo, PVIDEO_BUFFER, 1);
}

static void start_nv04_class(rivatv_info *card, const overlay_placement *p)
{
    volatile uint32_t *pvideo = card->chip.PVIDEO;

    mmio_write32(pvideo, PVIDEO_NV04_REG_224, 0);
    mmio_write32(pvideo, PVIDEO_NV04_REG_228, 0);
    mmio_write32(pvideo, PVIDEO_NV04_REG_22C, 0);
    mmio_write32(pvideo, PVIDEO_NV04_BUF0_START, p->start);
    mmio_write32(pvideo, PVIDEO_NV04_BUF1_START, p->start);
    mmio_write32(pvideo, PVIDEO_NV04_BUF0_PITCH, card->pitch);
    mmio_write32(pvideo, PVIDEO_NV04_BUF1_PITCH, card->pitch);
    mmio_write32(pvideo, PVIDEO_NV04_WINDOW_POS, ((uint32_t)p->y << 16) | (uint32_t)p->x);
    mmio_write32(pvideo, PVIDEO_NV04_WINDOW_SIZE, ((uint32_t)p->lheight << 16) | (uint32_t)p->lwidth);

    uint32_t xscale = ((card->width - 1u) << 11) / (card->d_width - 1u);
    uint32_t yscale = ((card->height - 1u) << 11) / (card->d_height - 1u);
    mmio_write32(pvideo, PVIDEO_NV04_SCALE, (yscale << 16) | xscale);

    mmio_write32(pvideo, PVIDEO_NV04_RED_OFFSET, eq.red_off);
    mmio_write32(pvideo, PVIDEO_NV04_GREEN_OFFSET, eq.green_off);
    mmio_write32(pvideo, PVIDEO_NV04_BLUE_OFFSET, eq.blue_off);
    mmio_write32(pvideo, PVIDEO_NV04_REG_28C, 0);

    mmio_write32(pvideo, PVIDEO_NV04_REG_204, 1);
    mmio_write32(pvideo, PVIDEO_NV04_REG_208, 0x111);
    mmio_write32(pvideo, PVIDEO_NV04_REG_23C, 3);
    mmio_write32(pvideo, PVIDEO_NV04_REG_238, 0x38);
    mmio_write32(pvideo, PVIDEO_NV04_REG_21C, 0);
    mmio_write32(pvideo, PVIDEO_NV04_REG_220, 0);

    uint32_t control = PVIDEO_NV04_CONTROL_ON;
    if (card->format == NV_FOURCC_YUY2)
        control |= PVIDEO_NV04_CONTROL_YUY2;
    if (card->use_colorkey)
        control |= PVIDEO_NV04_CONTROL_COLORKEY;
    mmio_write32(pvideo, PVIDEO_NV04_CONTROL, control);

    uint32_t toggle = mmio_read32(pvideo, PVIDEO_NV04_REG_228);
    mmio_write32(pvideo, PVIDEO_NV04_REG_228, toggle ^ PVIDEO_NV04_BUFFER_TOGGLE);
}

void rivatv_overlay_start(rivatv_info *card, int32_t bufno)
{
    overlay_placement p;
    place_overlay(card, bufno, &p);

    /* A window wholly off the screen (or none configured) has nothing to
     * show; a zero or negative size must not reach the engine. */
    if (p.lwidth <= 0 || p.lheight <= 0) {
        rivatv_overlay_stop(card);
        return;
    }

    if (nv_is_nv10_class(card->chip.arch))
        start_nv10_class(card, &p);
    else if (nv_is_nv04_class(card->chip.arch))
        start_nv04_class(card, &p);

    rivatv_overlay_colorkey(card, card->sorvacolorkey);
}

void rivatv_overlay_stop(rivatv_info *card)
{
    volatile uint32_t *pvideo = card->chip.PVIDEO;

    if (nv_is_nv10_class(card->chip.arch)) {
        mmio_write32(pvideo, PVIDEO_COLOR_KEY, card->colorkey);
        mmio_write32(pvideo, PVIDEO_STOP, mmio_read32(pvideo, PVIDEO_STOP) | PVIDEO_BUFFER_ACTIVE);
        mmio_write32(pvideo, PVIDEO_BUFFER, mmio_read32(pvideo, PVIDEO_BUFFER) & ~PVIDEO_BUFFER_ACTIVE);
    } else if (nv_is_nv04_class(card->chip.arch)) {
        mmio_write32(pvideo, PVIDEO_NV04_COLOR_KEY, card->colorkey);
        mmio_write32(pvideo, PVIDEO_NV04_CONTROL,
                     mmio_read32(pvideo, PVIDEO_NV04_CONTROL) & ~PVIDEO_NV04_CONTROL_ON);
        mmio_write32(pvideo, PVIDEO_NV04_REG_224, 0);
        mmio_write32(pvideo, PVIDEO_NV04_REG_228, 0);
        mmio_write32(pvideo, PVIDEO_NV04_REG_22C, 0);
    }
}

uint32_t rivatv_colorkey_word(uint32_t depth, uint32_t chromakey)
{
    uint32_t r = (chromakey >> 16) & 0xFFu;
    uint32_t g = (chromakey >> 8) & 0xFFu;
    uint32_t b = chromakey & 0xFFu;

    switch (depth) {
    case 15:
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | 0x8000u;
    case 16:
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3) | 0x8000u;
    case 32:
        return chromakey | 0x80000000u;
    default:
        /* Palette modes cannot key the overlay. */
        return 0;
    }
}

void rivatv_overlay_colorkey(rivatv_info *card, uint32_t chromakey)
{
    uint32_t word = rivatv_colorkey_word(card->depth, chromakey);
    if (nv_is_nv10_class(card->chip.arch))
        mmio_write32(card->chip.PVIDEO, PVIDEO_COLOR_KEY, word);
    else if (nv_is_nv04_class(card->chip.arch))
        mmio_write32(card->chip.PVIDEO, PVIDEO_NV04_COLOR_KEY, word);
}

} // namespace nvidia_vid
