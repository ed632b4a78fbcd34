/* SPDX-License-Identifier: LGPL-2.1-or-later */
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

// Every register of the window the card answers, keeps or is read for,
// named once: X(identifier, offset, the chip's name).  The offsets below
// and the trace decoder's names come from this list.
#define SORVA_RADEON_CARD_REGISTERS(X) \
    X(clock_cntl_index, 0x0008, "CLOCK_CNTL_INDEX") \
    X(clock_cntl_data, 0x000C, "CLOCK_CNTL_DATA") \
    X(bios_4_scratch, 0x0020, "BIOS_4_SCRATCH") \
    X(gen_int_status, 0x0044, "GEN_INT_STATUS") \
    X(crtc_gen_cntl, 0x0050, "CRTC_GEN_CNTL") \
    X(rbbm_soft_reset, 0x00F0, "RBBM_SOFT_RESET") \
    X(config_memsize, 0x00F8, "CONFIG_MEMSIZE") /* video memory in bytes */ \
    X(videomux_cntl, 0x0190, "VIDEOMUX_CNTL") \
    X(vippad_mask, 0x0198, "VIPPAD_MASK") \
    X(vippad1_a, 0x01AC, "VIPPAD1_A") \
    X(vippad1_en, 0x01B0, "VIPPAD1_EN") \
    X(vippad1_y, 0x01B4, "VIPPAD1_Y") \
    X(crtc_h_total_disp, 0x0200, "CRTC_H_TOTAL_DISP") \
    X(crtc_v_total_disp, 0x0208, "CRTC_V_TOTAL_DISP") \
    X(crtc_offset, 0x0224, "CRTC_OFFSET") /* desktop start in video memory */ \
    X(crtc_pitch, 0x022C, "CRTC_PITCH") \
    X(display_base_addr, 0x023C, "DISPLAY_BASE_ADDR") /* video memory in the card's address space */ \
    X(fp_gen_cntl, 0x0284, "FP_GEN_CNTL") \
    X(crtc2_h_total_disp, 0x0300, "CRTC2_H_TOTAL_DISP") \
    X(crtc2_v_total_disp, 0x0308, "CRTC2_V_TOTAL_DISP") \
    X(crtc2_offset, 0x0324, "CRTC2_OFFSET") \
    X(crtc2_pitch, 0x032C, "CRTC2_PITCH") \
    X(crtc2_gen_cntl, 0x03F8, "CRTC2_GEN_CNTL") \
    X(ov0_y_x_start, 0x0400, "OV0_Y_X_START") \
    X(ov0_y_x_end, 0x0404, "OV0_Y_X_END") \
    X(ov0_exclusive_horz, 0x0408, "OV0_EXCLUSIVE_HORZ") \
    X(ov0_exclusive_vert, 0x040C, "OV0_EXCLUSIVE_VERT") \
    X(ov0_reg_load_cntl, 0x0410, "OV0_REG_LOAD_CNTL") \
    X(ov0_scale_cntl, 0x0420, "OV0_SCALE_CNTL") \
    X(ov0_v_inc, 0x0424, "OV0_V_INC") \
    X(ov0_p1_v_accum_init, 0x0428, "OV0_P1_V_ACCUM_INIT") \
    X(ov0_p23_v_accum_init, 0x042C, "OV0_P23_V_ACCUM_INIT") \
    X(ov0_p1_blank_lines_at_top, 0x0430, "OV0_P1_BLANK_LINES_AT_TOP") \
    X(ov0_p23_blank_lines_at_top, 0x0434, "OV0_P23_BLANK_LINES_AT_TOP") \
    X(ov0_base_addr, 0x043C, "OV0_BASE_ADDR") \
    X(ov0_vid_buf0_base_adrs, 0x0440, "OV0_VID_BUF0_BASE_ADRS") \
    X(ov0_vid_buf1_base_adrs, 0x0444, "OV0_VID_BUF1_BASE_ADRS") \
    X(ov0_vid_buf2_base_adrs, 0x0448, "OV0_VID_BUF2_BASE_ADRS") \
    X(ov0_vid_buf3_base_adrs, 0x044C, "OV0_VID_BUF3_BASE_ADRS") \
    X(ov0_vid_buf4_base_adrs, 0x0450, "OV0_VID_BUF4_BASE_ADRS") \
    X(ov0_vid_buf5_base_adrs, 0x0454, "OV0_VID_BUF5_BASE_ADRS") \
    X(ov0_vid_buf_pitch0_value, 0x0460, "OV0_VID_BUF_PITCH0_VALUE") /* bytes */ \
    X(ov0_vid_buf_pitch1_value, 0x0464, "OV0_VID_BUF_PITCH1_VALUE") \
    X(ov0_auto_flip_cntl, 0x0470, "OV0_AUTO_FLIP_CNTL") \
    X(ov0_deinterlace_pattern, 0x0474, "OV0_DEINTERLACE_PATTERN") \
    X(ov0_submit_history, 0x0478, "OV0_SUBMIT_HISTORY") \
    X(ov0_h_inc, 0x0480, "OV0_H_INC") \
    X(ov0_step_by, 0x0484, "OV0_STEP_BY") \
    X(ov0_p1_h_accum_init, 0x0488, "OV0_P1_H_ACCUM_INIT") \
    X(ov0_p23_h_accum_init, 0x048C, "OV0_P23_H_ACCUM_INIT") \
    X(ov0_p1_x_start_end, 0x0494, "OV0_P1_X_START_END") \
    X(ov0_p2_x_start_end, 0x0498, "OV0_P2_X_START_END") \
    X(ov0_p3_x_start_end, 0x049C, "OV0_P3_X_START_END") \
    X(ov0_filter_cntl, 0x04A0, "OV0_FILTER_CNTL") \
    X(ov0_four_tap_coef_0, 0x04B0, "OV0_FOUR_TAP_COEF_0") \
    X(ov0_four_tap_coef_1, 0x04B4, "OV0_FOUR_TAP_COEF_1") \
    X(ov0_four_tap_coef_2, 0x04B8, "OV0_FOUR_TAP_COEF_2") \
    X(ov0_four_tap_coef_3, 0x04BC, "OV0_FOUR_TAP_COEF_3") \
    X(ov0_four_tap_coef_4, 0x04C0, "OV0_FOUR_TAP_COEF_4") \
    X(ov0_flag_cntl, 0x04DC, "OV0_FLAG_CNTL") \
    X(ov0_slice_cntl, 0x04E0, "OV0_SLICE_CNTL") \
    X(ov0_vid_key_clr, 0x04E4, "OV0_VID_KEY_CLR") \
    X(ov0_vid_key_msk, 0x04E8, "OV0_VID_KEY_MSK") \
    X(ov0_graphics_key_clr, 0x04EC, "OV0_GRAPHICS_KEY_CLR") \
    X(ov0_graphics_key_msk, 0x04F0, "OV0_GRAPHICS_KEY_MSK") \
    X(ov0_key_cntl, 0x04F4, "OV0_KEY_CNTL") \
    X(ov0_test, 0x04F8, "OV0_TEST") \
    X(subpic_cntl, 0x0540, "SUBPIC_CNTL") \
    X(subpic_defcolcon, 0x0544, "SUBPIC_DEFCOLCON") \
    X(subpic_y_x_start, 0x054C, "SUBPIC_Y_X_START") \
    X(subpic_y_x_end, 0x0550, "SUBPIC_Y_X_END") \
    X(subpic_v_inc, 0x0554, "SUBPIC_V_INC") \
    X(subpic_h_inc, 0x0558, "SUBPIC_H_INC") \
    X(subpic_buf0_offset, 0x055C, "SUBPIC_BUF0_OFFSET") \
    X(subpic_buf1_offset, 0x0560, "SUBPIC_BUF1_OFFSET") \
    X(subpic_lc0_offset, 0x0564, "SUBPIC_LC0_OFFSET") \
    X(subpic_lc1_offset, 0x0568, "SUBPIC_LC1_OFFSET") \
    X(subpic_pitch, 0x056C, "SUBPIC_PITCH") \
    X(subpic_btn_hli_colcon, 0x0570, "SUBPIC_BTN_HLI_COLCON") \
    X(subpic_btn_hli_y_x_start, 0x0574, "SUBPIC_BTN_HLI_Y_X_START") \
    X(subpic_btn_hli_y_x_end, 0x0578, "SUBPIC_BTN_HLI_Y_X_END") \
    X(subpic_palette_index, 0x057C, "SUBPIC_PALETTE_INDEX") \
    X(subpic_palette_data, 0x0580, "SUBPIC_PALETTE_DATA") \
    X(subpic_h_accum_init, 0x0584, "SUBPIC_H_ACCUM_INIT") \
    X(subpic_v_accum_init, 0x0588, "SUBPIC_V_ACCUM_INIT") \
    X(ov1_y_x_start, 0x0600, "OV1_Y_X_START") \
    X(ov1_y_x_end, 0x0604, "OV1_Y_X_END") \
    X(dma_gui_table_addr, 0x0780, "DMA_GUI_TABLE_ADDR") \
    X(dma_gui_src_addr, 0x0784, "DMA_GUI_SRC_ADDR") \
    X(dma_gui_dst_addr, 0x0788, "DMA_GUI_DST_ADDR") \
    X(dma_gui_command, 0x078C, "DMA_GUI_COMMAND") \
    X(dma_gui_status, 0x0790, "DMA_GUI_STATUS") \
    X(dma_gui_act_dscrptr, 0x0794, "DMA_GUI_ACT_DSCRPTR") \
    X(dma_vid_src_addr, 0x07A4, "DMA_VID_SRC_ADDR") \
    X(dma_vid_dst_addr, 0x07A8, "DMA_VID_DST_ADDR") \
    X(dma_vid_command, 0x07AC, "DMA_VID_COMMAND") \
    X(dma_vid_status, 0x07B0, "DMA_VID_STATUS") \
    X(dma_vid_act_dscrptr, 0x07B4, "DMA_VID_ACT_DSCRPTR") \
    X(vid_buffer_control, 0x0900, "VID_BUFFER_CONTROL") \
    X(fcp_cntl, 0x0910, "FCP_CNTL") \
    X(cap0_trig_cntl, 0x0950, "CAP0_TRIG_CNTL") \
    X(disp_test_debug_cntl, 0x0D10, "DISP_TEST_DEBUG_CNTL") \
    X(ov0_lin_trans_a, 0x0D20, "OV0_LIN_TRANS_A") \
    X(ov0_lin_trans_b, 0x0D24, "OV0_LIN_TRANS_B") \
    X(ov0_lin_trans_c, 0x0D28, "OV0_LIN_TRANS_C") \
    X(ov0_lin_trans_d, 0x0D2C, "OV0_LIN_TRANS_D") \
    X(ov0_lin_trans_e, 0x0D30, "OV0_LIN_TRANS_E") \
    X(ov0_lin_trans_f, 0x0D34, "OV0_LIN_TRANS_F") \
    X(ov0_gamma_0_f, 0x0D40, "OV0_GAMMA_0_F") \
    X(ov0_gamma_10_1f, 0x0D44, "OV0_GAMMA_10_1F") \
    X(ov0_gamma_20_3f, 0x0D48, "OV0_GAMMA_20_3F") \
    X(ov0_gamma_40_7f, 0x0D4C, "OV0_GAMMA_40_7F") \
    X(ov0_gamma_380_3bf, 0x0D50, "OV0_GAMMA_380_3BF") \
    X(ov0_gamma_3c0_3ff, 0x0D54, "OV0_GAMMA_3C0_3FF") \
    X(disp_merge_cntl, 0x0D60, "DISP_MERGE_CNTL") \
    X(ov0_gamma_80_bf, 0x0E00, "OV0_GAMMA_80_BF") \
    X(ov0_gamma_c0_ff, 0x0E04, "OV0_GAMMA_C0_FF") \
    X(ov0_gamma_100_13f, 0x0E08, "OV0_GAMMA_100_13F") \
    X(ov0_gamma_140_17f, 0x0E0C, "OV0_GAMMA_140_17F") \
    X(ov0_gamma_180_1bf, 0x0E10, "OV0_GAMMA_180_1BF") \
    X(ov0_gamma_1c0_1ff, 0x0E14, "OV0_GAMMA_1C0_1FF") \
    X(ov0_gamma_200_23f, 0x0E18, "OV0_GAMMA_200_23F") \
    X(ov0_gamma_240_27f, 0x0E1C, "OV0_GAMMA_240_27F") \
    X(ov0_gamma_280_2bf, 0x0E20, "OV0_GAMMA_280_2BF") \
    X(ov0_gamma_2c0_2ff, 0x0E24, "OV0_GAMMA_2C0_2FF") \
    X(ov0_gamma_300_33f, 0x0E28, "OV0_GAMMA_300_33F") \
    X(ov0_gamma_340_37f, 0x0E2C, "OV0_GAMMA_340_37F") \
    X(rbbm_status, 0x0E40, "RBBM_STATUS") \
    X(dp_gui_master_cntl, 0x146C, "DP_GUI_MASTER_CNTL") \
    X(dp_brush_bkgd_clr, 0x1478, "DP_BRUSH_BKGD_CLR") \
    X(dp_brush_frgd_clr, 0x147C, "DP_BRUSH_FRGD_CLR") \
    X(dp_src_frgd_clr, 0x15D8, "DP_SRC_FRGD_CLR") \
    X(dp_src_bkgd_clr, 0x15DC, "DP_SRC_BKGD_CLR") \
    X(dst_line_start, 0x1600, "DST_LINE_START") \
    X(dst_line_end, 0x1604, "DST_LINE_END") \
    X(dp_datatype, 0x16C4, "DP_DATATYPE") \
    X(dp_write_mask, 0x16CC, "DP_WRITE_MASK") \
    X(default_pitch_offset, 0x16E0, "DEFAULT_PITCH_OFFSET") \
    X(default_sc_bottom_right, 0x16E8, "DEFAULT_SC_BOTTOM_RIGHT") \
    X(idct_runs, 0x1F80, "IDCT_RUNS") \
    X(idct_levels, 0x1F84, "IDCT_LEVELS") \
    X(idct_auth_control, 0x1F88, "IDCT_AUTH_CONTROL") \
    X(idct_auth, 0x1F8C, "IDCT_AUTH") \
    X(idct_control, 0x1FBC, "IDCT_CONTROL") \
    X(rb2d_dstcache_mode, 0x3428, "RB2D_DSTCACHE_MODE") \
    X(rb2d_dstcache_ctlstat, 0x342C, "RB2D_DSTCACHE_CTLSTAT")

