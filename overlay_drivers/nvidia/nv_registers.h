/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Register map of the NVIDIA chips as the overlay driver uses it: each
 * register by its byte offset in its window, with its fields beneath it.
 */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_REGISTERS_H
#define OVERLAY_DRIVERS_NVIDIA_NV_REGISTERS_H

#include <stdint.h>

#include "hwaccess/reg_field.h"

namespace nvidia_vid {

/* Bytes of the register aperture that the driver maps. */
constexpr uint32_t NV_APERTURE_SIZE = 0xC08000u;

/* Window offsets in the register aperture. */
constexpr uint32_t NV_PMC_OFFSET = 0x000000u;
constexpr uint32_t NV_PFIFO_OFFSET = 0x002000u;
constexpr uint32_t NV_PVIDEO_NV10_OFFSET = 0x008000u;
constexpr uint32_t NV_PVIO_OFFSET = 0x0C0000u;
constexpr uint32_t NV_PFB_OFFSET = 0x100000u;
constexpr uint32_t NV_PGRAPH_OFFSET = 0x400000u;
constexpr uint32_t NV_PCIO_OFFSET = 0x601000u;
constexpr uint32_t NV_PVIDEO_NV04_OFFSET = 0x680000u;
constexpr uint32_t NV_PRAMIN_OFFSET = 0x700000u;
constexpr uint32_t NV_FIFO_OFFSET = 0x800000u;
/* On the RIVA 128 the instance memory lies in the frame-buffer aperture. */
constexpr uint32_t NV_PRAMIN_NV03_FB_OFFSET = 0xC00000u;

/* ---- PMC ---- */
constexpr uint32_t PMC_BOOT_0 = 0x000u;
constexpr reg_field PMC_BOOT_0_STEPPING = {0, 4};
constexpr reg_field PMC_BOOT_0_REVISION = {4, 4};
constexpr uint32_t PMC_ENABLE = 0x200u;
constexpr uint32_t PMC_ENABLE_PMEDIA = bit(4);
constexpr uint32_t PMC_ENABLE_PFB = bit(20);
constexpr uint32_t PMC_ENABLE_PVIDEO = bit(28);
/* The three units the overlay needs, switched on together. */
constexpr uint32_t PMC_ENABLE_OVERLAY_UNITS = PMC_ENABLE_PMEDIA | PMC_ENABLE_PFB | PMC_ENABLE_PVIDEO;

/* ---- PFB ---- */
constexpr uint32_t PFB_BOOT_0 = 0x000u;
constexpr reg_field PFB_BOOT_0_RAM_AMOUNT = {0, 2};
constexpr uint32_t PFB_BOOT_0_NV03_SDRAM = bit(5);
constexpr uint32_t PFB_BOOT_0_NV04_EXT_AMOUNT = bit(8); /* the size is in PFB_BOOT_0_NV04_EXT_SIZE */
constexpr reg_field PFB_BOOT_0_NV04_EXT_SIZE = {12, 4}; /* 2 MiB steps less one */
constexpr uint32_t PFB_MEMORY_SIZE = 0x20Cu; /* NV10 and later */
constexpr reg_field PFB_MEMORY_SIZE_MIB = {20, 12};

/* ---- VGA ports in PCIO and PVIO (8-bit) ---- */
constexpr uint32_t VGA_SEQ_INDEX = 0x3C4u;
constexpr uint32_t VGA_SEQ_DATA = 0x3C5u;
constexpr uint32_t VGA_CRTC_INDEX = 0x3D4u;
constexpr uint32_t VGA_CRTC_DATA = 0x3D5u;

/* ---- Sequencer and CRTC registers, by index ---- */
constexpr uint8_t SEQ_EXT_LOCK = 0x06u;
constexpr uint8_t CRTC_EXT_LOCK = 0x1Fu;
constexpr uint8_t EXT_LOCK_VALUE = 0x99u;
constexpr uint8_t EXT_UNLOCK_VALUE = 0x57u;
constexpr uint8_t CRTC_H_DISPLAY_END = 0x01u;
constexpr uint8_t CRTC_OVERFLOW = 0x07u;
constexpr reg_field CRTC_OVERFLOW_V_DISPLAY_END_8 = {1, 1};
constexpr reg_field CRTC_OVERFLOW_V_DISPLAY_END_9 = {6, 1};
constexpr uint8_t CRTC_START_ADDR_HI = 0x0Cu;
constexpr uint8_t CRTC_START_ADDR_LO = 0x0Du;
constexpr uint8_t CRTC_V_DISPLAY_END = 0x12u;
constexpr uint8_t CRTC_OFFSET = 0x13u;
constexpr uint8_t CRTC_EXT_START_OFFSET = 0x19u;
constexpr reg_field CRTC_EXT_START_OFFSET_START_16 = {0, 5}; /* start address bits 16-20 */
constexpr reg_field CRTC_EXT_START_OFFSET_OFFSET_8 = {5, 3}; /* line offset bits 8-10 */
constexpr uint8_t CRTC_EXT_OFFSET_HI = 0x25u;
constexpr reg_field CRTC_EXT_OFFSET_HI_OFFSET_11 = {5, 1}; /* line offset bit 11 */
constexpr uint8_t CRTC_EXT_PIXEL_FORMAT = 0x28u;
constexpr reg_field CRTC_EXT_PIXEL_FORMAT_CODE = {0, 2};
constexpr uint8_t CRTC_EXT_START_HI = 0x2Du;
constexpr reg_field CRTC_EXT_START_HI_START_21 = {5, 2}; /* start address bits 21-22 */

/* ---- PVIDEO, both classes ---- */
constexpr uint32_t PVIDEO_SCREEN_DEPTH = 0x600u;
constexpr uint32_t PVIDEO_SCREEN_DEPTH_565 = bit(12); /* a 16 bpp desktop is 5-6-5 */

/* ---- PVIDEO, NV10 class ---- */
constexpr uint32_t PVIDEO_BUFFER = 0x700u;
constexpr uint32_t PVIDEO_STOP = 0x704u;
constexpr uint32_t PVIDEO_BUFFER_ACTIVE = bit(0) | bit(4); /* in PVIDEO_BUFFER and PVIDEO_STOP */
constexpr uint32_t PVIDEO_BUFFER_USE_0 = bit(0);
constexpr uint32_t PVIDEO_UV_BASE0 = 0x800u;
constexpr uint32_t PVIDEO_UV_LIMIT0 = 0x808u;
constexpr uint32_t PVIDEO_BASE0 = 0x900u;
constexpr uint32_t PVIDEO_LIMIT0 = 0x908u;
constexpr uint32_t PVIDEO_LUMINANCE0 = 0x910u;
constexpr reg_field PVIDEO_LUMINANCE0_CONTRAST = {0, 16};
constexpr reg_field PVIDEO_LUMINANCE0_BRIGHTNESS = {16, 16};
/* Saturation times the cosine and the sine of the hue angle, signed, 4096
 * for 1: Cb' = cos Cb + sin Cr, Cr' = cos Cr - sin Cb. */
constexpr uint32_t PVIDEO_CHROMINANCE0 = 0x918u;
constexpr reg_field PVIDEO_CHROMINANCE0_COS = {0, 16};
constexpr reg_field PVIDEO_CHROMINANCE0_SIN = {16, 16};
constexpr uint32_t PVIDEO_REG_920 = 0x920u; /* written 0 at every start */
constexpr uint32_t PVIDEO_SIZE_IN0 = 0x928u;
constexpr reg_field PVIDEO_SIZE_IN0_WIDTH = {0, 16};
constexpr reg_field PVIDEO_SIZE_IN0_HEIGHT = {16, 16};
constexpr uint32_t PVIDEO_REG_930 = 0x930u; /* written 0 at every start */
constexpr uint32_t PVIDEO_DS_DX0 = 0x938u; /* source pixels per window pixel, 12.20 */
constexpr uint32_t PVIDEO_DT_DY0 = 0x940u; /* source lines per window line, 12.20 */
constexpr uint32_t PVIDEO_STEP_FRACTION_BITS = 20u;
constexpr uint32_t PVIDEO_POINT_OUT0 = 0x948u;
constexpr reg_field PVIDEO_POINT_OUT0_X = {0, 16};
constexpr reg_field PVIDEO_POINT_OUT0_Y = {16, 16};
constexpr uint32_t PVIDEO_SIZE_OUT0 = 0x950u;
/* A size with the top bit of its half set reads as negative to the engine. */
constexpr reg_field PVIDEO_SIZE_OUT0_WIDTH = {0, 15};
constexpr reg_field PVIDEO_SIZE_OUT0_HEIGHT = {16, 15};
constexpr uint32_t PVIDEO_FORMAT0 = 0x958u;
constexpr reg_field PVIDEO_FORMAT0_PITCH = {0, 16};
constexpr uint32_t PVIDEO_FORMAT0_YUY2 = bit(16);
constexpr uint32_t PVIDEO_FORMAT0_COLORKEY = bit(20);
constexpr uint32_t PVIDEO_COLOR_KEY = 0xB00u;

/* ---- PVIDEO, NV04 class ---- */
constexpr uint32_t PVIDEO_NV04_SCALE = 0x200u; /* source-to-window ratios, 5.11 */
constexpr reg_field PVIDEO_NV04_SCALE_X = {0, 16};
constexpr reg_field PVIDEO_NV04_SCALE_Y = {16, 16};
constexpr uint32_t PVIDEO_NV04_SCALE_FRACTION_BITS = 11u;
/* Words the start writes with fixed values. */
constexpr uint32_t PVIDEO_NV04_REG_204 = 0x204u;
constexpr uint32_t PVIDEO_NV04_REG_208 = 0x208u;
constexpr uint32_t PVIDEO_NV04_BUF0_START = 0x20Cu;
constexpr uint32_t PVIDEO_NV04_BUF1_START = 0x210u;
constexpr uint32_t PVIDEO_NV04_BUF0_PITCH = 0x214u;
constexpr uint32_t PVIDEO_NV04_BUF1_PITCH = 0x218u;
constexpr uint32_t PVIDEO_NV04_REG_21C = 0x21Cu;
constexpr uint32_t PVIDEO_NV04_REG_220 = 0x220u;
constexpr uint32_t PVIDEO_NV04_REG_224 = 0x224u; /* cleared at start and stop */
constexpr uint32_t PVIDEO_NV04_BUFFER = 0x228u;  /* cleared at start and stop, then toggled */
constexpr uint32_t PVIDEO_NV04_BUFFER_TOGGLE = bit(16);
constexpr uint32_t PVIDEO_NV04_REG_22C = 0x22Cu; /* cleared at start and stop */
constexpr uint32_t PVIDEO_NV04_WINDOW_POS = 0x230u;
constexpr reg_field PVIDEO_NV04_WINDOW_POS_X = {0, 16};
constexpr reg_field PVIDEO_NV04_WINDOW_POS_Y = {16, 16};
constexpr uint32_t PVIDEO_NV04_WINDOW_SIZE = 0x234u;
/* As on the NV10 class, a half with its top bit set reads as negative. */
constexpr reg_field PVIDEO_NV04_WINDOW_SIZE_WIDTH = {0, 15};
constexpr reg_field PVIDEO_NV04_WINDOW_SIZE_HEIGHT = {16, 15};
constexpr uint32_t PVIDEO_NV04_REG_238 = 0x238u;
constexpr uint32_t PVIDEO_NV04_REG_23C = 0x23Cu;
constexpr uint32_t PVIDEO_NV04_COLOR_KEY = 0x240u;
constexpr uint32_t PVIDEO_NV04_CONTROL = 0x244u;
constexpr uint32_t PVIDEO_NV04_CONTROL_ON = bit(0);
constexpr uint32_t PVIDEO_NV04_CONTROL_COLORKEY = bit(4);
constexpr uint32_t PVIDEO_NV04_CONTROL_YUY2 = bit(8);
constexpr uint32_t PVIDEO_NV04_RED_OFFSET = 0x280u;
constexpr uint32_t PVIDEO_NV04_GREEN_OFFSET = 0x284u;
constexpr uint32_t PVIDEO_NV04_BLUE_OFFSET = 0x288u;
constexpr uint32_t PVIDEO_NV04_REG_28C = 0x28Cu;

/* ---- Colour key words, by screen depth ---- */
constexpr uint32_t COLOR_KEY_16BPP_ENABLE = bit(15);
constexpr uint32_t COLOR_KEY_32BPP_ENABLE = bit(31);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_REGISTERS_H */
