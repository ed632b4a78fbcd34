#include "overlay_drivers/nvidia/nv_overlay_plan.h"

#include <errno.h>

#include "overlay_drivers/nvidia/nv_registers.h"

namespace nvidia_vid {

#define NV_PITCH_ALIGN 64u
#define NV_BYTES_PER_PIXEL 2u /* both formats are packed 4:2:2 */

uint32_t nv_frame_pitch(uint32_t width)
{
    uint64_t line_bytes = (uint64_t)width * NV_BYTES_PER_PIXEL;
    uint64_t pitch = (line_bytes + NV_PITCH_ALIGN - 1) & ~(uint64_t)(NV_PITCH_ALIGN - 1);
    return pitch > UINT32_MAX ? 0 : (uint32_t)pitch;
}

void nv_plan_overlay(const rivatv_info *card, uint32_t pan, int32_t bufno, nv_overlay_plan_s *plan)
{
    int32_t x = (int32_t)card->wx;
    int32_t y = (int32_t)card->wy;
    int64_t lwidth = card->d_width;
    int64_t lheight = card->d_height;
    uint32_t start = card->picture_offset + card->buffer_size * (uint32_t)bufno;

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
            start += NV_BYTES_PER_PIXEL * (hidden * card->width / card->d_width);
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
    plan->limit = start + card->buffer_size - 1u;
    plan->x = (uint32_t)x;
    plan->y = (uint32_t)y;
    plan->lwidth = lwidth > 0 ? (uint32_t)lwidth : 0;
    plan->lheight = lheight > 0 ? (uint32_t)lheight : 0;
    /* A window wholly off the screen, or none configured, has nothing to
     * show; a zero or negative size must not reach the engine. */
    plan->visible = lwidth > 0 && lheight > 0;
    plan->h_scale = 0;
    plan->v_scale = 0;
    if (plan->visible && card->chip.overlay)
        card->chip.overlay->scale(card, &plan->h_scale, &plan->v_scale);
}

int nv04_scale(const rivatv_info *card, uint32_t *h_scale, uint32_t *v_scale)
{
    *h_scale = ((card->width - 1u) << PVIDEO_NV04_SCALE_FRACTION_BITS) / (card->d_width - 1u);
    *v_scale = ((card->height - 1u) << PVIDEO_NV04_SCALE_FRACTION_BITS) / (card->d_height - 1u);
    return 0;
}

int nv10_scale(const rivatv_info *card, uint32_t *h_scale, uint32_t *v_scale)
{
    *h_scale = (card->width << PVIDEO_STEP_FRACTION_BITS) / card->d_width;
    *v_scale = (card->height << PVIDEO_STEP_FRACTION_BITS) / card->d_height;
    return 0;
}

} // namespace nvidia_vid
