/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Where the virtual NVIDIA card keeps what it answers: byte offsets in its
// register aperture, register offsets inside the PVIDEO block of each
// overlay class, CRTC indices, and the fields the card composes or reads.
// The card's own map, written from the chip's point of view; it shares
// nothing with the driver but the field helpers.
#pragma once

#include <cstdint>

#include "hwaccess/reg_field.h"

namespace sorva::sim::nvidia {

// Each list below names its registers once: X(identifier, offset or
// index, the chip's name).  The card's constants and the trace decoder's
// names both come from the lists.
#define SORVA_NV_REGISTER_OFFSET(id, at, name) constexpr uint32_t id = at;
#define SORVA_NV_REGISTER_INDEX(id, at, name) constexpr uint8_t id = at;
#define SORVA_NV_REGISTER_NAME(id, at, name) \
    if (where == (at))                       \
        return name;

constexpr uint32_t mib = 0x100000;
constexpr uint32_t aperture_size = 16 * mib;

// VGA ports: PCIO carries CRTC and sequencer, PVIO the sequencer
constexpr uint32_t pcio = 0x601000;
constexpr uint32_t pvio = 0x0C0000;
constexpr uint32_t seq_index = 0x3C4;
constexpr uint32_t seq_data = 0x3C5;
constexpr uint32_t crtc_index = 0x3D4;
constexpr uint32_t crtc_data = 0x3D5;

// Registers at fixed offsets in the aperture: master control, the frame-
// buffer interface and the VGA index ports.
#define SORVA_NVIDIA_CARD_REGISTERS(X)                    \
    X(pmc_boot, 0x000000, "PMC_BOOT_0")                   \
    X(pmc_enable, 0x000200, "PMC_ENABLE")                 \
    X(pfb_boot, 0x100000, "PFB_BOOT_0")                   \
    X(pfb_memory_size, 0x10020C, "PFB_MEMORY_SIZE") /* NV10 and later: bytes */ \
    X(pcio_crtc_index, pcio + crtc_index, "PCIO_CRTC_INDEX") \
    X(pcio_seq_index, pcio + seq_index, "PCIO_SEQ_INDEX") \
    X(pvio_seq_index, pvio + seq_index, "PVIO_SEQ_INDEX")
SORVA_NVIDIA_CARD_REGISTERS(SORVA_NV_REGISTER_OFFSET)
constexpr const char *register_name(uint32_t where)
{
    SORVA_NVIDIA_CARD_REGISTERS(SORVA_NV_REGISTER_NAME)
    return nullptr;
}

// Master control
constexpr reg_field pmc_boot_architecture = {20, 8};

// Frame-buffer interface
constexpr uint32_t nv03_sdram_strap = bit(5);
constexpr reg_field nv03_ram_amount = {0, 2};  // 1 MiB << amount
constexpr uint32_t nv04_ext_amount = bit(8);
constexpr reg_field nv04_ram_amount = {0, 2};
constexpr reg_field nv04_ext_ram_steps = {12, 4};  // 2 MiB steps less one

// PVIDEO: one block per overlay class
constexpr uint32_t pvideo_nv04 = 0x680000;
constexpr uint32_t pvideo_nv10 = 0x008000;
constexpr uint32_t pvideo_span = 0x1000;
// In each PVIDEO block, the RAMDAC's word with the screen depth.
#define SORVA_NVIDIA_PVIDEO_SHARED_REGISTERS(X) X(pvideo_screen_depth, 0x600, "PRAMDAC_GENERAL_CONTROL")
SORVA_NVIDIA_PVIDEO_SHARED_REGISTERS(SORVA_NV_REGISTER_OFFSET)
constexpr const char *pvideo_shared_register_name(uint32_t where)
{
    SORVA_NVIDIA_PVIDEO_SHARED_REGISTERS(SORVA_NV_REGISTER_NAME)
    return nullptr;
}
constexpr uint32_t screen_depth_565 = bit(12);

constexpr uint8_t unlock_key = 0x57;  // in either lock register
constexpr unsigned first_extended_crtc = 0x19;

// The sequencer register behind the index port that opens the extended
// CRTC registers of the RIVA 128.
namespace seq {
#define SORVA_NVIDIA_SEQ_REGISTERS(X) X(lock, 0x06, "LOCK")
SORVA_NVIDIA_SEQ_REGISTERS(SORVA_NV_REGISTER_INDEX)
constexpr const char *register_name(uint32_t where)
{
    SORVA_NVIDIA_SEQ_REGISTERS(SORVA_NV_REGISTER_NAME)
    return nullptr;
}
}  // namespace seq

// CRTC registers that describe the desktop, and the lock of the extended
// ones
namespace crtc {
#define SORVA_NVIDIA_CRTC_REGISTERS(X)                                                 \
    X(h_display_end, 0x01, "H_DISPLAY_END") /* characters less one */                  \
    X(overflow, 0x07, "OVERFLOW")                                                      \
    X(start_hi, 0x0C, "START_HI")                                                      \
    X(start_lo, 0x0D, "START_LO")                                                      \
    X(v_display_end, 0x12, "V_DISPLAY_END") /* lines less one, bits 0-7 */             \
    X(offset, 0x13, "OFFSET") /* line offset in 8-byte units, bits 0-7 */              \
    X(ext_start_offset, 0x19, "REPAINT0")                                              \
    X(lock, 0x1F, "LOCK")                                                              \
    X(ext_offset_hi, 0x25, "EXTRA")                                                    \
    X(ext_pixel_format, 0x28, "PIXEL")                                                 \
    X(ext_start_hi, 0x2D, "HEB")
SORVA_NVIDIA_CRTC_REGISTERS(SORVA_NV_REGISTER_INDEX)
constexpr const char *register_name(uint32_t where)
{
    SORVA_NVIDIA_CRTC_REGISTERS(SORVA_NV_REGISTER_NAME)
    return nullptr;
}
constexpr reg_field overflow_v_display_end_8 = {1, 1};
constexpr reg_field overflow_v_display_end_9 = {6, 1};
constexpr reg_field ext_start_16 = {0, 5};
constexpr reg_field ext_offset_8 = {5, 3};
constexpr reg_field ext_offset_11 = {5, 1};
constexpr reg_field pixel_format_code = {0, 2};
constexpr reg_field ext_start_21 = {5, 2};
}  // namespace crtc

// NV10-class overlay, offsets in its PVIDEO block
namespace nv10 {
#define SORVA_NVIDIA_NV10_REGISTERS(X)                                                        \
    X(buffer, 0x700, "PVIDEO_BUFFER")                                                         \
    X(stop, 0x704, "PVIDEO_STOP")                                                             \
    X(uv_base, 0x800, "PVIDEO_UV_BASE0")                                                      \
    X(uv_limit, 0x808, "PVIDEO_UV_LIMIT0")                                                    \
    X(base, 0x900, "PVIDEO_BASE0")                                                            \
    X(limit, 0x908, "PVIDEO_LIMIT0")                                                          \
    X(luminance, 0x910, "PVIDEO_LUMINANCE0") /* brightness term high, contrast term low */    \
    X(chrominance, 0x918, "PVIDEO_CHROMINANCE0") /* sine term high, cosine term low */        \
    X(offset, 0x920, "PVIDEO_OFFSET0")                                                        \
    X(size_in, 0x928, "PVIDEO_SIZE_IN0") /* source height high, width low */                  \
    X(point_in, 0x930, "PVIDEO_POINT_IN0")                                                    \
    X(ds_dx, 0x938, "PVIDEO_DS_DX0") /* 12.20 */                                              \
    X(dt_dy, 0x940, "PVIDEO_DT_DY0") /* 12.20 */                                              \
    X(point_out, 0x948, "PVIDEO_POINT_OUT0")                                                  \
    X(size_out, 0x950, "PVIDEO_SIZE_OUT0")                                                    \
    X(format, 0x958, "PVIDEO_FORMAT0")                                                        \
    X(colour_key, 0xB00, "PVIDEO_COLOR_KEY")
SORVA_NVIDIA_NV10_REGISTERS(SORVA_NV_REGISTER_OFFSET)
constexpr const char *register_name(uint32_t where)
{
    SORVA_NVIDIA_NV10_REGISTERS(SORVA_NV_REGISTER_NAME)
    return nullptr;
}
constexpr uint32_t buffer_active = bit(0) | bit(4);
constexpr reg_field format_pitch = {0, 16};
constexpr uint32_t format_yuy2 = bit(16);
constexpr uint32_t format_colour_key = bit(20);
}  // namespace nv10

// NV04-class overlay, offsets in its PVIDEO block
namespace nv04 {
#define SORVA_NVIDIA_NV04_REGISTERS(X)                                       \
    X(scale, 0x200, "PVIDEO_NV04_SCALE") /* 5.11 halves, x low */            \
    X(control_y, 0x204, "PVIDEO_NV04_CONTROL_Y")                             \
    X(control_x, 0x208, "PVIDEO_NV04_CONTROL_X")                             \
    X(buf0_start, 0x20C, "PVIDEO_NV04_BUF0_START")                           \
    X(buf1_start, 0x210, "PVIDEO_NV04_BUF1_START")                           \
    X(buf0_pitch, 0x214, "PVIDEO_NV04_BUF0_PITCH")                           \
    X(buf1_pitch, 0x218, "PVIDEO_NV04_BUF1_PITCH")                           \
    X(buf0_offset, 0x21C, "PVIDEO_NV04_BUF0_OFFSET")                         \
    X(buf1_offset, 0x220, "PVIDEO_NV04_BUF1_OFFSET")                         \
    X(oe_state, 0x224, "PVIDEO_NV04_OE_STATE")                               \
    X(buffer, 0x228, "PVIDEO_NV04_SU_STATE")                                 \
    X(rm_state, 0x22C, "PVIDEO_NV04_RM_STATE")                               \
    X(window_pos, 0x230, "PVIDEO_NV04_WINDOW_POS")                           \
    X(window_size, 0x234, "PVIDEO_NV04_WINDOW_SIZE")                         \
    X(fifo_thres, 0x238, "PVIDEO_NV04_FIFO_THRES")                           \
    X(fifo_burst, 0x23C, "PVIDEO_NV04_FIFO_BURST")                           \
    X(colour_key, 0x240, "PVIDEO_NV04_COLOR_KEY")                            \
    X(control, 0x244, "PVIDEO_NV04_CONTROL")                                 \
    X(red_offset, 0x280, "PVIDEO_NV04_RED_OFFSET")                           \
    X(green_offset, 0x284, "PVIDEO_NV04_GREEN_OFFSET")                       \
    X(blue_offset, 0x288, "PVIDEO_NV04_BLUE_OFFSET")                         \
    X(csc_adjust, 0x28C, "PVIDEO_NV04_CSC_ADJUST")
SORVA_NVIDIA_NV04_REGISTERS(SORVA_NV_REGISTER_OFFSET)
constexpr const char *register_name(uint32_t where)
{
    SORVA_NVIDIA_NV04_REGISTERS(SORVA_NV_REGISTER_NAME)
    return nullptr;
}
constexpr uint32_t buffer_select = bit(16);
constexpr uint32_t control_on = bit(0);
constexpr uint32_t control_colour_key = bit(4);
constexpr uint32_t control_yuy2 = bit(8);
}  // namespace nv04

// Halves of the position and size words of both classes: x or width low.
constexpr reg_field low_half = {0, 16};
constexpr reg_field high_half = {16, 16};

}  // namespace sorva::sim::nvidia
