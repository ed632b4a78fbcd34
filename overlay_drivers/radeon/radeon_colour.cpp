// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_colour.h"

#include <math.h>

#include "overlay_drivers/radeon/radeon_mmio.h"
#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_deinterlace.h"
#include "overlay_drivers/radeon/radeon_formats.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {


// Turns picture controls into the overlay's colour conversion and gamma registers. Equalizer
// levels are merged into dev->equal, clamped, scaled to floats, combined with one of two reference
// matrices and packed as fixed-point words for the six transform registers. The defaults skip that
// arithmetic and write prepared words and gamma rows chosen by the chip's traits, so the probe
// must have filled dev->traits first. Installing the defaults leaves dev->equal alone, while each
// equalizer set recomputes the whole conversion from the levels stored there.
const tagREF_TRANSFORM trans[2] = {
    {1.1678f, 0.0f, 1.6007f, -0.3929f, -0.8154f, 2.0232f, 0.0f}, /* BT.601 */
    {1.1678f, 0.0f, 1.7980f, -0.2139f, -0.5345f, 2.1186f, 0.0f}, /* BT.709 */
};

/* Six segments: the start and the end of the input range. */
const GAMMA_SETTINGS r100_def_gamma[RADEON_R100_GAMMA_ROWS] = {
    {OV0_GAMMA_0_F, 0x100, 0x000},     {OV0_GAMMA_10_1F, 0x100, 0x020},
    {OV0_GAMMA_20_3F, 0x100, 0x040},   {OV0_GAMMA_40_7F, 0x100, 0x080},
    {OV0_GAMMA_380_3BF, 0x100, 0x100}, {OV0_GAMMA_3C0_3FF, 0x100, 0x100},
};

/* Eighteen segments over the whole input range. */
const GAMMA_SETTINGS r200_def_gamma[RADEON_R200_GAMMA_ROWS] = {
    {OV0_GAMMA_0_F, 0x100, 0x000},     {OV0_GAMMA_10_1F, 0x100, 0x020},
    {OV0_GAMMA_20_3F, 0x100, 0x040},   {OV0_GAMMA_40_7F, 0x100, 0x080},
    {OV0_GAMMA_80_BF, 0x100, 0x100},   {OV0_GAMMA_C0_FF, 0x100, 0x100},
    {OV0_GAMMA_100_13F, 0x100, 0x200}, {OV0_GAMMA_140_17F, 0x100, 0x200},
    {OV0_GAMMA_180_1BF, 0x100, 0x300}, {OV0_GAMMA_1C0_1FF, 0x100, 0x300},
    {OV0_GAMMA_200_23F, 0x100, 0x400}, {OV0_GAMMA_240_27F, 0x100, 0x400},
    {OV0_GAMMA_280_2BF, 0x100, 0x500}, {OV0_GAMMA_2C0_2FF, 0x100, 0x500},
    {OV0_GAMMA_300_33F, 0x100, 0x600}, {OV0_GAMMA_340_37F, 0x100, 0x600},
    {OV0_GAMMA_380_3BF, 0x100, 0x700}, {OV0_GAMMA_3C0_3FF, 0x100, 0x700},
};

/* The neutral conversion each chip group starts with. */
static const lin_trans_words_s default_transform_r100 = {
    {0x12A00000, 0x199018FE, 0x12A0F9B0, 0xF2F0043B, 0x12A02050, 0x0000174E}};
static const lin_trans_words_s default_transform_r200 = {
    {0x12A20000, 0x198A190E, 0x12A2F9DA, 0xF2FE0442, 0x12A22046, 0x0000175F}};

// Entry i receives word i of lin_trans_words_s, so this order and the packing order in
// radeon_transform_words must change together.
static const uint32_t lin_trans_regs[RADEON_LIN_TRANS_WORDS] = {
    OV0_LIN_TRANS_A, OV0_LIN_TRANS_B, OV0_LIN_TRANS_C,
    OV0_LIN_TRANS_D, OV0_LIN_TRANS_E, OV0_LIN_TRANS_F,
};

/* Coefficients carry 11 fraction bits, offsets 1. */
#define COEFFICIENT_SCALE 2048.0f
#define OFFSET_SCALE 2.0f

/* value x scale truncated toward zero into the signed field f.  A value
 * beyond the field's range takes its nearest end rather than wrapping
 * into the other sign (an offset of +2100 would otherwise turn a bright
 * picture dark); the conversion to an integer is then always defined. */
