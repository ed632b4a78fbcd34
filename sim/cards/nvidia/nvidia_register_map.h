// Where the virtual NVIDIA card keeps what it answers: byte offsets in its
// register aperture, register offsets inside the PVIDEO block of each
// overlay class, CRTC indices, and the fields the card composes or reads.
// The card's own map, written from the chip's point of view; it shares
// nothing with the driver but the field helpers.
#pragma once

#include <cstdint>

#include "hwaccess/reg_field.h"

namespace sorva::sim::nvidia {

constexpr uint32_t mib = 0x100000;
constexpr uint32_t aperture_size = 16 * mib;

// Master control
constexpr uint32_t pmc_boot = 0x000000;
constexpr uint32_t pmc_enable = 0x000200;
constexpr reg_field pmc_boot_architecture = {20, 8};

// Frame-buffer interface
constexpr uint32_t pfb_boot = 0x100000;
constexpr uint32_t nv03_sdram_strap = bit(5);
constexpr reg_field nv03_ram_amount = {0, 2};  // 1 MiB << amount
constexpr uint32_t nv04_ext_amount = bit(8);
constexpr reg_field nv04_ram_amount = {0, 2};
constexpr reg_field nv04_ext_ram_steps = {12, 4};  // 2 MiB steps less one
constexpr uint32_t pfb_memory_size = 0x10020C;  // NV10 and later: bytes

// PVIDEO: one block per overlay class
constexpr uint32_t pvideo_nv04 = 0x680000;
constexpr uint32_t pvideo_nv10 = 0x008000;
constexpr uint32_t pvideo_span = 0x1000;
constexpr uint32_t pvideo_screen_depth = 0x600;
constexpr uint32_t screen_depth_565 = bit(12);

// VGA ports: PCIO carries CRTC and sequencer, PVIO the sequencer
constexpr uint32_t pcio = 0x601000;
constexpr uint32_t pvio = 0x0C0000;
constexpr uint32_t seq_index = 0x3C4;
constexpr uint32_t seq_data = 0x3C5;
constexpr uint32_t crtc_index = 0x3D4;
constexpr uint32_t crtc_data = 0x3D5;

constexpr uint8_t seq_lock = 0x06;
constexpr uint8_t crtc_lock = 0x1F;
constexpr uint8_t unlock_key = 0x57;
constexpr unsigned first_extended_crtc = 0x19;

// CRTC registers that describe the desktop
namespace crtc {
constexpr uint8_t h_display_end = 0x01;  // characters less one
constexpr uint8_t overflow = 0x07;
constexpr reg_field overflow_v_display_end_8 = {1, 1};
constexpr reg_field overflow_v_display_end_9 = {6, 1};
constexpr uint8_t start_hi = 0x0C;
constexpr uint8_t start_lo = 0x0D;
constexpr uint8_t v_display_end = 0x12;  // lines less one, bits 0-7
constexpr uint8_t offset = 0x13;         // line offset in 8-byte units, bits 0-7
constexpr uint8_t ext_start_offset = 0x19;
constexpr reg_field ext_start_16 = {0, 5};
constexpr reg_field ext_offset_8 = {5, 3};
constexpr uint8_t ext_offset_hi = 0x25;
constexpr reg_field ext_offset_11 = {5, 1};
constexpr uint8_t ext_pixel_format = 0x28;
constexpr reg_field pixel_format_code = {0, 2};
constexpr uint8_t ext_start_hi = 0x2D;
constexpr reg_field ext_start_21 = {5, 2};
}  // namespace crtc

// NV10-class overlay, offsets in its PVIDEO block
namespace nv10 {
constexpr uint32_t buffer = 0x700;
constexpr uint32_t stop = 0x704;
constexpr uint32_t buffer_active = bit(0) | bit(4);
constexpr uint32_t uv_base = 0x800;
constexpr uint32_t uv_limit = 0x808;
constexpr uint32_t base = 0x900;
constexpr uint32_t limit = 0x908;
constexpr uint32_t luminance = 0x910;    // brightness term high, contrast term low
constexpr uint32_t chrominance = 0x918;  // sine term high, cosine term low
constexpr uint32_t size_in = 0x928;      // source height high, width low
constexpr uint32_t ds_dx = 0x938;  // 12.20
constexpr uint32_t dt_dy = 0x940;  // 12.20
constexpr uint32_t point_out = 0x948;
constexpr uint32_t size_out = 0x950;
constexpr uint32_t format = 0x958;
constexpr reg_field format_pitch = {0, 16};
constexpr uint32_t format_yuy2 = bit(16);
constexpr uint32_t format_colour_key = bit(20);
constexpr uint32_t colour_key = 0xB00;
}  // namespace nv10

// NV04-class overlay, offsets in its PVIDEO block
namespace nv04 {
constexpr uint32_t scale = 0x200;  // 5.11 halves, x low
constexpr uint32_t buf0_start = 0x20C;
constexpr uint32_t buf1_start = 0x210;
constexpr uint32_t buf0_pitch = 0x214;
constexpr uint32_t buf1_pitch = 0x218;
constexpr uint32_t buffer = 0x228;
constexpr uint32_t buffer_select = bit(16);
constexpr uint32_t window_pos = 0x230;
constexpr uint32_t window_size = 0x234;
constexpr uint32_t colour_key = 0x240;
constexpr uint32_t control = 0x244;
constexpr uint32_t control_on = bit(0);
constexpr uint32_t control_colour_key = bit(4);
constexpr uint32_t control_yuy2 = bit(8);
constexpr uint32_t red_offset = 0x280;
constexpr uint32_t green_offset = 0x284;
constexpr uint32_t blue_offset = 0x288;
}  // namespace nv04

// Halves of the position and size words of both classes: x or width low.
constexpr reg_field low_half = {0, 16};
constexpr reg_field high_half = {16, 16};

}  // namespace sorva::sim::nvidia
