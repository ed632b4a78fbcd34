/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Picture controls of the overlay: the YCbCr-to-RGB conversion (a 3x3
 * matrix with offsets in OV0_LIN_TRANS_A..F) computed from the equalizer
 * levels on one of two reference transforms, the default conversion and
 * gamma curve installed at init, and the equalizer operations.  Private to
 * this folder; the equalizer operations are declared with the other
 * members of radeon_drv.
 *
 * The words are computed by pure code (radeon_transform_words,
 * radeon_default_colour_set); the functions that write them to the card
 * are separate.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_COLOUR_H
#define OVERLAY_DRIVERS_RADEON_RADEON_COLOUR_H

#include <stddef.h>
#include <stdint.h>

#include <sorva/types.h>

namespace radeon_vid {

struct radeon_device;

/* Conversion of one colour standard: luma gain and the chroma gains of
 * each output channel.  RefRCb and RefBCr are zero in both standards (red
 * takes no Cb, blue no Cr); they stay so that a row reads as the whole
 * matrix, and the transform leaves them out. */
typedef struct tagREF_TRANSFORM {
    float RefLuma;
    float RefRCb;
    float RefRCr;
    float RefGCb;
    float RefGCr;
    float RefBCb;
    float RefBCr;
} tagREF_TRANSFORM;

/* Row 0 for ITU-R BT.601 sources, row 1 for BT.709. */
#define RADEON_REF_BT601 0u
#define RADEON_REF_BT709 1u
extern const tagREF_TRANSFORM trans[2];

/* One segment of the gamma curve: slope in bits 16-31 and offset in bits
 * 0-15 of the segment's register. */
typedef struct GAMMA_SETTINGS {
    uint32_t gammaReg;
    uint32_t gammaSlope;
    uint32_t gammaOffset;
} GAMMA_SETTINGS;

#define RADEON_R100_GAMMA_ROWS 6
#define RADEON_R200_GAMMA_ROWS 18
extern const GAMMA_SETTINGS r100_def_gamma[RADEON_R100_GAMMA_ROWS];
extern const GAMMA_SETTINGS r200_def_gamma[RADEON_R200_GAMMA_ROWS];

/* Equalizer levels run from -1000 to 1000; every control is offered on the
 * YUV surfaces, none on the RGB ones (radeon_get_eq). */
#define RADEON_EQ_LEVEL_MIN (-1000)
#define RADEON_EQ_LEVEL_MAX 1000
#define RADEON_EQ_CAPS                                                                             \
    (VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE | VEQ_CAP_RGB_INTENSITY)

/* The six words of OV0_LIN_TRANS_A to OV0_LIN_TRANS_F, in that order. */
#define RADEON_LIN_TRANS_WORDS 6
typedef struct lin_trans_words_s {
    uint32_t word[RADEON_LIN_TRANS_WORDS];
} lin_trans_words_s;

/* The conversion for the given controls (hue in radians) on reference
 * transform ref, in single precision; a coefficient or offset beyond its
 * field takes the field's nearest end.  Returns 1, or 0 leaving *out
 * alone when ref names no transform. */
int radeon_transform_words(float bright, float cont, float sat, float hue, float red_intensity,
                           float green_intensity, float blue_intensity, uint32_t ref,
                           lin_trans_words_s *out);

/* Computes the conversion and writes the six transform registers; a ref
 * other than 0 or 1 leaves the card untouched. */
void radeon_set_transform(radeon_device *dev, float bright, float cont, float sat, float hue, float red_intensity,
                          float green_intensity, float blue_intensity, uint32_t ref);

/* The default conversion and gamma curve of a chip class. */
typedef struct radeon_colour_set_s {
    const lin_trans_words_s *transform;
    const GAMMA_SETTINGS *gamma;
    size_t gamma_rows;
} radeon_colour_set_s;

radeon_colour_set_s radeon_default_colour_set(int r100_colour_set);

/* The word a gamma segment register receives. */
uint32_t radeon_gamma_word(const GAMMA_SETTINGS *row);

/* A level brought into the equalizer's range. */
int32_t radeon_clamp_level(int32_t level);

/* The arguments of radeon_set_transform for equalizer levels (already in
 * range): brightness and intensities -0.5 to 0.5, contrast and saturation
 * 0 to 2, hue about -pi to pi radians, and the reference transform that
 * flags names. */
typedef struct radeon_transform_args_s {
    float bright;
    float cont;
    float sat;
    float hue;
    float red_intensity;
    float green_intensity;
    float blue_intensity;
    uint32_t ref;
} radeon_transform_args_s;

radeon_transform_args_s radeon_eq_transform_args(const sorva_video_eq_s *levels);

/* Writes the chip's default conversion and gamma curve. */
void make_default_gamma_correction(radeon_device *dev);

/* Installs the default colour, deinterlace and key state (at init). */
void radeon_vid_make_default(radeon_device *dev);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_COLOUR_H */
