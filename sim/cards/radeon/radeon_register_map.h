// Where the virtual Radeon card keeps what it answers and what its screen
// is read from: byte offsets in its register window, PLL indices, and the
// fields of each register beneath it.  The card's own map, written from the
// chip's point of view; it shares nothing with the driver but the field
// helpers.  Register names are the chip's (OV0_H_INC is ov0_h_inc), each
// field named after its register (ov0_h_inc_p1).
#pragma once

#include <cstdint>

#include "hwaccess/reg_field.h"

namespace sorva::sim::radeon {

// PLL access pair
constexpr uint32_t clock_cntl_index = 0x0008;
constexpr reg_field clock_cntl_index_pll_addr = {0, 6};
constexpr reg_field clock_cntl_index_pll_wr_en = {7, 1};
constexpr uint32_t clock_cntl_data = 0x000C;

// PLL registers, by their index behind CLOCK_CNTL_INDEX
constexpr unsigned pll_vclk_ecp_cntl = 0x08;
constexpr reg_field vclk_ecp_cntl_vclk_src_sel = {0, 2};
constexpr reg_field vclk_ecp_cntl_ecp_div = {8, 2};  // overlay clock divider code
constexpr reg_field vclk_ecp_cntl_igp_ecp_on = {18, 1};
constexpr unsigned pll_mclk_cntl = 0x12;
constexpr reg_field mclk_cntl_force_on = {16, 6};

// Monitors as the BIOS leaves them: the first (CRT) port and the second
// (DVI) port.
constexpr uint32_t bios_4_scratch = 0x0020;
constexpr reg_field bios_4_scratch_crt_crt = {1, 1};
constexpr reg_field bios_4_scratch_crt_lcd = {10, 1};
constexpr reg_field bios_4_scratch_crt_dfp = {11, 1};
constexpr reg_field bios_4_scratch_crt_ctv = {12, 1};
constexpr reg_field bios_4_scratch_crt_stv = {13, 1};
constexpr reg_field bios_4_scratch_dvi_lcd = {2, 1};
constexpr reg_field bios_4_scratch_dvi_dfp = {3, 1};
constexpr reg_field bios_4_scratch_dvi_ctv = {4, 1};
constexpr reg_field bios_4_scratch_dvi_stv = {5, 1};
constexpr reg_field bios_4_scratch_dvi_crt = {9, 1};

constexpr uint32_t gen_int_status = 0x0044;
constexpr reg_field gen_int_status_vsync = {2, 1};  // writing 1 clears it

constexpr uint32_t crtc_gen_cntl = 0x0050;
constexpr reg_field crtc_gen_cntl_dbl_scan = {0, 1};
constexpr reg_field crtc_gen_cntl_interlace = {1, 1};
constexpr reg_field crtc_gen_cntl_pix_width = {8, 4};
// Pixel-format codes; every other code is a 32 bpp desktop.
constexpr uint32_t pix_width_8bpp = 2;
constexpr uint32_t pix_width_15bpp = 3;
constexpr uint32_t pix_width_16bpp = 4;
constexpr uint32_t pix_width_24bpp = 5;
constexpr uint32_t pix_width_32bpp = 6;

constexpr uint32_t rbbm_soft_reset = 0x00F0;
constexpr reg_field rbbm_soft_reset_engine = {0, 8};

constexpr uint32_t config_memsize = 0x00F8;  // video memory in bytes

// CRTCs: the second has the same registers 0x100 further on
constexpr uint32_t crtc_h_total_disp = 0x0200;
constexpr reg_field crtc_h_total_disp_h_total = {0, 16};
constexpr reg_field crtc_h_total_disp_h_disp = {16, 16};  // units of 8 pixels, minus 1
constexpr uint32_t crtc_v_total_disp = 0x0208;
constexpr reg_field crtc_v_total_disp_v_total = {0, 16};
constexpr reg_field crtc_v_total_disp_v_disp = {16, 16};  // lines, minus 1
constexpr uint32_t crtc_offset = 0x0224;                   // desktop start in video memory
constexpr uint32_t crtc_pitch = 0x022C;
constexpr reg_field crtc_pitch_pitch = {0, 11};            // units of 8 pixels
constexpr uint32_t display_base_addr = 0x023C;             // video memory in the card's address space
constexpr uint32_t fp_gen_cntl = 0x0284;
constexpr reg_field fp_gen_cntl_panel_on_crt = {7, 1};     // a flat panel drives the first port
constexpr uint32_t crtc2_h_total_disp = 0x0300;
constexpr uint32_t crtc2_v_total_disp = 0x0308;
constexpr uint32_t crtc2_offset = 0x0324;
constexpr uint32_t crtc2_pitch = 0x032C;
constexpr uint32_t crtc2_gen_cntl = 0x03F8;

// Engine
constexpr uint32_t rbbm_status = 0x0E40;
constexpr reg_field rbbm_status_cmdfifo_avail = {0, 7};
constexpr reg_field rbbm_status_gui_active = {31, 1};
constexpr uint32_t fifo_entries = 64;
constexpr uint32_t default_pitch_offset = 0x16E0;
constexpr reg_field default_pitch_offset_pitch = {22, 8};  // units of 64 bytes
constexpr uint32_t rb2d_dstcache_ctlstat = 0x342C;
constexpr reg_field rb2d_dstcache_ctlstat_flush = {0, 4};
constexpr reg_field rb2d_dstcache_ctlstat_busy = {31, 1};

// Overlay 0
constexpr uint32_t ov0_y_x_start = 0x0400;
constexpr uint32_t ov0_y_x_end = 0x0404;
constexpr reg_field ov0_y_x_x = {0, 16};
constexpr reg_field ov0_y_x_y = {16, 16};

constexpr uint32_t ov0_reg_load_cntl = 0x0410;
constexpr reg_field ov0_reg_load_cntl_lock = {0, 1};
constexpr reg_field ov0_reg_load_cntl_lock_readback = {3, 1};

constexpr uint32_t ov0_scale_cntl = 0x0420;
constexpr reg_field ov0_scale_cntl_horz_pick_nearest = {2, 1};
constexpr reg_field ov0_scale_cntl_vert_pick_nearest = {3, 1};
constexpr reg_field ov0_scale_cntl_surface_format = {8, 4};
constexpr reg_field ov0_scale_cntl_scale_en = {30, 1};
constexpr reg_field ov0_scale_cntl_soft_reset = {31, 1};
// Surface formats
constexpr uint32_t surface_rgb15 = 3;
constexpr uint32_t surface_rgb16 = 4;
constexpr uint32_t surface_rgb32 = 6;
constexpr uint32_t surface_yuv410 = 9;
constexpr uint32_t surface_yuv420 = 10;
constexpr uint32_t surface_yuy2 = 11;
constexpr uint32_t surface_uyvy = 12;

constexpr uint32_t ov0_v_inc = 0x0424;
constexpr reg_field ov0_v_inc_v_inc = {8, 16};  // 4.12

// Vertical start positions in 1/32 lines
constexpr uint32_t ov0_p1_v_accum_init = 0x0428;
constexpr reg_field ov0_p1_v_accum_init_max_ln_in_per_ln_out = {0, 2};
constexpr reg_field ov0_p1_v_accum_init_accum = {15, 11};
constexpr uint32_t ov0_p23_v_accum_init = 0x042C;
constexpr reg_field ov0_p23_v_accum_init_max_ln_in_per_ln_out = {0, 2};
constexpr reg_field ov0_p23_v_accum_init_accum = {15, 10};

constexpr uint32_t ov0_p1_blank_lines_at_top = 0x0430;
constexpr reg_field ov0_p1_blank_lines_at_top_blnk_ln_m1 = {0, 12};
constexpr reg_field ov0_p1_blank_lines_at_top_active_lines_m1 = {16, 12};
constexpr uint32_t ov0_p23_blank_lines_at_top = 0x0434;
constexpr reg_field ov0_p23_blank_lines_at_top_blnk_ln_m1 = {0, 11};
constexpr reg_field ov0_p23_blank_lines_at_top_active_lines_m1 = {16, 11};

constexpr uint32_t ov0_base_addr = 0x043C;
// Buffers 0-2 (Y, V, U) and 3-5 (the same for the second field)
constexpr uint32_t ov0_vid_buf0_base_adrs = 0x0440;
constexpr uint32_t ov0_vid_buf1_base_adrs = 0x0444;
constexpr uint32_t ov0_vid_buf2_base_adrs = 0x0448;
constexpr uint32_t ov0_vid_buf3_base_adrs = 0x044C;
constexpr uint32_t ov0_vid_buf5_base_adrs = 0x0454;
constexpr reg_field ov0_vid_buf_base_adrs_chroma = {0, 1};
constexpr reg_field ov0_vid_buf_base_adrs_address = {4, 24};  // bytes, 16-byte aligned

constexpr uint32_t ov0_vid_buf_pitch0_value = 0x0460;  // bytes
constexpr uint32_t ov0_vid_buf_pitch1_value = 0x0464;

constexpr uint32_t ov0_h_inc = 0x0480;
constexpr reg_field ov0_h_inc_p1 = {0, 14};   // 4.12
constexpr reg_field ov0_h_inc_p23 = {16, 14};

// Pre-decimation codes: 0 and 1 take every pixel, 2 to 5 average 2 to 16.
constexpr uint32_t ov0_step_by = 0x0484;
constexpr reg_field ov0_step_by_p1 = {0, 3};
constexpr reg_field ov0_step_by_p23 = {8, 3};

// Horizontal start positions: whole pixels and 1/32 parts
constexpr uint32_t ov0_p1_h_accum_init = 0x0488;
constexpr reg_field ov0_p1_h_accum_init_accum = {15, 5};
constexpr reg_field ov0_p1_h_accum_init_preshift = {28, 4};
constexpr uint32_t ov0_p23_h_accum_init = 0x048C;
constexpr reg_field ov0_p23_h_accum_init_accum = {15, 5};
constexpr reg_field ov0_p23_h_accum_init_preshift = {28, 3};

// First source pixel, in its memory word, and the end of the line
constexpr uint32_t ov0_p1_x_start_end = 0x0494;
constexpr uint32_t ov0_p2_x_start_end = 0x0498;
constexpr uint32_t ov0_p3_x_start_end = 0x049C;
constexpr reg_field ov0_x_start_end_end = {0, 11};
constexpr reg_field ov0_x_start_end_start = {16, 11};

// Set bits choose the fixed linear filter over the programmed four taps.
constexpr uint32_t ov0_filter_cntl = 0x04A0;
constexpr reg_field ov0_filter_cntl_hard_scale_horz_y = {0, 1};
constexpr reg_field ov0_filter_cntl_hard_scale_horz_uv = {1, 1};
constexpr reg_field ov0_filter_cntl_hard_scale_vert_y = {2, 1};
constexpr reg_field ov0_filter_cntl_hard_scale_vert_uv = {3, 1};

// Five words for the phases 0, 1/8 ... 1/2: signed taps in 1/32 for the
// pixels x-1 (tap 0) to x+2 (tap 3), the outer two in 4 bits.
constexpr uint32_t ov0_four_tap_coef_0 = 0x04B0;
constexpr unsigned four_tap_coef_words = 5;
constexpr reg_field ov0_four_tap_coef_tap0 = {0, 4};
constexpr reg_field ov0_four_tap_coef_tap1 = {8, 7};
constexpr reg_field ov0_four_tap_coef_tap2 = {16, 7};
constexpr reg_field ov0_four_tap_coef_tap3 = {24, 4};

constexpr uint32_t ov0_graphics_key_clr = 0x04EC;
constexpr uint32_t ov0_graphics_key_msk = 0x04F0;
constexpr uint32_t ov0_key_cntl = 0x04F4;
constexpr reg_field ov0_key_cntl_video_key_fn = {0, 2};
constexpr reg_field ov0_key_cntl_graphic_key_fn = {4, 2};
constexpr reg_field ov0_key_cntl_cmp_mix_sel = {8, 1};
// Graphics key functions: show the overlay everywhere, or where the
// desktop pixel equals the key.
constexpr uint32_t graphic_key_fn_true = 1;
constexpr uint32_t graphic_key_fn_eq = 2;

constexpr uint32_t ov0_test = 0x04F8;
constexpr reg_field ov0_test_swap_uv = {5, 1};  // RGB sources: red and blue exchanged

constexpr uint32_t disp_merge_cntl = 0x0D60;
constexpr reg_field disp_merge_cntl_disp_alpha_mode = {0, 1};  // RGB32 overlay alpha blends

// Colour conversion: one register pair per output channel, A-B red, C-D
// green, E-F blue: the luma and Cb coefficients, then the Cr coefficient
// and the offset.
constexpr uint32_t ov0_lin_trans_a = 0x0D20;
constexpr uint32_t ov0_lin_trans_b = 0x0D24;
constexpr uint32_t lin_trans_pair_span = 8;
constexpr reg_field ov0_lin_trans_luma = {17, 15};    // signed, 11 fraction bits
constexpr reg_field ov0_lin_trans_cb = {1, 15};
constexpr reg_field ov0_lin_trans_cr = {17, 15};
constexpr reg_field ov0_lin_trans_offset = {0, 13};  // signed, 10-bit levels, 1 fraction bit

// Overlay registers as a range: latched at the lock's release
constexpr uint32_t overlay_first = 0x0400;
constexpr uint32_t overlay_last = 0x04FC;
constexpr uint32_t lin_trans_first_register = 0x0D20;
constexpr uint32_t lin_trans_last_register = 0x0D54;

// The PCI function
constexpr uint32_t io_base = 0x0000E000;
constexpr uint32_t rom_offset = 0x20000;  // past the register window

}  // namespace sorva::sim::radeon