static uint32_t signed_fixed(reg_field f, float value, float scale)
{
    // The ends of a two's complement field: a 12-bit one would give 2047 and -2048. Float holds
    // these exactly up to a 25-bit field; in a wider one largest would round up past the field's
    // end.
    const float largest = (float)((1u << (f.width - 1)) - 1u);
    const float smallest = -largest - 1.0f;
    float scaled = value * scale;
    // Only NaN differs from itself. It would fail both range tests below and reach the integer
    // conversion, which is undefined for it, so it becomes zero.
    if (scaled != scaled)
        scaled = 0.0f;
    else if (scaled > largest)
        scaled = largest;
    else if (scaled < smallest)
        scaled = smallest;
    // The cast goes through int32_t because converting a negative float straight to unsigned is
    // undefined. The BT.601 luma gain 1.1678 x 2048 = 2391.65 is stored as 2391.
    return field_put(f, (uint32_t)(int32_t)scaled);
}

// Contrast scales only the luma gain, saturation only the chroma gains, and hue rotates the Cb/Cr
// pair. The offsets are derived last because they depend on the finished gains.
int radeon_transform_words(float bright, float cont, float sat, float hue, float red_intensity,
                           float green_intensity, float blue_intensity, uint32_t ref,
                           lin_trans_words_s *out)
{
    // ref is unsigned, so this one test keeps the index within the two rows of trans.
    if (ref > RADEON_REF_BT709)
        return 0;
    const tagREF_TRANSFORM *t = &trans[ref];

    // At hue 0 the sine is 0 and the cosine 1, so the chroma gains below reduce to the reference
    // gains times saturation.
    const float OvHueSin = (float)sin(hue);
    const float OvHueCos = (float)cos(hue);

    const float CAdjLuma = cont * t->RefLuma;
    // The controls are fractions of the 10-bit range, multiplied by the luma gain: bright 0.5 at
    // contrast 1 adds 1.1678 x 0.5 x 1023, about 597. At contrast 0 brightness and the intensities
    // therefore have no effect either.
    const float CAdjOff = CAdjLuma * bright * 1023.0f;
    const float RedAdj = CAdjLuma * red_intensity * 1023.0f;
    const float GreenAdj = CAdjLuma * green_intensity * 1023.0f;
    const float BlueAdj = CAdjLuma * blue_intensity * 1023.0f;

    // Red has no Cb gain in the reference, so this term appears only when hue is turned.
    const float CAdjRCb = -OvHueSin * sat * t->RefRCr;
    const float CAdjRCr = OvHueCos * sat * t->RefRCr;
    // Green mixes both reference gains. At a quarter turn with saturation 1 on BT.601, Cb takes
    // 0.8154 and Cr takes -0.3929.
    const float CAdjGCb = sat * (OvHueCos * t->RefGCb - OvHueSin * t->RefGCr);
    const float CAdjGCr = sat * (OvHueSin * t->RefGCb + OvHueCos * t->RefGCr);
    const float CAdjBCb = OvHueCos * sat * t->RefBCb;
    const float CAdjBCr = OvHueSin * sat * t->RefBCb;

    /* Black (luma 64) and neutral chroma (512) of the 10-bit input map to
     * the offset the brightness and intensity controls ask for. */
    const float OvROff = RedAdj + CAdjOff - CAdjLuma * 64.0f - (CAdjRCb + CAdjRCr) * 512.0f;
    // With neutral controls on BT.601 this is -74.7 + 618.6 = 543.9, positive because both green
    // chroma gains are negative; at one fraction bit it is stored as 1087.
    const float OvGOff = GreenAdj + CAdjOff - CAdjLuma * 64.0f - (CAdjGCb + CAdjGCr) * 512.0f;
    const float OvBOff = BlueAdj + CAdjOff - CAdjLuma * 64.0f - (CAdjBCb + CAdjBCr) * 512.0f;

    // All three output channels share one luma gain, so it is packed once and placed in words 0, 2
    // and 4 beside the Cb gain. The odd words hold the Cr gain and the offset, in the order red,
    // green, blue.
    const uint32_t luma = signed_fixed(OV0_LIN_TRANS_LUMA, CAdjLuma, COEFFICIENT_SCALE);
    out->word[0] = luma | signed_fixed(OV0_LIN_TRANS_CB, CAdjRCb, COEFFICIENT_SCALE);
    out->word[1] = signed_fixed(OV0_LIN_TRANS_CR, CAdjRCr, COEFFICIENT_SCALE) |
                   signed_fixed(OV0_LIN_TRANS_OFFSET, OvROff, OFFSET_SCALE);
    out->word[2] = luma | signed_fixed(OV0_LIN_TRANS_CB, CAdjGCb, COEFFICIENT_SCALE);
    out->word[3] = signed_fixed(OV0_LIN_TRANS_CR, CAdjGCr, COEFFICIENT_SCALE) |
                   signed_fixed(OV0_LIN_TRANS_OFFSET, OvGOff, OFFSET_SCALE);
    out->word[4] = luma | signed_fixed(OV0_LIN_TRANS_CB, CAdjBCb, COEFFICIENT_SCALE);
    out->word[5] = signed_fixed(OV0_LIN_TRANS_CR, CAdjBCr, COEFFICIENT_SCALE) |
                   signed_fixed(OV0_LIN_TRANS_OFFSET, OvBOff, OFFSET_SCALE);
    return 1;
}

