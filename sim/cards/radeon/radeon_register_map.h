// Registers of the virtual Radeon card that its model answers and its
// screen is read from, by their offsets in the register window.
#pragma once

#include <cstdint>

namespace sorva::sim::radeon {

// Registers
constexpr uint32_t clock_cntl_index = 0x0008;
constexpr uint32_t clock_cntl_data = 0x000C;
constexpr uint32_t bios_4_scratch = 0x0020;
constexpr uint32_t gen_int_status = 0x0044;
constexpr uint32_t crtc_gen_cntl = 0x0050;
constexpr uint32_t rbbm_soft_reset = 0x00F0;
constexpr uint32_t config_memsize = 0x00F8;
constexpr uint32_t crtc_h_total_disp = 0x0200;
constexpr uint32_t crtc_v_total_disp = 0x0208;
constexpr uint32_t crtc_offset = 0x0224;
constexpr uint32_t crtc_pitch = 0x022C;
constexpr uint32_t display_base_addr = 0x023C;
constexpr uint32_t fp_gen_cntl = 0x0284;
constexpr uint32_t crtc2_h_total_disp = 0x0300;
constexpr uint32_t crtc2_v_total_disp = 0x0308;
constexpr uint32_t crtc2_offset = 0x0324;
constexpr uint32_t crtc2_pitch = 0x032C;
constexpr uint32_t crtc2_gen_cntl = 0x03F8;
constexpr uint32_t rbbm_status_register = 0x0E40;
constexpr uint32_t default_pitch_offset = 0x16E0;
constexpr uint32_t rb2d_dstcache_ctlstat = 0x342C;
constexpr uint32_t disp_merge_cntl = 0x0D60;

// Overlay registers
constexpr uint32_t ov0_y_x_start = 0x0400;
constexpr uint32_t ov0_y_x_end = 0x0404;
constexpr uint32_t ov0_reg_load_cntl = 0x0410;
constexpr uint32_t ov0_scale_cntl = 0x0420;
constexpr uint32_t ov0_v_inc = 0x0424;
constexpr uint32_t ov0_p1_v_accum_init = 0x0428;
constexpr uint32_t ov0_p23_v_accum_init = 0x042C;
constexpr uint32_t ov0_p1_blank_lines_at_top = 0x0430;
constexpr uint32_t ov0_p23_blank_lines_at_top = 0x0434;
constexpr uint32_t ov0_base_addr = 0x043C;
constexpr uint32_t ov0_vid_buf0_base_adrs = 0x0440;
constexpr uint32_t ov0_vid_buf5_base_adrs = 0x0454;
constexpr uint32_t ov0_vid_buf_pitch0_value = 0x0460;
constexpr uint32_t ov0_vid_buf_pitch1_value = 0x0464;
constexpr uint32_t ov0_h_inc = 0x0480;
constexpr uint32_t ov0_step_by = 0x0484;
constexpr uint32_t ov0_p1_h_accum_init = 0x0488;
constexpr uint32_t ov0_p23_h_accum_init = 0x048C;
constexpr uint32_t ov0_p1_x_start_end = 0x0494;
constexpr uint32_t ov0_p2_x_start_end = 0x0498;
constexpr uint32_t ov0_p3_x_start_end = 0x049C;
constexpr uint32_t ov0_filter_cntl = 0x04A0;
constexpr uint32_t ov0_four_tap_coef_0 = 0x04B0;
constexpr uint32_t ov0_graphics_key_clr = 0x04EC;
constexpr uint32_t ov0_graphics_key_msk = 0x04F0;
constexpr uint32_t ov0_key_cntl = 0x04F4;
constexpr uint32_t ov0_test = 0x04F8;
constexpr uint32_t ov0_lin_trans_a = 0x0D20;

// PLL registers
constexpr unsigned pll_vclk_ecp_cntl = 0x08;
constexpr unsigned pll_mclk_cntl = 0x12;
constexpr uint32_t vclk_ecp_power_on = 0x00000003;  // clock source, divider code 0
constexpr uint32_t mclk_power_on = 0x0000000C;

// Bits
constexpr uint32_t engine_busy = 0x80000000;
constexpr uint32_t fifo_entries = 64;
constexpr uint32_t flush_request = 0x0000000F;
constexpr uint32_t flush_busy = 0x80000000;
constexpr uint32_t vsync_flag = 0x00000004;
constexpr uint32_t lock_request = 0x00000001;
constexpr uint32_t lock_granted = 0x00000008;
constexpr uint32_t pll_write_enable = 0x80;
constexpr uint32_t pll_index_mask = 0x3F;
constexpr uint32_t scale_enable = 0x40000000;
constexpr uint32_t scale_soft_reset = 0x80000000;
constexpr uint32_t swap_red_blue = 0x00000020;  // OV0_TEST
constexpr uint32_t buffer_address_mask = 0x0FFFFFF0;
constexpr uint32_t flat_panel_on = 0x00000080;
constexpr uint32_t io_base = 0x0000E000;
constexpr uint32_t rom_offset = 0x20000;  // past the register window

// The low width bits of a word.
constexpr uint32_t width_mask(unsigned width)
{
    return width >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << width) - 1;
}

}  // namespace sorva::sim::radeon