#define SORVA_RADEON_REGISTER_OFFSET(id, offset, name) constexpr uint32_t id = offset;
SORVA_RADEON_CARD_REGISTERS(SORVA_RADEON_REGISTER_OFFSET)
#undef SORVA_RADEON_REGISTER_OFFSET

// The chip's name of a register of the list; nullptr for another offset.
constexpr const char *register_name(uint32_t offset)
{
#define SORVA_RADEON_REGISTER_NAME(id, at, name) \
    if (offset == at)                            \
        return name;
    SORVA_RADEON_CARD_REGISTERS(SORVA_RADEON_REGISTER_NAME)
#undef SORVA_RADEON_REGISTER_NAME
    return nullptr;
}

// The PLL registers behind CLOCK_CNTL_INDEX, by index.
#define SORVA_RADEON_PLL_REGISTERS(X)                  \
    X(pll_vclk_ecp_cntl, 0x08, "VCLK_ECP_CNTL")        \
    X(pll_mclk_cntl, 0x12, "MCLK_CNTL")

#define SORVA_RADEON_PLL_INDEX(id, index, name) constexpr unsigned id = index;
SORVA_RADEON_PLL_REGISTERS(SORVA_RADEON_PLL_INDEX)
#undef SORVA_RADEON_PLL_INDEX