static void write_transform(radeon_device *dev, const lin_trans_words_s *words)
{
    for (int i = 0; i < RADEON_LIN_TRANS_WORDS; i++)
        write_reg(dev, lin_trans_regs[i], words->word[i]);
}

void radeon_set_transform(radeon_device *dev, float bright, float cont, float sat, float hue, float red_intensity,
                          float green_intensity, float blue_intensity, uint32_t ref)
{
    // Left uninitialised on purpose of the return value: the words reach the card only when
    // radeon_transform_words reports that it filled them.
    lin_trans_words_s words;
    if (radeon_transform_words(bright, cont, sat, hue, red_intensity, green_intensity,
                               blue_intensity, ref, &words))
        write_transform(dev, &words);
}

// The pointers refer to static tables, so the result stays valid and is not to be freed. gamma and
// gamma_rows must be chosen as a pair, since the writer loops over gamma_rows.
radeon_colour_set_s radeon_default_colour_set(int r100_colour_set)
{
    radeon_colour_set_s set;
    if (r100_colour_set) {
        set.transform = &default_transform_r100;
        set.gamma = r100_def_gamma;
        set.gamma_rows = RADEON_R100_GAMMA_ROWS;
    } else {
        set.transform = &default_transform_r200;
        set.gamma = r200_def_gamma;
        set.gamma_rows = RADEON_R200_GAMMA_ROWS;
    }
    return set;
}

uint32_t radeon_gamma_word(const GAMMA_SETTINGS *row)
{
    // Slope 0x100 with offset 0x020 gives 0x01000020.
    return field_put(OV0_GAMMA_SLOPE, row->gammaSlope) | field_put(OV0_GAMMA_OFFSET, row->gammaOffset);
}

void make_default_gamma_correction(radeon_device *dev)
{
    const radeon_colour_set_s set = radeon_default_colour_set(dev->traits.r100_colour_set);
    write_transform(dev, set.transform);
    // The equalizer calls rewrite only the transform, so this gamma curve stays in force when
    // levels change.
    for (size_t i = 0; i < set.gamma_rows; i++)
        write_reg(dev, set.gamma[i].gammaReg, radeon_gamma_word(&set.gamma[i]));
}

void radeon_vid_make_default(radeon_device *dev)
{
    make_default_gamma_correction(dev);

    // The pattern goes into both the state and the register, because radeon_playback_get_deint
    // reports the state without reading the card.
    dev->besr.deinterlace_pattern = RADEON_DEINTERLACE_EVEN_ODD;
    write_reg(dev, OV0_DEINTERLACE_PATTERN, RADEON_DEINTERLACE_EVEN_ODD);
    dev->besr.deinterlace_on = 1;
    dev->besr.double_buff = 1;

    // The colour key is reset in the stored state only; no key register is written here.
    dev->besr.ckey_on = 0;
    dev->besr.graphics_key_msk = 0;
    dev->besr.graphics_key_clr = 0;
    dev->besr.ckey_cntl = OV0_KEY_CNTL_OFF;
}

