/*
 * The pixel formats the overlay takes, each described once: how the
 * scaler reads it, how its lines and frames are sized and aligned, and how
 * wide a source may be.  The capability query, the frame size and the
 * scaler setup all read this one table.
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
    SURF_YUY2 = 11,
    SURF_UYVY = 12    /* UYVY, YVYU */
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

typedef struct fourcc_desc_s {
    uint32_t fourcc;
    uint32_t max_srcw;           /* widest source in pixels the format was rated
                                  * for; sources are limited by the scaler's
                                  * fields instead (radeon_scaler_sizes_valid) */
    uint32_t surf_id;            /* scaler surface format code */
    int32_t swap_uv;             /* 1 for the RGB-ordered formats (OV0_TEST swap) */
    int32_t load_prg_start;      /* 1 for the RGB formats */
    uint32_t bytes_per_pixel;    /* of plane 1 as the scaler fetches it */
    uint32_t bytes_per_uv_pixel; /* of planes 2 and 3; 0 where there is no chroma */
    uint32_t horz_uv_subsample;
    uint32_t vert_uv_subsample;
    uint32_t line_bytes_per_pixel; /* bytes of one source line per pixel */
    uint32_t chroma_lines_divisor; /* frame lines = h + h / divisor; 0: h */
    radeon_plane_layout layout;
    radeon_pitch_rule pitch_rule;
    int32_t u_plane_first;       /* I420, IYUV: U right after Y, then V */
} fourcc_desc_s;

#define SUPPORTED_FOURCCS 15
extern const fourcc_desc_s supported_fourcc[SUPPORTED_FOURCCS];

/* The row of fourcc, or NULL when the overlay does not take it. */
const fourcc_desc_s *radeon_find_format(uint32_t fourcc);

/* The row of fourcc; an unlisted code (which the playback configuration
 * refuses before) is sized and scaled as YUY2. */
const fourcc_desc_s *radeon_format_for(uint32_t fourcc);

/* The line-pitch alignment in bytes (16 to 256) for fourcc, honouring the
 * client's per-plane request spitch where it is consistent. */
uint32_t radeon_query_pitch(uint32_t fourcc, const sorva_yuv_s *spitch);

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_FORMATS_H */
