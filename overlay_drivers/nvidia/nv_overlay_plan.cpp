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

void nv_plan_overlay(const rivatv_info *card, uint32_t pan, int32_t bufno, nv_overlay_plan_s *plan)
{
    int32_t x = (int32_t)card->wx;
    int32_t y = (int32_t)card->wy;
    int64_t lwidth = card->d_width;
    int64_t lheight = card->d_height;
    uint32_t frame = card->picture_offset + card->buffer_size * (uint32_t)bufno;
    uint32_t start = frame;

    /* The window is given on the desktop; the screen shows it from pan on. */
    if (card->bps != 0) {
        uint32_t bps = (uint32_t)card->bps;
        y = (int32_t)(card->wy - pan / bps);
        x = (int32_t)(card->wx - (pan % bps) * 8u / card->depth);
    }

    /* Enter the source at the pixel and line that meet the screen's edge. */
    if (x < 0) {
        uint32_t hidden = 0u - (uint32_t)x;
        lwidth = (int64_t)card->d_width - hidden;
        if (lwidth > 0)
            start += nv_format_bytes_per_pixel(card->format) * (hidden * card->width / card->d_width);
        x = 0;
    }
    if (y < 0) {
        uint32_t hidden = 0u - (uint32_t)y;
        lheight = (int64_t)card->d_height - hidden;
        if (lheight > 0)
            start += (hidden * card->height / card->d_height) * card->pitch;
        y = 0;
    }

    plan->start = start;
    /* The frame ends where it ends, however far into it the clipped window
     * starts: a limit moved with the start would reach past the frame, and
     * past video memory for the last one. */
    plan->limit = frame + card->buffer_size - 1u;
    plan->x = (uint32_t)x;
    plan->y = (uint32_t)y;
    plan->lwidth = lwidth > 0 ? (uint32_t)lwidth : 0;
    plan->lheight = lheight > 0 ? (uint32_t)lheight : 0;
    /* A window wholly off the screen, or none configured, has nothing to
     * show; a zero or negative size must not reach the engine. */
    plan->visible = lwidth > 0 && lheight > 0;
    /* Nothing is shown of a window that starts beyond the screen; its
     * position would not fit the position fields either. */
    if ((uint32_t)x >= card->screen_x || (uint32_t)y >= card->screen_y)
        plan->visible = 0;
    plan->h_scale = 0;
    plan->v_scale = 0;
    if (plan->visible && card->chip.overlay &&
        card->chip.overlay->scale(card->width, card->height, card->d_width, card->d_height, &plan->h_scale,
                                  &plan->v_scale) != 0)
        plan->visible = 0;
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