constexpr const char *pll_register_name(unsigned index)
{
#define SORVA_RADEON_PLL_NAME(id, at, name) \
    if (index == at)                        \
        return name;
    SORVA_RADEON_PLL_REGISTERS(SORVA_RADEON_PLL_NAME)
#undef SORVA_RADEON_PLL_NAME
    return nullptr;
}

// PLL access pair
constexpr reg_field clock_cntl_index_pll_addr = {0, 6};
constexpr reg_field clock_cntl_index_pll_wr_en = {7, 1};

// PLL registers, by their index behind CLOCK_CNTL_INDEX
constexpr reg_field vclk_ecp_cntl_vclk_src_sel = {0, 2};
constexpr reg_field vclk_ecp_cntl_ecp_div = {8, 2};  // overlay clock divider code
constexpr reg_field vclk_ecp_cntl_igp_ecp_on = {18, 1};
constexpr reg_field mclk_cntl_force_on = {16, 6};

// Monitors as the BIOS leaves them: the first (CRT) port and the second
// (DVI) port.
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

constexpr reg_field gen_int_status_vsync = {2, 1};  // writing 1 clears it

constexpr reg_field crtc_gen_cntl_dbl_scan = {0, 1};
constexpr reg_field crtc_gen_cntl_interlace = {1, 1};
constexpr reg_field crtc_gen_cntl_pix_width = {8, 4};
// Pixel-format codes; every other code is a 32 bpp desktop.
constexpr uint32_t pix_width_8bpp = 2;
constexpr uint32_t pix_width_15bpp = 3;
constexpr uint32_t pix_width_16bpp = 4;
constexpr uint32_t pix_width_24bpp = 5;
constexpr uint32_t pix_width_32bpp = 6;

