/* SPDX-License-Identifier: LGPL-2.1-or-later */
/**
 * @file fourcc.h
 * @brief Pixel formats as FourCC codes: a uint32 whose least significant byte is
 * the first letter ("YUY2" is 0x32595559).  The packed RGB codes carry the
 * letters in the low three bytes and the bit depth in the top byte; the
 * loader turns the other byte order into this one.
 */
#ifndef SORVA_FOURCC_H
#define SORVA_FOURCC_H

/** The code of four letters, a first: SORVA_FOURCC('Y','U','Y','2'). */
#define SORVA_FOURCC(a, b, c, d) \
    ((unsigned)(a) | ((unsigned)(b) << 8) | ((unsigned)(c) << 16) | ((unsigned)(d) << 24))

/* Planar YUV: a Y plane, then the chroma planes (see the frame layout of
 * sorva.h) */
#define SORVA_FOURCC_Y800 0x30303859u /**< Luma only. */
#define SORVA_FOURCC_YVU9 0x39555659u /**< 4:1:0, V plane before U. */
#define SORVA_FOURCC_IF09 0x39304649u /**< YVU9 with a motion plane. */
#define SORVA_FOURCC_YV12 0x32315659u /**< 4:2:0, V plane before U. */
#define SORVA_FOURCC_I420 0x30323449u /**< 4:2:0, U plane before V. */
#define SORVA_FOURCC_IYUV 0x56555949u /**< The same as I420. */

/* Packed YUV 4:2:2 */
#define SORVA_FOURCC_UYVY 0x59565955u /**< U Y0 V Y1 per pixel pair. */
#define SORVA_FOURCC_YUY2 0x32595559u /**< Y0 U Y1 V per pixel pair. */
#define SORVA_FOURCC_YVYU 0x55595659u /**< Y0 V Y1 U per pixel pair. */

/* Packed RGB: letters in memory order, bit depth in the top byte */
#define SORVA_FOURCC_RGB15 0x0F424752u /**< RGB, 15 bits (5-5-5). */
#define SORVA_FOURCC_BGR15 0x0F524742u /**< BGR, 15 bits (5-5-5). */
#define SORVA_FOURCC_RGB16 0x10424752u /**< RGB, 16 bits (5-6-5). */
#define SORVA_FOURCC_BGR16 0x10524742u /**< BGR, 16 bits (5-6-5). */
#define SORVA_FOURCC_RGB32 0x20424752u /**< RGB, 32 bits. */
#define SORVA_FOURCC_BGR32 0x20524742u /**< BGR, 32 bits. */

#endif /* SORVA_FOURCC_H */
