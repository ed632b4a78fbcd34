// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/nvidia/nv_equalizer.h"

#include <math.h>
#include <string.h>

#include "overlay_drivers/nvidia/nv_registers.h"
#include "overlay_drivers/nvidia/nv_device.h"
#include "overlay_drivers/nvidia/nv_overlay.h"

namespace nvidia_vid {

constexpr int32_t EQ_SCALE_MIN = -1000;
constexpr int32_t EQ_SCALE_MAX = 1000;

constexpr int32_t RED_OFFSET_NEUTRAL = 0x69;
constexpr int32_t GREEN_OFFSET_NEUTRAL = 0x3E;
constexpr int32_t BLUE_OFFSET_NEUTRAL = 0x89;

void nv_eq_defaults(nv_eq_state_s *state, int32_t arch)
{
    memset(state, 0, sizeof *state);
    state->lum = 0x1000;
    state->chrom = 0x1000;
    state->red_off = RED_OFFSET_NEUTRAL;
    state->green_off = GREEN_OFFSET_NEUTRAL;
    state->blue_off = BLUE_OFFSET_NEUTRAL;
    /* The NV04-class overlay has only the colour offsets for brightness. */
    state->vals.cap = arch > NV_ARCH_04
                          ? (sorva_veq_cap)(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION |
                                            VEQ_CAP_HUE)
                          : VEQ_CAP_BRIGHTNESS;
    /* The engine's one conversion (see nv_device_set_eq). */
    state->vals.flags = VEQ_FLG_ITU_R_BT_601;
}

void nv_eq_compute_words(nv_eq_state_s *state)
{
    int32_t brightness = state->vals.brightness;
    int32_t contrast = state->vals.contrast;
    int32_t saturation = state->vals.saturation;
    int32_t hue = state->vals.hue;

    int32_t brightness_term = (brightness * 512 + 500) / 1000;
    // Maps -1000..1000 to 0..8191; a control of 0 gives 8192000 / 2000 = 4096.
    int32_t contrast_term = (contrast * 8191 + 8192000) / 2000;
    state->lum = field_put(PVIDEO_LUMINANCE0_BRIGHTNESS, (uint32_t)brightness_term) |
                 field_put(PVIDEO_LUMINANCE0_CONTRAST, (uint32_t)contrast_term);

    /* The engine turns the chroma by the hue angle as the Radeon's colour
     * transform does, with the sine and cosine of the same angle:
     * Cb' = cos Cb + sin Cr, Cr' = cos Cr - sin Cb (both scaled by the
     * saturation), so one hue setting turns the same way on both families. */
    double angle = hue / 1000.0 * 3.1415927;
    double s = (double)(saturation * 8191 + 8191000);
    // Saturation sets the length and hue the angle of a vector, hue 1000 being half a turn, so the
    // terms can be negative.
    int16_t chrom_cos = (int16_t)(int32_t)((s * cos(angle) + 1000.0) / 2000.0);
    int16_t chrom_sin = (int16_t)(int32_t)((s * sin(angle) + 1000.0) / 2000.0);
    state->chrom = field_put(PVIDEO_CHROMINANCE0_SIN, (uint16_t)chrom_sin) |
                   field_put(PVIDEO_CHROMINANCE0_COS, (uint16_t)chrom_cos);

    // At most 62 either way, so no offset leaves its byte: at -1000 green falls from 62 to exactly
    // 0 and blue rises from 137 to 199.
    int32_t d = (brightness * 62) / 1000;
    state->red_off = (uint8_t)(RED_OFFSET_NEUTRAL - d);
    state->green_off = (uint8_t)(GREEN_OFFSET_NEUTRAL + d);
    state->blue_off = (uint8_t)(BLUE_OFFSET_NEUTRAL - d);
}

/* Settings beyond the scale would overflow the 16-bit and 8-bit fields. */
static int32_t clamp_to_scale(int32_t value)
{
    if (value < EQ_SCALE_MIN)
        return EQ_SCALE_MIN;
    if (value > EQ_SCALE_MAX)
        return EQ_SCALE_MAX;
    return value;
}

/* Only the controls the card applies are kept (its cap, as get_eq reports
 * it): the NV04 class has brightness alone, and a contrast it never shows
 * must not read back as set.
 *
 * Neither class has a programmable conversion matrix: the engine turns
 * YCbCr into RGB by BT.601 whatever the source.  The colour standard of a
 * request is therefore not taken, and get_eq keeps reporting the BT.601 in
 * effect.  A BT.709 request still succeeds for the controls it carries: a
 * player asking for its HD source's standard keeps its brightness and the
 * rest, and reads back the standard it gets.
 *
 * While the overlay runs, the words go to the engine at once, so even a
 * paused picture shows the change. */
int nv_device_set_eq(nv_device *dev, const sorva_video_eq_s *eq_parm)
{
    const uint32_t taken = (uint32_t)eq_parm->cap & (uint32_t)dev->eq.vals.cap;
    if (taken & VEQ_CAP_BRIGHTNESS)
        dev->eq.vals.brightness = clamp_to_scale(eq_parm->brightness);
    if (taken & VEQ_CAP_CONTRAST)
        dev->eq.vals.contrast = clamp_to_scale(eq_parm->contrast);
    if (taken & VEQ_CAP_SATURATION)
        dev->eq.vals.saturation = clamp_to_scale(eq_parm->saturation);
    if (taken & VEQ_CAP_HUE)
        dev->eq.vals.hue = clamp_to_scale(eq_parm->hue);
    nv_eq_compute_words(&dev->eq);
    if (dev->info && dev->info->playing)
        rivatv_overlay_colour(dev->info, &dev->eq);
    return 0;
}

int nv_device_get_eq(const nv_device *dev, sorva_video_eq_s *eq_parm)
{
    *eq_parm = dev->eq.vals;
    return 0;
}

} // namespace nvidia_vid