constexpr reg_field rbbm_soft_reset_engine = {0, 8};

// CRTCs: the second has the same registers 0x100 further on
constexpr reg_field crtc_h_total_disp_h_total = {0, 16};
constexpr reg_field crtc_h_total_disp_h_disp = {16, 16};  // units of 8 pixels, minus 1
constexpr reg_field crtc_v_total_disp_v_total = {0, 16};
constexpr reg_field crtc_v_total_disp_v_disp = {16, 16};  // lines, minus 1
constexpr reg_field crtc_pitch_pitch = {0, 11};            // units of 8 pixels
constexpr reg_field fp_gen_cntl_panel_on_crt = {7, 1};     // a flat panel drives the first port

// Engine
constexpr reg_field rbbm_status_cmdfifo_avail = {0, 7};
constexpr reg_field rbbm_status_gui_active = {31, 1};
constexpr uint32_t fifo_entries = 64;
constexpr reg_field default_pitch_offset_pitch = {22, 8};  // units of 64 bytes
constexpr reg_field rb2d_dstcache_ctlstat_flush = {0, 4};
constexpr reg_field rb2d_dstcache_ctlstat_busy = {31, 1};

// Overlay 0
constexpr reg_field ov0_y_x_x = {0, 16};
constexpr reg_field ov0_y_x_y = {16, 16};

