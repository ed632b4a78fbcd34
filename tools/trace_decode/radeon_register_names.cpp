// SPDX-License-Identifier: LGPL-2.1-or-later
// The Radeon registers by name, over the virtual card's map: names from its
// register list, fields as the map gives them, and the PLL registers behind
// CLOCK_CNTL_INDEX and CLOCK_CNTL_DATA.  Registers the card answers as plain
// storage (gamma segments, capture and DMA, sub-picture, the 2D engine's
// set-up, the register dump's reads) have their names in the list too;
// here they get the fields of the control words the driver composes.
#include "sim/cards/radeon/radeon_register_map.h"
#include "tools/trace_decode/register_table.h"

namespace sorva::trace_decode {

namespace {

namespace rd = sorva::sim::radeon;

// Every name comes from the card's register list.
const char *name_of(uint32_t offset)
{
    // RegisterInfo turns the result into a std::string, which must not be made from a null
    // pointer. So an offset needs a name in the card's map before it is listed below. PLL
    // registers are looked up by index through pll_register_name() instead.
    return rd::register_name(offset);
}

// These name the values of SURFACE_FORMAT in ov0_scale_cntl. Names must differ within a list,
// since parse_fields() has to get from the name back to one value.
const std::vector<EnumName> surface_formats = {
    {rd::surface_rgb15, "RGB15"},   {rd::surface_rgb16, "RGB16"},   {rd::surface_rgb32, "RGB32"},
    {rd::surface_yuv410, "YUV410"}, {rd::surface_yuv420, "YUV420"}, {rd::surface_yuy2, "YUY2"},
    {rd::surface_uyvy, "UYVY"},
};
// 15BPP and 16BPP are separate codes although both use two bytes per pixel: the first has five
// bits for each colour, the second has six for green.
const std::vector<EnumName> pixel_widths = {{rd::pix_width_8bpp, "8BPP"},
                                            {rd::pix_width_15bpp, "15BPP"},
                                            {rd::pix_width_16bpp, "16BPP"},
                                            {rd::pix_width_24bpp, "24BPP"},
                                            {rd::pix_width_32bpp, "32BPP"}};
// Key functions: never, always, where the pixel equals the key, where not.
const std::vector<EnumName> key_functions = {
    {0, "FALSE"}, {rd::graphic_key_fn_true, "TRUE"}, {rd::graphic_key_fn_eq, "EQ"}, {3, "NE"}};

// These offsets are PLL indices, reached through the clock index and data ports, so they belong in
// the register file and not among the aperture registers. build() also takes the names for
// PLL_ADDR from this list.
std::vector<RegisterInfo> pll_registers()
{
    // The map gives its fields as reg_field values, so they go straight to the helpers, without
    // the mask_field() step the NVIDIA masks need. FORCE_ON is a group of bits and prints in hex
    // as one number.
    return {
        {rd::pll_vclk_ecp_cntl,
         rd::pll_register_name(rd::pll_vclk_ecp_cntl),
         {hex_field("VCLK_SRC_SEL", rd::vclk_ecp_cntl_vclk_src_sel), decimal_field("ECP_DIV", rd::vclk_ecp_cntl_ecp_div),
          flag_field("IGP_ECP_ON", rd::vclk_ecp_cntl_igp_ecp_on)}},
        {rd::pll_mclk_cntl, rd::pll_register_name(rd::pll_mclk_cntl), {hex_field("FORCE_ON", rd::mclk_cntl_force_on)}},
    };
}

// Registers of the first and second CRTC that have the same layout share one field list, so a
// change to h_total, v_total or pitch shows in both. The list also takes in the interrupt, reset,
// BIOS scratch and pad registers.
std::vector<RegisterInfo> crtc_registers()
{
    // The list order sets the print order: the total comes first, then the displayed part. Both
    // numbers print as stored in the register, with no conversion to pixels.
    const std::vector<FieldInfo> h_total = {decimal_field("H_TOTAL", rd::crtc_h_total_disp_h_total),
                                            decimal_field("H_DISP", rd::crtc_h_total_disp_h_disp)};
    const std::vector<FieldInfo> v_total = {decimal_field("V_TOTAL", rd::crtc_v_total_disp_v_total),
                                            decimal_field("V_DISP", rd::crtc_v_total_disp_v_disp)};
    const std::vector<FieldInfo> pitch = {decimal_field("PITCH", rd::crtc_pitch_pitch)};
    // crtc_gen_cntl has its fields named but crtc2_gen_cntl has none, so the second prints as a
    // whole value. An empty list is enough for registers that hold a single number, such as
    // offsets and base addresses.
    return {
        {rd::bios_4_scratch,
         name_of(rd::bios_4_scratch),
         {flag_field("CRT_CRT", rd::bios_4_scratch_crt_crt), flag_field("DVI_LCD", rd::bios_4_scratch_dvi_lcd),
          flag_field("DVI_DFP", rd::bios_4_scratch_dvi_dfp), flag_field("DVI_CTV", rd::bios_4_scratch_dvi_ctv),
          flag_field("DVI_STV", rd::bios_4_scratch_dvi_stv), flag_field("DVI_CRT", rd::bios_4_scratch_dvi_crt),
          flag_field("CRT_LCD", rd::bios_4_scratch_crt_lcd), flag_field("CRT_DFP", rd::bios_4_scratch_crt_dfp),
          flag_field("CRT_CTV", rd::bios_4_scratch_crt_ctv), flag_field("CRT_STV", rd::bios_4_scratch_crt_stv)}},
        {rd::gen_int_status, name_of(rd::gen_int_status), {flag_field("VSYNC", rd::gen_int_status_vsync)}},
        {rd::crtc_gen_cntl,
         name_of(rd::crtc_gen_cntl),
         {flag_field("DBL_SCAN", rd::crtc_gen_cntl_dbl_scan), flag_field("INTERLACE", rd::crtc_gen_cntl_interlace),
          enum_field("PIX_WIDTH", rd::crtc_gen_cntl_pix_width, pixel_widths)}},
        {rd::rbbm_soft_reset, name_of(rd::rbbm_soft_reset), {hex_field("ENGINE", rd::rbbm_soft_reset_engine)}},
        {rd::config_memsize, name_of(rd::config_memsize), {}},
        {rd::videomux_cntl, name_of(rd::videomux_cntl), {}},
        {rd::vippad_mask, name_of(rd::vippad_mask), {}},
        {rd::vippad1_a, name_of(rd::vippad1_a), {}},
        {rd::vippad1_en, name_of(rd::vippad1_en), {}},
        {rd::vippad1_y, name_of(rd::vippad1_y), {}},
        {rd::crtc_h_total_disp, name_of(rd::crtc_h_total_disp), h_total},
        {rd::crtc_v_total_disp, name_of(rd::crtc_v_total_disp), v_total},
        {rd::crtc_offset, name_of(rd::crtc_offset), {}},
        {rd::crtc_pitch, name_of(rd::crtc_pitch), pitch},
        {rd::display_base_addr, name_of(rd::display_base_addr), {}},
        {rd::fp_gen_cntl, name_of(rd::fp_gen_cntl), {flag_field("PANEL_ON_CRT", rd::fp_gen_cntl_panel_on_crt)}},
        {rd::crtc2_h_total_disp, name_of(rd::crtc2_h_total_disp), h_total},
        {rd::crtc2_v_total_disp, name_of(rd::crtc2_v_total_disp), v_total},
        {rd::crtc2_offset, name_of(rd::crtc2_offset), {}},
        {rd::crtc2_pitch, name_of(rd::crtc2_pitch), pitch},
        {rd::crtc2_gen_cntl, name_of(rd::crtc2_gen_cntl), {}},
    };
}

// The list grows in stages: fixed entries, then a loop over the buffer addresses, more fixed
// entries, a loop over the filter coefficients, and the keying registers last. Lookup is by
// offset, so this order has no effect on which entry is found.
std::vector<RegisterInfo> overlay_registers()
{
    // Start and end corner use the same layout. X is listed first and so prints first, although
    // the register names put y before x.
    const std::vector<FieldInfo> y_x = {decimal_field("X", rd::ov0_y_x_x), decimal_field("Y", rd::ov0_y_x_y)};
    // The address field keeps its bits in place, so what prints is the byte address itself, such
    // as 0x01F90000, and not the field shifted down. CHROMA is a flag and shows only when set.
    const std::vector<FieldInfo> buffer = {flag_field("CHROMA", rd::ov0_vid_buf_base_adrs_chroma),
                                           address_field("ADDRESS", rd::ov0_vid_buf_base_adrs_address)};
    const std::vector<FieldInfo> x_start_end = {decimal_field("END", rd::ov0_x_start_end_end),
                                                decimal_field("START", rd::ov0_x_start_end_start)};
    // Filter weights can be below zero, so the taps are read as two's complement in the width of
    // their field: in an 8-bit field 0xFB would be -5. They print as whole numbers, with no scale
    // applied.
    const std::vector<FieldInfo> taps = {
        signed_field("TAP0", rd::ov0_four_tap_coef_tap0), signed_field("TAP1", rd::ov0_four_tap_coef_tap1),
        signed_field("TAP2", rd::ov0_four_tap_coef_tap2), signed_field("TAP3", rd::ov0_four_tap_coef_tap3)};
    // V_INC has 12 fraction bits, so 0x1000 is 1.0 and 0x0800 is 0.5. The ACCUM fields have 5, so
    // 0x10 is 0.5. The M1 fields print as stored, one less than the count: 575 for 576 lines. The
    // fields given in braces are shift and width, so {24, 1} is the bit 0x01000000. Without an
    // entry of its own such a bit would print under "other=".
    std::vector<RegisterInfo> registers = {
        {rd::ov0_y_x_start, name_of(rd::ov0_y_x_start), y_x},
        {rd::ov0_y_x_end, name_of(rd::ov0_y_x_end), y_x},
        {rd::ov0_exclusive_horz, name_of(rd::ov0_exclusive_horz), {}},
        {rd::ov0_exclusive_vert, name_of(rd::ov0_exclusive_vert), {}},
        {rd::ov0_reg_load_cntl,
         name_of(rd::ov0_reg_load_cntl),
         {flag_field("LOCK", rd::ov0_reg_load_cntl_lock), flag_field("LOCK_READBACK", rd::ov0_reg_load_cntl_lock_readback)}},
        // Deinterlacing, double buffering and the programmed load start are
        // bits the card's map does not model.
        {rd::ov0_scale_cntl,
         name_of(rd::ov0_scale_cntl),
         {flag_field("HORZ_PICK_NEAREST", rd::ov0_scale_cntl_horz_pick_nearest),
          flag_field("VERT_PICK_NEAREST", rd::ov0_scale_cntl_vert_pick_nearest),
          enum_field("SURFACE_FORMAT", rd::ov0_scale_cntl_surface_format, surface_formats),
          flag_field("DEINTERLACE", {12, 1}), flag_field("DOUBLE_BUFFER", {24, 1}),
          flag_field("PRG_LOAD_START", {28, 1}), flag_field("SCALE_EN", rd::ov0_scale_cntl_scale_en),
          flag_field("SOFT_RESET", rd::ov0_scale_cntl_soft_reset)}},
        {rd::ov0_v_inc, name_of(rd::ov0_v_inc), {fixed_field("V_INC", rd::ov0_v_inc_v_inc, 12)}},
        {rd::ov0_p1_v_accum_init,
         name_of(rd::ov0_p1_v_accum_init),
         {decimal_field("MAX_LN_IN_PER_LN_OUT", rd::ov0_p1_v_accum_init_max_ln_in_per_ln_out),
          fixed_field("ACCUM", rd::ov0_p1_v_accum_init_accum, 5)}},
        {rd::ov0_p23_v_accum_init,
         name_of(rd::ov0_p23_v_accum_init),
         {decimal_field("MAX_LN_IN_PER_LN_OUT", rd::ov0_p23_v_accum_init_max_ln_in_per_ln_out),
          fixed_field("ACCUM", rd::ov0_p23_v_accum_init_accum, 5)}},
        {rd::ov0_p1_blank_lines_at_top,
         name_of(rd::ov0_p1_blank_lines_at_top),
         {decimal_field("BLNK_LN_M1", rd::ov0_p1_blank_lines_at_top_blnk_ln_m1),
          decimal_field("ACTIVE_LINES_M1", rd::ov0_p1_blank_lines_at_top_active_lines_m1)}},
        {rd::ov0_p23_blank_lines_at_top,
         name_of(rd::ov0_p23_blank_lines_at_top),
         {decimal_field("BLNK_LN_M1", rd::ov0_p23_blank_lines_at_top_blnk_ln_m1),
          decimal_field("ACTIVE_LINES_M1", rd::ov0_p23_blank_lines_at_top_active_lines_m1)}},
        {rd::ov0_base_addr, name_of(rd::ov0_base_addr), {}},
    };
    // The six buffer address registers are consecutive 32-bit words, from the first one's offset
    // to 0x14 above it (i = 5). They share the buffer layout, and each needs its own name in the
    // map.
    for (unsigned i = 0; i < 6; ++i)
        registers.push_back({rd::ov0_vid_buf0_base_adrs + 4 * i, name_of(rd::ov0_vid_buf0_base_adrs + 4 * i), buffer});
    // H_INC packs two steps with 12 fraction bits each. For 0x0C7F18FE, P1 is 0x18FE, or 6398 /
    // 4096 = 1.562, and P23 is 0x0C7F, or 3199 / 4096 = 0.781. That is half of P1, as fits chroma
    // planes with half the luma's width. The start and end registers of the three planes share
    // x_start_end.
    const std::vector<RegisterInfo> rest = {
        {rd::ov0_vid_buf_pitch0_value, name_of(rd::ov0_vid_buf_pitch0_value), {}},
        {rd::ov0_vid_buf_pitch1_value, name_of(rd::ov0_vid_buf_pitch1_value), {}},
        {rd::ov0_auto_flip_cntl, name_of(rd::ov0_auto_flip_cntl), {}},
        {rd::ov0_deinterlace_pattern, name_of(rd::ov0_deinterlace_pattern), {}},
        {rd::ov0_submit_history, name_of(rd::ov0_submit_history), {}},
        {rd::ov0_h_inc, name_of(rd::ov0_h_inc), {fixed_field("P1", rd::ov0_h_inc_p1, 12), fixed_field("P23", rd::ov0_h_inc_p23, 12)}},
        {rd::ov0_step_by, name_of(rd::ov0_step_by), {decimal_field("P1", rd::ov0_step_by_p1), decimal_field("P23", rd::ov0_step_by_p23)}},
        {rd::ov0_p1_h_accum_init,
         name_of(rd::ov0_p1_h_accum_init),
         {fixed_field("ACCUM", rd::ov0_p1_h_accum_init_accum, 5), decimal_field("PRESHIFT", rd::ov0_p1_h_accum_init_preshift)}},
        {rd::ov0_p23_h_accum_init,
         name_of(rd::ov0_p23_h_accum_init),
         {fixed_field("ACCUM", rd::ov0_p23_h_accum_init_accum, 5),
          decimal_field("PRESHIFT", rd::ov0_p23_h_accum_init_preshift)}},
        {rd::ov0_p1_x_start_end, name_of(rd::ov0_p1_x_start_end), x_start_end},
        {rd::ov0_p2_x_start_end, name_of(rd::ov0_p2_x_start_end), x_start_end},
        {rd::ov0_p3_x_start_end, name_of(rd::ov0_p3_x_start_end), x_start_end},
        {rd::ov0_filter_cntl,
         name_of(rd::ov0_filter_cntl),
         {flag_field("HARD_SCALE_HORZ_Y", rd::ov0_filter_cntl_hard_scale_horz_y),
          flag_field("HARD_SCALE_HORZ_UV", rd::ov0_filter_cntl_hard_scale_horz_uv),
          flag_field("HARD_SCALE_VERT_Y", rd::ov0_filter_cntl_hard_scale_vert_y),
          flag_field("HARD_SCALE_VERT_UV", rd::ov0_filter_cntl_hard_scale_vert_uv)}},
    };
    registers.insert(registers.end(), rest.begin(), rest.end());
    // The number of coefficient words comes from the map, so the loop follows it if it changes.
    // The words lie 4 bytes apart and have the same four taps.
    for (unsigned i = 0; i < rd::four_tap_coef_words; ++i)
        registers.push_back({rd::ov0_four_tap_coef_0 + 4 * i, name_of(rd::ov0_four_tap_coef_0 + 4 * i), taps});
    // Both key function fields use the one list key_functions. That works because enumeration
    // values are those of the field itself, counted from its lowest bit, wherever it lies in the
    // register: 3 is NE in either. CMP_MIX_SEL names both its values so that 0 prints as OR. The
    // key colours and masks have no fields and print whole.
    const std::vector<RegisterInfo> keys = {
        {rd::ov0_flag_cntl, name_of(rd::ov0_flag_cntl), {}},
        {rd::ov0_slice_cntl, name_of(rd::ov0_slice_cntl), {}},
        {rd::ov0_vid_key_clr, name_of(rd::ov0_vid_key_clr), {}},
        {rd::ov0_vid_key_msk, name_of(rd::ov0_vid_key_msk), {}},
        {rd::ov0_graphics_key_clr, name_of(rd::ov0_graphics_key_clr), {}},
        {rd::ov0_graphics_key_msk, name_of(rd::ov0_graphics_key_msk), {}},
        {rd::ov0_key_cntl,
         name_of(rd::ov0_key_cntl),
         {enum_field("VIDEO_KEY_FN", rd::ov0_key_cntl_video_key_fn, key_functions),
          enum_field("GRAPHIC_KEY_FN", rd::ov0_key_cntl_graphic_key_fn, key_functions),
          enum_field("CMP_MIX_SEL", rd::ov0_key_cntl_cmp_mix_sel, {{0, "OR"}, {1, "AND"}})}},
        {rd::ov0_test, name_of(rd::ov0_test), {flag_field("SWAP_UV", rd::ov0_test_swap_uv)}},
    };
    registers.insert(registers.end(), keys.begin(), keys.end());
    return registers;
}

// Sub-picture, the second overlay, DMA, capture and the IDCT engine: read by
// the register dump, written by no one.
std::vector<RegisterInfo> dumped_registers()
{
    std::vector<RegisterInfo> registers;
    // A bare list of offsets is enough here, since these registers have no fields and the name
    // follows from the offset. To add one, put its offset in this array and give it a name in the
    // map.
    const uint32_t subpicture[] = {
        rd::subpic_cntl,        rd::subpic_defcolcon,     rd::subpic_y_x_start,         rd::subpic_y_x_end,
        rd::subpic_v_inc,       rd::subpic_h_inc,         rd::subpic_buf0_offset,       rd::subpic_buf1_offset,
        rd::subpic_lc0_offset,  rd::subpic_lc1_offset,    rd::subpic_pitch,             rd::subpic_btn_hli_colcon,
        rd::subpic_btn_hli_y_x_start, rd::subpic_btn_hli_y_x_end, rd::subpic_palette_index, rd::subpic_palette_data,
        rd::subpic_h_accum_init, rd::subpic_v_accum_init,
    };
    // The empty field list makes the value print as a whole.
    for (uint32_t offset : subpicture)
        registers.push_back({offset, name_of(offset), {}});
    // These have no fields either, but are written out as full entries, so one of them can be
    // given fields in place.
    const std::vector<RegisterInfo> others = {
        {rd::ov1_y_x_start, name_of(rd::ov1_y_x_start), {}},     {rd::ov1_y_x_end, name_of(rd::ov1_y_x_end), {}},
        {rd::dma_gui_table_addr, name_of(rd::dma_gui_table_addr), {}}, {rd::dma_gui_src_addr, name_of(rd::dma_gui_src_addr), {}},
        {rd::dma_gui_dst_addr, name_of(rd::dma_gui_dst_addr), {}},  {rd::dma_gui_command, name_of(rd::dma_gui_command), {}},
        {rd::dma_gui_status, name_of(rd::dma_gui_status), {}},    {rd::dma_gui_act_dscrptr, name_of(rd::dma_gui_act_dscrptr), {}},
        {rd::dma_vid_src_addr, name_of(rd::dma_vid_src_addr), {}},  {rd::dma_vid_dst_addr, name_of(rd::dma_vid_dst_addr), {}},
        {rd::dma_vid_command, name_of(rd::dma_vid_command), {}},   {rd::dma_vid_status, name_of(rd::dma_vid_status), {}},
        {rd::dma_vid_act_dscrptr, name_of(rd::dma_vid_act_dscrptr), {}}, {rd::vid_buffer_control, name_of(rd::vid_buffer_control), {}},
        {rd::fcp_cntl, name_of(rd::fcp_cntl), {}},          {rd::cap0_trig_cntl, name_of(rd::cap0_trig_cntl), {}},
        {rd::disp_test_debug_cntl, name_of(rd::disp_test_debug_cntl), {}}, {rd::idct_runs, name_of(rd::idct_runs), {}},
        {rd::idct_levels, name_of(rd::idct_levels), {}},       {rd::idct_auth_control, name_of(rd::idct_auth_control), {}},
        {rd::idct_auth, name_of(rd::idct_auth), {}},         {rd::idct_control, name_of(rd::idct_control), {}},
    };
    registers.insert(registers.end(), others.begin(), others.end());
    return registers;
}

// The colour conversion pairs and the gamma segments (slope high, offset
// low, one word per range of input levels).
std::vector<RegisterInfo> colour_registers()
{
    std::vector<RegisterInfo> registers;
    // The registers come as three pairs, one pair for each output channel. Channel 0 gives
    // ov0_lin_trans_a and ov0_lin_trans_b, and channels 1 and 2 the same two registers one and two
    // times lin_trans_pair_span further on.
    for (unsigned channel = 0; channel < 3; ++channel) {
        const uint32_t at = rd::ov0_lin_trans_a + rd::lin_trans_pair_span * channel;
        // The distance from the first register of a pair to the second is taken from channel 0 and
        // holds for the other two channels as well.
        const uint32_t second = at + (rd::ov0_lin_trans_b - rd::ov0_lin_trans_a);
        // The coefficients are two's complement with 11 fraction bits, so 0x0800 is 1.0. In a
        // 15-bit field 0x7F00 is 32512 - 32768 = -256, and -256 / 2048 gives -0.125.
        registers.push_back({at,
                             name_of(at),
                             {signed_fixed_field("CB", rd::ov0_lin_trans_cb, 11),
                              signed_fixed_field("LUMA", rd::ov0_lin_trans_luma, 11)}});
        // OFFSET has a single fraction bit and so moves in steps of a half: 3 reads as 1.5, and a
        // field of all ones as -0.5. CR has the same 11 fraction bits as CB and LUMA.
        registers.push_back({second,
                             name_of(second),
                             {signed_fixed_field("OFFSET", rd::ov0_lin_trans_offset, 1),
                              signed_fixed_field("CR", rd::ov0_lin_trans_cr, 11)}});
    }
    // The two halves cover the whole word, so nothing is left over for "other=". For 0x01000040
    // the offset is 0x0040 and the slope 0x0100.
    const std::vector<FieldInfo> segment = {hex_field("OFFSET", {0, 16}), hex_field("SLOPE", {16, 16})};
    // The names carry the range of input levels in hex. Together the 18 segments run from 0 to
    // 0x3FF without a gap, and the ones at the dark end are narrower. The two top ranges stand
    // before 80_bf, which does no harm, as registers are found by offset and not by position.
    const uint32_t gamma[] = {
        rd::ov0_gamma_0_f,     rd::ov0_gamma_10_1f,   rd::ov0_gamma_20_3f,   rd::ov0_gamma_40_7f,
        rd::ov0_gamma_380_3bf, rd::ov0_gamma_3c0_3ff, rd::ov0_gamma_80_bf,   rd::ov0_gamma_c0_ff,
        rd::ov0_gamma_100_13f, rd::ov0_gamma_140_17f, rd::ov0_gamma_180_1bf, rd::ov0_gamma_1c0_1ff,
        rd::ov0_gamma_200_23f, rd::ov0_gamma_240_27f, rd::ov0_gamma_280_2bf, rd::ov0_gamma_2c0_2ff,
        rd::ov0_gamma_300_33f, rd::ov0_gamma_340_37f,
    };
    for (uint32_t offset : gamma)
        registers.push_back({offset, name_of(offset), segment});
    // This display merge register is no part of the gamma set and is added by itself, with its one
    // named flag.
    registers.push_back(
        {rd::disp_merge_cntl, name_of(rd::disp_merge_cntl), {flag_field("DISP_ALPHA_MODE", rd::disp_merge_cntl_disp_alpha_mode)}});
    return registers;
}

// The command FIFO and the 2D engine the driver waits on and sets up again
// after a reset.
std::vector<RegisterInfo> engine_registers()
{
    // CMDFIFO_AVAIL is a count and prints in decimal even when it is 0, while GUI_ACTIVE appears
    // only when set. default_pitch_offset has a field for its pitch alone, so set bits outside the
    // pitch print as "other=". Most of the drawing set-up registers have no fields and print
    // whole.
    return {
        {rd::rbbm_status,
         name_of(rd::rbbm_status),
         {decimal_field("CMDFIFO_AVAIL", rd::rbbm_status_cmdfifo_avail), flag_field("GUI_ACTIVE", rd::rbbm_status_gui_active)}},
        {rd::dp_gui_master_cntl, name_of(rd::dp_gui_master_cntl), {}},
        {rd::dp_brush_bkgd_clr, name_of(rd::dp_brush_bkgd_clr), {}},
        {rd::dp_brush_frgd_clr, name_of(rd::dp_brush_frgd_clr), {}},
        {rd::dp_src_frgd_clr, name_of(rd::dp_src_frgd_clr), {}},
        {rd::dp_src_bkgd_clr, name_of(rd::dp_src_bkgd_clr), {}},
        {rd::dst_line_start, name_of(rd::dst_line_start), {}},
        {rd::dst_line_end, name_of(rd::dst_line_end), {}},
        {rd::dp_datatype, name_of(rd::dp_datatype), {}},
        {rd::dp_write_mask, name_of(rd::dp_write_mask), {}},
        {rd::default_pitch_offset, name_of(rd::default_pitch_offset), {decimal_field("PITCH", rd::default_pitch_offset_pitch)}},
        {rd::default_sc_bottom_right, name_of(rd::default_sc_bottom_right), {}},
        {rd::rb2d_dstcache_mode, name_of(rd::rb2d_dstcache_mode), {}},
        {rd::rb2d_dstcache_ctlstat,
         name_of(rd::rb2d_dstcache_ctlstat),
         {hex_field("FLUSH", rd::rb2d_dstcache_ctlstat_flush), flag_field("BUSY", rd::rb2d_dstcache_ctlstat_busy)}},
    };
}

// The PLL list comes first, then the clock index register that borrows its names, then the
// aperture blocks, and last the register file that ties the PLL list to its ports.
FamilyTable build()
{
    FamilyTable table;
    table.family = "radeon";
    const std::vector<RegisterInfo> pll = pll_registers();
    // clock_cntl_index is listed as a register so that a store to it prints the name of the PLL
    // register it selects. clock_cntl_data gets no entry of its own: what it holds depends on the
    // last index, so it is reached through the register file below.
    table.registers = {
        {rd::clock_cntl_index,
         name_of(rd::clock_cntl_index),
         {index_field("PLL_ADDR", rd::clock_cntl_index_pll_addr, pll),
          flag_field("PLL_WR_EN", rd::clock_cntl_index_pll_wr_en)}},
    };
    // A new group of registers needs its function added to this list, or its registers will not be
    // found by register_at(). Where two groups had the same offset, the earlier group's entry
    // would be returned.
    for (auto block : {crtc_registers(), overlay_registers(), dumped_registers(), colour_registers(), engine_registers()})
        table.registers.insert(table.registers.end(), block.begin(), block.end());
    // The index is cut out with the same PLL_ADDR field that index_field() uses above. The two
    // must stay the same, or the name printed for an index store and the register chosen for the
    // data access would differ. The write enable flag is not part of the index.
    table.files = {{"PLL", {{rd::clock_cntl_index, rd::clock_cntl_data}}, rd::clock_cntl_index_pll_addr, pll}};
    return table;
}

}  // namespace

const FamilyTable &radeon_table()
{
    // The table is built once, on the first call, and lives until the program ends, so references
    // and pointers into it stay good. The enumeration lists above are set up in static
    // initialisation, so the first call must come after that.
    static const FamilyTable table = build();
    return table;
}

}  // namespace sorva::trace_decode