// Both ends are inclusive: 1000 stays as it is and 1001 becomes 1000.
int32_t radeon_clamp_level(int32_t level)
{
    if (level < RADEON_EQ_LEVEL_MIN)
        return RADEON_EQ_LEVEL_MIN;
    if (level > RADEON_EQ_LEVEL_MAX)
        return RADEON_EQ_LEVEL_MAX;
    return level;
}

radeon_transform_args_s radeon_eq_transform_args(const sorva_video_eq_s *levels)
{
    radeon_transform_args_s a;
    // The floating-point divisor keeps small levels from truncating to zero: 500 gives 0.25, and
    // the limit 1000 gives 0.5.
    a.bright = (float)(levels->brightness / 2000.0);
    // Level 0 is the neutral gain 1; -1000 gives 0 and 1000 gives 2.
    a.cont = (float)(1 + levels->contrast / 1000.0);
    a.sat = (float)(1 + levels->saturation / 1000.0);
    /* 3.1416 rather than pi: the full scale is a hair over half a turn. */
    a.hue = (float)(levels->hue * 3.1416 / 1000.0);
    a.red_intensity = (float)(levels->red_intensity / 2000.0);
    a.green_intensity = (float)(levels->green_intensity / 2000.0);
    a.blue_intensity = (float)(levels->blue_intensity / 2000.0);
    // Any flags value not exactly equal to the BT.709 flag selects BT.601, so ref is always a
    // valid row.
    a.ref = (uint32_t)levels->flags == VEQ_FLG_ITU_R_BT_709 ? RADEON_REF_BT709 : RADEON_REF_BT601;
    return a;
}

/* The RGB surfaces reach the screen past the colour transform: while one
 * is configured no control changes the picture, and the equalizer offers
 * none (cap 0).  set_eq still takes the levels and programs the transform,
 * which stays in the card, so they show once a YUV format is configured;
 * get_eq then offers every control again. */
static int radeon_surface_bypasses_transform(uint32_t surf_id)
{
    return surf_id == SURF_RGB15 || surf_id == SURF_RGB16 || surf_id == SURF_RGB32;
}

int radeon_get_eq(radeon_device *dev, sorva_video_eq_s *eq)
{
    *eq = dev->equal;
    // Only the caller's copy loses its caps; dev->equal keeps its own for the next YUV surface.
    if (radeon_surface_bypasses_transform(dev->besr.surf_id))
        eq->cap = VEQ_CAP_NONE;
    return 0;
}

int radeon_set_eq(radeon_device *dev, sorva_video_eq_s *eq)
{
    sorva_video_eq_s *e = &dev->equal;
    // cap says which levels the caller supplies. The others keep their stored values, and cap
    // itself is not stored.
    const uint32_t cap = (uint32_t)eq->cap;
    if (cap & VEQ_CAP_BRIGHTNESS)
        e->brightness = eq->brightness;
    if (cap & VEQ_CAP_CONTRAST)
        e->contrast = eq->contrast;
    if (cap & VEQ_CAP_SATURATION)
        e->saturation = eq->saturation;
    if (cap & VEQ_CAP_HUE)
        e->hue = eq->hue;
    // The three intensities share one capability bit and are replaced together.
    if (cap & VEQ_CAP_RGB_INTENSITY) {
        e->red_intensity = eq->red_intensity;
        e->green_intensity = eq->green_intensity;
        e->blue_intensity = eq->blue_intensity;
    }
    // The flags are taken whatever cap says, so a call that changes only brightness also chooses
    // the reference matrix.
    e->flags = eq->flags;

    // Clamping the stored copy means a later get reports what is in force: a request for 1500
    // reads back as 1000. The caller's struct is not altered.
    e->brightness = radeon_clamp_level(e->brightness);
    e->contrast = radeon_clamp_level(e->contrast);
    e->saturation = radeon_clamp_level(e->saturation);
    e->hue = radeon_clamp_level(e->hue);
    e->red_intensity = radeon_clamp_level(e->red_intensity);
    e->green_intensity = radeon_clamp_level(e->green_intensity);
    e->blue_intensity = radeon_clamp_level(e->blue_intensity);

    const radeon_transform_args_s a = radeon_eq_transform_args(e);
    radeon_set_transform(dev, a.bright, a.cont, a.sat, a.hue, a.red_intensity, a.green_intensity,
                         a.blue_intensity, a.ref);
    return 0;
}

} // namespace radeon_vid