constexpr reg_field ov0_reg_load_cntl_lock = {0, 1};
constexpr reg_field ov0_reg_load_cntl_lock_readback = {3, 1};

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

constexpr reg_field ov0_v_inc_v_inc = {8, 16};  // 4.12

// Vertical start positions in 1/32 lines
constexpr reg_field ov0_p1_v_accum_init_max_ln_in_per_ln_out = {0, 2};
constexpr reg_field ov0_p1_v_accum_init_accum = {15, 11};
constexpr reg_field ov0_p23_v_accum_init_max_ln_in_per_ln_out = {0, 2};
constexpr reg_field ov0_p23_v_accum_init_accum = {15, 10};

constexpr reg_field ov0_p1_blank_lines_at_top_blnk_ln_m1 = {0, 12};
constexpr reg_field ov0_p1_blank_lines_at_top_active_lines_m1 = {16, 12};
constexpr reg_field ov0_p23_blank_lines_at_top_blnk_ln_m1 = {0, 11};
constexpr reg_field ov0_p23_blank_lines_at_top_active_lines_m1 = {16, 11};

// Buffers 0-2 (Y, V, U) and 3-5 (the same for the second field)
constexpr reg_field ov0_vid_buf_base_adrs_chroma = {0, 1};
constexpr reg_field ov0_vid_buf_base_adrs_address = {4, 24};  // bytes, 16-byte aligned

