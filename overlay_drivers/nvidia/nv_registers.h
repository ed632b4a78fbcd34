/* Register map of the NVIDIA chips as the overlay driver uses it. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_REGISTERS_H
#define OVERLAY_DRIVERS_NVIDIA_NV_REGISTERS_H

/* Bytes of the register aperture that the driver maps. */
#define NV_APERTURE_SIZE 0xC08000u

/* Window offsets in the register aperture. */
#define NV_PMC_OFFSET 0x000000u
#define NV_PFIFO_OFFSET 0x002000u
#define NV_PVIDEO_NV10_OFFSET 0x008000u
#define NV_PVIO_OFFSET 0x0C0000u
#define NV_PFB_OFFSET 0x100000u
#define NV_PGRAPH_OFFSET 0x400000u
#define NV_PCIO_OFFSET 0x601000u
#define NV_PVIDEO_NV04_OFFSET 0x680000u
#define NV_PRAMIN_OFFSET 0x700000u
#define NV_FIFO_OFFSET 0x800000u
/* On the RIVA 128 the instance memory lies in the frame-buffer aperture. */
#define NV_PRAMIN_NV03_FB_OFFSET 0xC00000u

/* PMC */
#define PMC_BOOT_0 0x000u
#define PMC_ENABLE 0x200u
#define PMC_ENABLE_PMEDIA_PFB_PVIDEO 0x10100010u

/* PFB */
#define PFB_BOOT_0 0x000u
#define PFB_MEMORY_SIZE 0x20Cu /* NV10 and later: size in bytes, low 20 bits clear */

/* VGA ports in PCIO and PVIO */
#define VGA_SEQ_INDEX 0x3C4u
#define VGA_SEQ_DATA 0x3C5u
#define VGA_CRTC_INDEX 0x3D4u
#define VGA_CRTC_DATA 0x3D5u

/* Sequencer and CRTC registers */
#define SEQ_EXT_LOCK 0x06u
#define CRTC_EXT_LOCK 0x1Fu
#define EXT_LOCK_VALUE 0x99u
#define EXT_UNLOCK_VALUE 0x57u
#define CRTC_H_DISPLAY_END 0x01u
#define CRTC_OVERFLOW 0x07u
#define CRTC_START_ADDR_HI 0x0Cu
#define CRTC_START_ADDR_LO 0x0Du
#define CRTC_V_DISPLAY_END 0x12u
#define CRTC_OFFSET 0x13u
#define CRTC_EXT_START_OFFSET 0x19u /* start address bits 16-20, line offset bits 8-10 */
#define CRTC_EXT_OFFSET_HI 0x25u    /* line offset bit 11 */
#define CRTC_EXT_PIXEL_FORMAT 0x28u /* pixel format code in bits 0-1 */
#define CRTC_EXT_START_HI 0x2Du     /* start address bits 21-22 */

/* PVIDEO, both classes: bit 12 set when a 16 bpp desktop is 5-6-5. */
#define PVIDEO_SCREEN_DEPTH 0x600u
#define PVIDEO_DEPTH_565 0x1000u

/* PVIDEO, NV10 class */
#define PVIDEO_BUFFER 0x700u
#define PVIDEO_STOP 0x704u
#define PVIDEO_UV_BASE0 0x800u
#define PVIDEO_UV_LIMIT0 0x808u
#define PVIDEO_BASE0 0x900u
#define PVIDEO_LIMIT0 0x908u
#define PVIDEO_LUMINANCE0 0x910u
#define PVIDEO_CHROMINANCE0 0x918u
#define PVIDEO_REG_920 0x920u
#define PVIDEO_SIZE_IN0 0x928u
#define PVIDEO_REG_930 0x930u
#define PVIDEO_DS_DX0 0x938u
#define PVIDEO_DT_DY0 0x940u
#define PVIDEO_POINT_OUT0 0x948u
#define PVIDEO_SIZE_OUT0 0x950u
#define PVIDEO_FORMAT0 0x958u
#define PVIDEO_COLOR_KEY 0xB00u
#define PVIDEO_BUFFER_ACTIVE 0x11u
#define PVIDEO_FORMAT_YUY2 0x10000u
#define PVIDEO_FORMAT_COLORKEY 0x100000u

/* PVIDEO, NV04 class */
#define PVIDEO_NV04_SCALE 0x200u
#define PVIDEO_NV04_REG_204 0x204u
#define PVIDEO_NV04_REG_208 0x208u
#define PVIDEO_NV04_BUF0_START 0x20Cu
#define PVIDEO_NV04_BUF1_START 0x210u
#define PVIDEO_NV04_BUF0_PITCH 0x214u
#define PVIDEO_NV04_BUF1_PITCH 0x218u
#define PVIDEO_NV04_REG_21C 0x21Cu
#define PVIDEO_NV04_REG_220 0x220u
#define PVIDEO_NV04_REG_224 0x224u
#define PVIDEO_NV04_REG_228 0x228u
#define PVIDEO_NV04_REG_22C 0x22Cu
#define PVIDEO_NV04_WINDOW_POS 0x230u
#define PVIDEO_NV04_WINDOW_SIZE 0x234u
#define PVIDEO_NV04_REG_238 0x238u
#define PVIDEO_NV04_REG_23C 0x23Cu
#define PVIDEO_NV04_COLOR_KEY 0x240u
#define PVIDEO_NV04_CONTROL 0x244u
#define PVIDEO_NV04_RED_OFFSET 0x280u
#define PVIDEO_NV04_GREEN_OFFSET 0x284u
#define PVIDEO_NV04_BLUE_OFFSET 0x288u
#define PVIDEO_NV04_REG_28C 0x28Cu
#define PVIDEO_NV04_CONTROL_ON 0x1u
#define PVIDEO_NV04_CONTROL_COLORKEY 0x10u
#define PVIDEO_NV04_CONTROL_YUY2 0x100u
#define PVIDEO_NV04_BUFFER_TOGGLE 0x10000u /* bit 16 of word 0x228 */

/* Pixel formats */
#define NV_FOURCC_YUY2 0x32595559u
#define NV_FOURCC_UYVY 0x59565955u

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_REGISTERS_H */
