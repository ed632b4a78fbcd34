/* SPDX-License-Identifier: LGPL-2.1-or-later */
/**
 * @file formats.h
 * @brief The pixel formats the library knows: what each one is, described
 * once for the loader, the drivers and every client.
 *
 * A client lists them with sorva_format_get() from index 0 until it gives
 * NULL, or looks one up with sorva_format_find(); whether a card's overlay
 * takes a format is svlQueryFourcc()'s answer.  The records are constant and
 * live as long as the library: any thread may call either function at any
 * time.
 */
#ifndef SORVA_FORMATS_H
#define SORVA_FORMATS_H

#include <stdint.h>

#include <sorva/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/** How a format's samples lie in a frame buffer. */
typedef enum sorva_format_kind {
    SORVA_FORMAT_PLANAR_YUV = 0, /**< A Y plane, then two subsampled chroma planes. */
    SORVA_FORMAT_LUMA = 1,       /**< A Y plane alone; chroma reads as grey. */
    SORVA_FORMAT_PACKED_YUV = 2, /**< 4:2:2 pixel pairs of four bytes in one plane. */
    SORVA_FORMAT_RGB = 3         /**< One plane of little-endian RGB pixel words. */
} sorva_format_kind;

/** One pixel format. */
typedef struct sorva_format_s {
    uint32_t fourcc;           /**< Its code in fourcc.h. */
    const char *name;          /**< The code as people write it: "YV12", "RGB16". */
    uint8_t kind;              /**< A sorva_format_kind. */
    uint8_t planes;            /**< Planes of a frame: 3 for planar YUV, else 1. */
    uint8_t bytes_per_pixel;   /**< Bytes a pixel takes in the first plane. */
    uint8_t chroma_shift_x;    /**< log2 of the horizontal chroma subsampling
                                *   (packed 4:2:2: 1, a line holds whole pairs);
                                *   0 where there is no chroma. */
    uint8_t chroma_shift_y;    /**< log2 of the vertical chroma subsampling. */
    uint8_t u_plane_first;     /**< Planar YUV: the U plane comes before V. */
    uint8_t pair_order[4];     /**< Packed YUV: byte positions of Y0, U, Y1, V in
                                *   a pixel pair; zero otherwise. */
    uint8_t red_bits;          /**< RGB: bits of red; zero otherwise. */
    uint8_t green_bits;        /**< RGB: bits of green. */
    uint8_t blue_bits;         /**< RGB: bits of blue. */
    uint8_t red_shift;         /**< RGB: the lowest bit of red in the pixel word. */
    uint8_t green_shift;       /**< RGB: the lowest bit of green. */
    uint8_t blue_shift;        /**< RGB: the lowest bit of blue. */
} sorva_format_s;

/** The format at index (0, 1, ...), in the order of fourcc.h: planar YUV,
 *  packed YUV, RGB; NULL past the last one. */
SORVA_API const sorva_format_s *sorva_format_get(unsigned index);

/** The format of a FourCC code, or NULL for a code the library does not know. */
SORVA_API const sorva_format_s *sorva_format_find(uint32_t fourcc);

#ifdef __cplusplus
}
#endif

#endif /* SORVA_FORMATS_H */