constexpr reg_field ov0_h_inc_p1 = {0, 14};   // 4.12
constexpr reg_field ov0_h_inc_p23 = {16, 14};

// Pre-decimation codes: 0 and 1 take every pixel, 2 to 5 average 2 to 16.
constexpr reg_field ov0_step_by_p1 = {0, 3};
constexpr reg_field ov0_step_by_p23 = {8, 3};

// Horizontal start positions: whole pixels and 1/32 parts
constexpr reg_field ov0_p1_h_accum_init_accum = {15, 5};
constexpr reg_field ov0_p1_h_accum_init_preshift = {28, 4};
constexpr reg_field ov0_p23_h_accum_init_accum = {15, 5};
constexpr reg_field ov0_p23_h_accum_init_preshift = {28, 3};

// First source pixel, in its memory word, and the end of the line
constexpr reg_field ov0_x_start_end_end = {0, 11};
constexpr reg_field ov0_x_start_end_start = {16, 11};

// Set bits choose the fixed linear filter over the programmed four taps.
constexpr reg_field ov0_filter_cntl_hard_scale_horz_y = {0, 1};
constexpr reg_field ov0_filter_cntl_hard_scale_horz_uv = {1, 1};
constexpr reg_field ov0_filter_cntl_hard_scale_vert_y = {2, 1};
constexpr reg_field ov0_filter_cntl_hard_scale_vert_uv = {3, 1};

// Five words for the phases 0, 1/8 ... 1/2: signed taps in 1/32 for the
// pixels x-1 (tap 0) to x+2 (tap 3), the outer two in 4 bits.
constexpr unsigned four_tap_coef_words = 5;
constexpr reg_field ov0_four_tap_coef_tap0 = {0, 4};
constexpr reg_field ov0_four_tap_coef_tap1 = {8, 7};
constexpr reg_field ov0_four_tap_coef_tap2 = {16, 7};
constexpr reg_field ov0_four_tap_coef_tap3 = {24, 4};

constexpr reg_field ov0_key_cntl_video_key_fn = {0, 2};
constexpr reg_field ov0_key_cntl_graphic_key_fn = {4, 2};
constexpr reg_field ov0_key_cntl_cmp_mix_sel = {8, 1};
// Graphics key functions: show the overlay everywhere, or where the
// desktop pixel equals the key.
constexpr uint32_t graphic_key_fn_true = 1;
constexpr uint32_t graphic_key_fn_eq = 2;

// U and V exchanged on the RGB and packed 4:2:2 sources (on RGB: red and blue).
constexpr reg_field ov0_test_swap_uv = {5, 1};

constexpr reg_field disp_merge_cntl_disp_alpha_mode = {0, 1};  // RGB32 overlay alpha blends

// Colour conversion: one register pair per output channel, A-B red, C-D
// green, E-F blue: the luma and Cb coefficients, then the Cr coefficient
// and the offset.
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
