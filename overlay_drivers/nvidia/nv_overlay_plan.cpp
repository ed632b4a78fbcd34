// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/nvidia/nv_overlay_plan.h"

#include <errno.h>

#include "overlay_drivers/nvidia/nv_formats.h"
#include "overlay_drivers/nvidia/nv_registers.h"

namespace nvidia_vid {

uint32_t nv_frame_pitch(uint32_t width, uint32_t bytes_per_pixel)
{
    uint64_t line_bytes = (uint64_t)width * bytes_per_pixel;
    uint64_t pitch = (line_bytes + NV_PITCH_ALIGN - 1) & ~(uint64_t)(NV_PITCH_ALIGN - 1);
    return pitch > UINT32_MAX ? 0 : (uint32_t)pitch;
}

/* Where the window lies on the screen and which source pixel and line its
 * first visible pixel and line show. */
typedef struct nv_window_s {
    int32_t x, y;
    int64_t lwidth, lheight;
    uint32_t first_pixel, first_line;
} nv_window_s;

/* The window is given on the desktop; the screen shows the desktop from
 * pan on.  At the left and top edges of the screen the source is entered
 * at the pixel and line that meet the edge. */
static nv_window_s place_on_screen(const rivatv_info *card, uint32_t pan)
{
    nv_window_s w = {(int32_t)card->wx, (int32_t)card->wy, card->d_width, card->d_height, card->src_x,
                     card->src_y};
    if (card->bps != 0) {
        uint32_t bps = (uint32_t)card->bps;
        w.y = (int32_t)(card->wy - pan / bps);
        w.x = (int32_t)(card->wx - (pan % bps) * 8u / card->depth);
    }
    if (w.x < 0) {
        uint32_t hidden = 0u - (uint32_t)w.x;
        w.lwidth = (int64_t)card->d_width - hidden;
        if (w.lwidth > 0)
            w.first_pixel += (uint32_t)((uint64_t)hidden * card->width / card->d_width);
        w.x = 0;
    }
    if (w.y < 0) {
        uint32_t hidden = 0u - (uint32_t)w.y;
        w.lheight = (int64_t)card->d_height - hidden;
        if (w.lheight > 0)
            w.first_line += (uint32_t)((uint64_t)hidden * card->height / card->d_height);
        w.y = 0;
    }
    /* The engine reads packed 4:2:2 in whole pixel pairs: a line entered at
     * an odd pixel would read its chroma bytes as the other pair's. */
    const sorva_format_s *format = sorva_format_find(card->format);
    if (format)
        w.first_pixel &= ~((1u << format->chroma_shift_x) - 1u);
    return w;
}

void nv_plan_overlay(const rivatv_info *card, uint32_t pan, int32_t bufno, nv_overlay_plan_s *plan)
{
    const nv_window_s w = place_on_screen(card, pan);
    uint32_t frame = card->picture_offset + card->buffer_size * (uint32_t)bufno;

    plan->start = frame + w.first_line * card->pitch + w.first_pixel * nv_format_bytes_per_pixel(card->format);
    /* The frame ends where it ends, however far into it the shown part
     * starts: a limit moved with the start would reach past the frame, and
     * past video memory for the last one. */
    plan->limit = frame + card->buffer_size - 1u;
    plan->in_width = w.first_pixel < card->width ? card->width - w.first_pixel : 0;
    plan->in_height = w.first_line < card->height ? card->height - w.first_line : 0;
    plan->x = (uint32_t)w.x;
    plan->y = (uint32_t)w.y;
    plan->lwidth = w.lwidth > 0 ? (uint32_t)w.lwidth : 0;
    plan->lheight = w.lheight > 0 ? (uint32_t)w.lheight : 0;
    /* A window wholly off the screen or past the source's end, or none
     * configured, has nothing to show; a zero or negative size must not
     * reach the engine.  Nor has a window that starts beyond the screen,
     * whose position would not fit the position fields either. */
    plan->visible = w.lwidth > 0 && w.lheight > 0 && plan->in_width > 0 && plan->in_height > 0 &&
                    plan->x < card->screen_x && plan->y < card->screen_y;
    plan->h_scale = 0;
    plan->v_scale = 0;
    const nv_overlay_class_s *overlay = card->chip.overlay;
    if (!plan->visible || !overlay)
        return;
    if (overlay->scale(card->width, card->height, card->d_width, card->d_height, &plan->h_scale, &plan->v_scale) != 0)
        plan->visible = 0;
    else if (overlay->fit_window)
        overlay->fit_window(plan);
}

/* Window pixels whose source position, at step (5.11) from the first,
 * still lies on one of the source pixels left. */
static uint32_t nv04_window_reach(uint32_t source_left, uint32_t step)
{
    if (step == 0)
        return UINT32_MAX;
    uint64_t reach = (((uint64_t)source_left << PVIDEO_NV04_SCALE_FRACTION_BITS) - 1u) / step + 1u;
    return reach > UINT32_MAX ? UINT32_MAX : (uint32_t)reach;
}

void nv_fit_window_nv04(nv_overlay_plan_s *plan)
{
    uint32_t width = nv04_window_reach(plan->in_width, plan->h_scale);
    uint32_t height = nv04_window_reach(plan->in_height, plan->v_scale);
    if (plan->lwidth > width)
        plan->lwidth = width;
    if (plan->lheight > height)
        plan->lheight = height;
}

/* Computed in 64 bits so that a ratio too large for its field is seen
 * rather than wrapped. */
int nv_scale_nv04(uint32_t width, uint32_t height, uint32_t d_width, uint32_t d_height, uint32_t *h_scale,
               uint32_t *v_scale)
{
    uint64_t h = ((uint64_t)(width - 1u) << PVIDEO_NV04_SCALE_FRACTION_BITS) / (d_width - 1u);
    uint64_t v = ((uint64_t)(height - 1u) << PVIDEO_NV04_SCALE_FRACTION_BITS) / (d_height - 1u);
    if (h > UINT32_MAX || v > UINT32_MAX || !field_fits(PVIDEO_NV04_SCALE_X, (uint32_t)h) ||
        !field_fits(PVIDEO_NV04_SCALE_Y, (uint32_t)v))
        return EINVAL;
    *h_scale = (uint32_t)h;
    *v_scale = (uint32_t)v;
    return 0;
}

int nv_scale_nv10(uint32_t width, uint32_t height, uint32_t d_width, uint32_t d_height, uint32_t *h_scale,
               uint32_t *v_scale)
{
    uint64_t h = ((uint64_t)width << PVIDEO_STEP_FRACTION_BITS) / d_width;
    uint64_t v = ((uint64_t)height << PVIDEO_STEP_FRACTION_BITS) / d_height;
    if (h > UINT32_MAX || v > UINT32_MAX)
        return EINVAL;
    *h_scale = (uint32_t)h;
    *v_scale = (uint32_t)v;
    return 0;
}

} // namespace nvidia_vid
