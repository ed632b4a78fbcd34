/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * The pixel formats the overlay takes.  What a format is (planes, chroma
 * subsampling, bytes per pixel, plane order) is the library's one
 * description (<sorva/formats.h>); the table here holds only what is the
 * Radeon's: the scaler's surface code, the U/V swap, the program-load
 * start, the pitch rule and the rated width.  The capability query, the
 * frame size and the scaler setup all read radeon_format_for.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_FORMATS_H
#define OVERLAY_DRIVERS_RADEON_RADEON_FORMATS_H

#include <stdint.h>

#include <sorva/types.h>

namespace radeon_vid {

/* Scaler surface format codes (OV0_SCALE_CNTL bits 8-11). */
enum {
    SURF_RGB15 = 3,
    SURF_RGB16 = 4,
    SURF_RGB32 = 6,
    SURF_YUV410 = 9,  /* YVU9, IF09 */
    SURF_YUV420 = 10, /* YV12, I420, IYUV, Y800 */
    SURF_YUY2 = 11,   /* YUY2, and YVYU with U and V swapped */
    SURF_UYVY = 12    /* UYVY */
};

/* How a frame's planes lie: one packed picture, or a luma plane followed
 * by two chroma planes (none for Y800). */
typedef enum radeon_plane_layout {
    RADEON_PACKED,
    RADEON_PLANAR_420, /* YV12, I420, IYUV */
    RADEON_PLANAR_410, /* YVU9, IF09 */
    RADEON_LUMA_ONLY   /* Y800 */
} radeon_plane_layout;

/* Which line alignments a client may ask for (radeon_query_pitch). */
typedef enum radeon_pitch_rule {
    RADEON_PITCH_ONE_PLANE, /* 16 to 256, at least 16 */
    RADEON_PITCH_420,       /* luma 32 to 256 with chroma half of it, else 32 */
    RADEON_PITCH_410        /* luma 64 to 256 with chroma a quarter, else 64 */
} radeon_pitch_rule;

/* Whether the card swaps the outer channels of an RGB picture (OV0_TEST). */
typedef enum radeon_uv_order {
    RADEON_UV_AS_READ = 0,
    RADEON_UV_SWAPPED = 1 /* the RGB-ordered formats */
} radeon_uv_order;

/* Whether the scaler's program-load start bit is set (OV0_SCALE_CNTL). */
typedef enum radeon_program_start {
    RADEON_NO_PROGRAM_START = 0,
    RADEON_PROGRAM_START = 1 /* the RGB formats */
} radeon_program_start;

/* What is the Radeon's own about a format it takes, one row each in
 * supported_fourcc; what the format is comes from <sorva/formats.h>. */
typedef struct fourcc_desc_s {
    uint32_t fourcc;
    uint32_t max_srcw;           /* widest source in pixels the format was rated
                                  * for; sources are limited by the scaler's
                                  * fields instead (radeon_scaler_sizes_valid) */
    uint32_t surf_id;            /* scaler surface format code */
    radeon_uv_order uv_order;
    radeon_program_start program_start;
    radeon_pitch_rule pitch_rule;
} fourcc_desc_s;

#define SUPPORTED_FOURCCS 15
extern const fourcc_desc_s supported_fourcc[SUPPORTED_FOURCCS];

/* The row of fourcc, or NULL when the overlay does not take it. */
const fourcc_desc_s *radeon_find_format(uint32_t fourcc);

/* A format as the scaler and the frame layout use it: the Radeon's row
 * with what the library says the format is. */
typedef struct radeon_format_s {
    uint32_t surf_id;
    int32_t swap_uv;             /* 1: OV0_TEST swaps U and V */
    int32_t load_prg_start;      /* 1: OV0_SCALE_CNTL's program-load start */
    radeon_pitch_rule pitch_rule;
    uint32_t bytes_per_pixel;    /* of plane 1 as the scaler fetches it */
    uint32_t bytes_per_uv_pixel; /* of planes 2 and 3; 0 where there is no chroma */
    uint32_t horz_uv_subsample;  /* of the surface the scaler reads */
    uint32_t vert_uv_subsample;
    uint32_t line_bytes_per_pixel; /* bytes of one source line per pixel */
    uint32_t chroma_lines_divisor; /* frame lines = h + h / divisor; 0: h */
    radeon_plane_layout layout;
    int32_t u_plane_first;       /* I420, IYUV: U right after Y, then V */
} radeon_format_s;

/* The format of fourcc; an unlisted code (which the playback configuration
 * refuses before) is sized and scaled as YUY2. */
radeon_format_s radeon_format_for(uint32_t fourcc);

/* The line-pitch alignment in bytes (16 to 256) for fourcc, honouring the
 * client's per-plane request spitch where it is consistent. */
uint32_t radeon_query_pitch(uint32_t fourcc, const sorva_yuv_s *spitch);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_FORMATS_H */
