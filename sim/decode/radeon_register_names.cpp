// The Radeon registers by name, over the virtual card's map (names and
// fields as the map gives them), and the PLL registers behind
// CLOCK_CNTL_INDEX and CLOCK_CNTL_DATA.  Registers the driver touches that
// the card's map leaves out (it answers them as plain storage: gamma
// segments, capture and DMA, sub-picture, the 2D engine's set-up, the
// register dump's reads) are named here by their offsets, with the fields
// of the control words the driver composes.
#include "sim/cards/radeon/radeon_register_map.h"
#include "sim/decode/register_table.h"

namespace sorva::sim::decode {

namespace {

namespace rd = sorva::sim::radeon;

// Names for the SURFACE_FORMAT field of OV0_SCALE_CNTL, paired with the card map's own constants
// so the two cannot drift apart. This list and the two below are built during the program's static
// initialisation and copied into the table by build(). radeon_table() must therefore not be called
// from another file's static initialiser, which could run first and copy empty lists.
const std::vector<EnumName> surface_formats = {
    {rd::surface_rgb15, "RGB15"},   {rd::surface_rgb16, "RGB16"},   {rd::surface_rgb32, "RGB32"},
    {rd::surface_yuv410, "YUV410"}, {rd::surface_yuv420, "YUV420"}, {rd::surface_yuy2, "YUY2"},
    {rd::surface_uyvy, "UYVY"},
};
// Values as they stand in CRTC_GEN_CNTL's PIX_WIDTH once the field is shifted down. The second
// controller's CRTC2_GEN_CNTL lists no fields, so its width stays inside the raw value.
const std::vector<EnumName> pixel_widths = {{rd::pix_width_8bpp, "8BPP"},
                                            {rd::pix_width_15bpp, "15BPP"},
                                            {rd::pix_width_16bpp, "16BPP"},
                                            {rd::pix_width_24bpp, "24BPP"},
                                            {rd::pix_width_32bpp, "32BPP"}};
// Key functions: never, always, where the pixel equals the key, where not.
const std::vector<EnumName> key_functions = {
    {0, "FALSE"}, {rd::graphic_key_fn_true, "TRUE"}, {rd::graphic_key_fn_eq, "EQ"}, {3, "NE"}};

// The offsets here are indices within the PLL file, not places in the aperture, so these entries
// must stay out of FamilyTable::registers, where an index would be taken for an aperture offset.
// build() uses the list twice: to name the values of PLL_ADDR and to name what the data port
// reaches.
std::vector<RegisterInfo> pll_registers()
{
    return {
        {rd::pll_vclk_ecp_cntl,
         "VCLK_ECP_CNTL",
         {hex_field("VCLK_SRC_SEL", rd::vclk_ecp_cntl_vclk_src_sel), decimal_field("ECP_DIV", rd::vclk_ecp_cntl_ecp_div),
          flag_field("IGP_ECP_ON", rd::vclk_ecp_cntl_igp_ecp_on)}},
        {rd::pll_mclk_cntl, "MCLK_CNTL", {hex_field("FORCE_ON", rd::mclk_cntl_force_on)}},
    };
}

// Both display controllers, together with the scratch, interrupt, reset, memory size and video pad
// registers. An entry with an empty field list still gets its name, and its value then reads as a
// whole.
std::vector<RegisterInfo> crtc_registers()
{
    // One layout serves CRTC_H_TOTAL_DISP and its CRTC2 twin, as v_total and pitch do for theirs.
    // Each entry takes its own copy, so a change made here reaches both controllers. The decimal
    // numbers are the field contents as stored, with no scaling or adjustment.
    const std::vector<FieldInfo> h_total = {decimal_field("H_TOTAL", rd::crtc_h_total_disp_h_total),
                                            decimal_field("H_DISP", rd::crtc_h_total_disp_h_disp)};
    const std::vector<FieldInfo> v_total = {decimal_field("V_TOTAL", rd::crtc_v_total_disp_v_total),
                                            decimal_field("V_DISP", rd::crtc_v_total_disp_v_disp)};
    const std::vector<FieldInfo> pitch = {decimal_field("PITCH", rd::crtc_pitch_pitch)};
    // The order of entries carries no meaning to the lookups, but an offset must appear once
    // across all the blocks: both FamilyTable::register_at and the decoder's map keep the first
    // entry for an offset, and a later one would be silently ignored.
    return {
        {rd::bios_4_scratch,
         "BIOS_4_SCRATCH",
         {flag_field("CRT_CRT", rd::bios_4_scratch_crt_crt), flag_field("DVI_LCD", rd::bios_4_scratch_dvi_lcd),
          flag_field("DVI_DFP", rd::bios_4_scratch_dvi_dfp), flag_field("DVI_CTV", rd::bios_4_scratch_dvi_ctv),
          flag_field("DVI_STV", rd::bios_4_scratch_dvi_stv), flag_field("DVI_CRT", rd::bios_4_scratch_dvi_crt),
          flag_field("CRT_LCD", rd::bios_4_scratch_crt_lcd), flag_field("CRT_DFP", rd::bios_4_scratch_crt_dfp),
          flag_field("CRT_CTV", rd::bios_4_scratch_crt_ctv), flag_field("CRT_STV", rd::bios_4_scratch_crt_stv)}},
        {rd::gen_int_status, "GEN_INT_STATUS", {flag_field("VSYNC", rd::gen_int_status_vsync)}},
        {rd::crtc_gen_cntl,
         "CRTC_GEN_CNTL",
         {flag_field("DBL_SCAN", rd::crtc_gen_cntl_dbl_scan), flag_field("INTERLACE", rd::crtc_gen_cntl_interlace),
          enum_field("PIX_WIDTH", rd::crtc_gen_cntl_pix_width, pixel_widths)}},
        {rd::rbbm_soft_reset, "RBBM_SOFT_RESET", {hex_field("ENGINE", rd::rbbm_soft_reset_engine)}},
        {rd::config_memsize, "CONFIG_MEMSIZE", {}},
        {0x0190, "VIDEOMUX_CNTL", {}},
        {0x0198, "VIPPAD_MASK", {}},
        {0x01AC, "VIPPAD1_A", {}},
        {0x01B0, "VIPPAD1_EN", {}},
        {0x01B4, "VIPPAD1_Y", {}},
        {rd::crtc_h_total_disp, "CRTC_H_TOTAL_DISP", h_total},
        {rd::crtc_v_total_disp, "CRTC_V_TOTAL_DISP", v_total},
        {rd::crtc_offset, "CRTC_OFFSET", {}},
        {rd::crtc_pitch, "CRTC_PITCH", pitch},
        {rd::display_base_addr, "DISPLAY_BASE_ADDR", {}},
        {rd::fp_gen_cntl, "FP_GEN_CNTL", {flag_field("PANEL_ON_CRT", rd::fp_gen_cntl_panel_on_crt)}},
        {rd::crtc2_h_total_disp, "CRTC2_H_TOTAL_DISP", h_total},
        {rd::crtc2_v_total_disp, "CRTC2_V_TOTAL_DISP", v_total},
        {rd::crtc2_offset, "CRTC2_OFFSET", {}},
        {rd::crtc2_pitch, "CRTC2_PITCH", pitch},
        {rd::crtc2_gen_cntl, "CRTC2_GEN_CNTL", {}},
    };
}

// Put together in stages, because the six buffer addresses and the filter coefficients are
// numbered runs made by loops while the registers between them are written out. The stages follow
// one another only for the reader's sake.
std::vector<RegisterInfo> overlay_registers()
{
    // Shared by the start and end corners, which pack both coordinates into one word.
    const std::vector<FieldInfo> y_x = {decimal_field("X", rd::ov0_y_x_x), decimal_field("Y", rd::ov0_y_x_y)};
    // CHROMA is split from the address so that it shows as a flag and does not disturb the number.
    // The address format leaves the remaining bits in place, so the text is a byte address and not
    // a shifted-down count.
    const std::vector<FieldInfo> buffer = {flag_field("CHROMA", rd::ov0_vid_buf_base_adrs_chroma),
                                           address_field("ADDRESS", rd::ov0_vid_buf_base_adrs_address)};
    // Shared by the three planes P1, P2 and P3, each of which has its own register with the same
    // layout.
    const std::vector<FieldInfo> x_start_end = {decimal_field("END", rd::ov0_x_start_end_end),
                                                decimal_field("START", rd::ov0_x_start_end_start)};
    // The taps are two's complement in the width of their field, so they need the signed format:
    // in an 8-bit field, for instance, 0xFB is 251 - 256 = -5, where a plain decimal field would
    // show 251.
    const std::vector<FieldInfo> taps = {
        signed_field("TAP0", rd::ov0_four_tap_coef_tap0), signed_field("TAP1", rd::ov0_four_tap_coef_tap1),
        signed_field("TAP2", rd::ov0_four_tap_coef_tap2), signed_field("TAP3", rd::ov0_four_tap_coef_tap3)};
    // The last argument of fixed_field is the number of bits below the point and must fit the
    // register. V_INC has 12, so a field of 0x0800 is 2048 / 4096 = 0.5. The ACCUM fields have 5,
    // so 0x30 is 48 / 32 = 1.5. A wrong count leaves the hex digits right and only the fraction in
    // brackets wrong.
    std::vector<RegisterInfo> registers = {
        {rd::ov0_y_x_start, "OV0_Y_X_START", y_x},
        {rd::ov0_y_x_end, "OV0_Y_X_END", y_x},
        {0x0408, "OV0_EXCLUSIVE_HORZ", {}},
        {0x040C, "OV0_EXCLUSIVE_VERT", {}},
        {rd::ov0_reg_load_cntl,
         "OV0_REG_LOAD_CNTL",
         {flag_field("LOCK", rd::ov0_reg_load_cntl_lock), flag_field("LOCK_READBACK", rd::ov0_reg_load_cntl_lock_readback)}},
        // Deinterlacing, double buffering and the programmed load start are
        // bits the card's map does not model.
        {rd::ov0_scale_cntl,
         "OV0_SCALE_CNTL",
         {flag_field("HORZ_PICK_NEAREST", rd::ov0_scale_cntl_horz_pick_nearest),
          flag_field("VERT_PICK_NEAREST", rd::ov0_scale_cntl_vert_pick_nearest),
          enum_field("SURFACE_FORMAT", rd::ov0_scale_cntl_surface_format, surface_formats),
          flag_field("DEINTERLACE", {12, 1}), flag_field("DOUBLE_BUFFER", {24, 1}),
          flag_field("PRG_LOAD_START", {28, 1}), flag_field("SCALE_EN", rd::ov0_scale_cntl_scale_en),
          flag_field("SOFT_RESET", rd::ov0_scale_cntl_soft_reset)}},
        {rd::ov0_v_inc, "OV0_V_INC", {fixed_field("V_INC", rd::ov0_v_inc_v_inc, 12)}},
        {rd::ov0_p1_v_accum_init,
         "OV0_P1_V_ACCUM_INIT",
         {decimal_field("MAX_LN_IN_PER_LN_OUT", rd::ov0_p1_v_accum_init_max_ln_in_per_ln_out),
          fixed_field("ACCUM", rd::ov0_p1_v_accum_init_accum, 5)}},
        {rd::ov0_p23_v_accum_init,
         "OV0_P23_V_ACCUM_INIT",
         {decimal_field("MAX_LN_IN_PER_LN_OUT", rd::ov0_p23_v_accum_init_max_ln_in_per_ln_out),
          fixed_field("ACCUM", rd::ov0_p23_v_accum_init_accum, 5)}},
        {rd::ov0_p1_blank_lines_at_top,
         "OV0_P1_BLANK_LINES_AT_TOP",
         {decimal_field("BLNK_LN_M1", rd::ov0_p1_blank_lines_at_top_blnk_ln_m1),
          decimal_field("ACTIVE_LINES_M1", rd::ov0_p1_blank_lines_at_top_active_lines_m1)}},
        {rd::ov0_p23_blank_lines_at_top,
         "OV0_P23_BLANK_LINES_AT_TOP",
         {decimal_field("BLNK_LN_M1", rd::ov0_p23_blank_lines_at_top_blnk_ln_m1),
          decimal_field("ACTIVE_LINES_M1", rd::ov0_p23_blank_lines_at_top_active_lines_m1)}},
        {rd::ov0_base_addr, "OV0_BASE_ADDR", {}},
    };
    // Six consecutive 32-bit words, hence the step of 4 bytes: i = 5 gives the base plus 20 and
    // the name OV0_VID_BUF5_BASE_ADRS. All six share the buffer layout.
    for (unsigned i = 0; i < 6; ++i)
        registers.push_back(
            {rd::ov0_vid_buf0_base_adrs + 4 * i, "OV0_VID_BUF" + std::to_string(i) + "_BASE_ADRS", buffer});
    // OV0_H_INC packs two steps into one word, each with 12 fraction bits. In 0C7F18FE, P1 is
    // 0x18FE = 6398 / 4096 = 1.562 and P23 is 0x0C7F = 3199 / 4096 = 0.781, exactly half of it.
    // OV0_STEP_BY carries whole numbers for the same two groups and so reads in decimal.
    const std::vector<RegisterInfo> rest = {
        {rd::ov0_vid_buf_pitch0_value, "OV0_VID_BUF_PITCH0_VALUE", {}},
        {rd::ov0_vid_buf_pitch1_value, "OV0_VID_BUF_PITCH1_VALUE", {}},
        {0x0470, "OV0_AUTO_FLIP_CNTL", {}},
        {0x0474, "OV0_DEINTERLACE_PATTERN", {}},
        {0x0478, "OV0_SUBMIT_HISTORY", {}},
        {rd::ov0_h_inc, "OV0_H_INC", {fixed_field("P1", rd::ov0_h_inc_p1, 12), fixed_field("P23", rd::ov0_h_inc_p23, 12)}},
        {rd::ov0_step_by, "OV0_STEP_BY", {decimal_field("P1", rd::ov0_step_by_p1), decimal_field("P23", rd::ov0_step_by_p23)}},
        {rd::ov0_p1_h_accum_init,
         "OV0_P1_H_ACCUM_INIT",
         {fixed_field("ACCUM", rd::ov0_p1_h_accum_init_accum, 5), decimal_field("PRESHIFT", rd::ov0_p1_h_accum_init_preshift)}},
        {rd::ov0_p23_h_accum_init,
         "OV0_P23_H_ACCUM_INIT",
         {fixed_field("ACCUM", rd::ov0_p23_h_accum_init_accum, 5),
          decimal_field("PRESHIFT", rd::ov0_p23_h_accum_init_preshift)}},
        {rd::ov0_p1_x_start_end, "OV0_P1_X_START_END", x_start_end},
        {rd::ov0_p2_x_start_end, "OV0_P2_X_START_END", x_start_end},
        {rd::ov0_p3_x_start_end, "OV0_P3_X_START_END", x_start_end},
        {rd::ov0_filter_cntl,
         "OV0_FILTER_CNTL",
         {flag_field("HARD_SCALE_HORZ_Y", rd::ov0_filter_cntl_hard_scale_horz_y),
          flag_field("HARD_SCALE_HORZ_UV", rd::ov0_filter_cntl_hard_scale_horz_uv),
          flag_field("HARD_SCALE_VERT_Y", rd::ov0_filter_cntl_hard_scale_vert_y),
          flag_field("HARD_SCALE_VERT_UV", rd::ov0_filter_cntl_hard_scale_vert_uv)}},
    };
    registers.insert(registers.end(), rest.begin(), rest.end());
    // The map's count of coefficient words sets the length of the run, so the names follow if it
    // changes. Each word holds four taps and lies 4 bytes after the one before.
    for (unsigned i = 0; i < rd::four_tap_coef_words; ++i)
        registers.push_back({rd::ov0_four_tap_coef_0 + 4 * i, "OV0_FOUR_TAP_COEF_" + std::to_string(i), taps});
    // The two key functions are separate fields of one word but take the same four values, so they
    // share one list. CMP_MIX_SEL has a list of its own: 0 reads OR and 1 reads AND.
    const std::vector<RegisterInfo> keys = {
        {0x04DC, "OV0_FLAG_CNTL", {}},
        {0x04E0, "OV0_SLICE_CNTL", {}},
        {0x04E4, "OV0_VID_KEY_CLR", {}},
        {0x04E8, "OV0_VID_KEY_MSK", {}},
        {rd::ov0_graphics_key_clr, "OV0_GRAPHICS_KEY_CLR", {}},
        {rd::ov0_graphics_key_msk, "OV0_GRAPHICS_KEY_MSK", {}},
        {rd::ov0_key_cntl,
         "OV0_KEY_CNTL",
         {enum_field("VIDEO_KEY_FN", rd::ov0_key_cntl_video_key_fn, key_functions),
          enum_field("GRAPHIC_KEY_FN", rd::ov0_key_cntl_graphic_key_fn, key_functions),
          enum_field("CMP_MIX_SEL", rd::ov0_key_cntl_cmp_mix_sel, {{0, "OR"}, {1, "AND"}})}},
        {rd::ov0_test, "OV0_TEST", {flag_field("SWAP_UV", rd::ov0_test_swap_uv)}},
    };
    registers.insert(registers.end(), keys.begin(), keys.end());
    return registers;
}

// Sub-picture, the second overlay, DMA, capture and the IDCT engine: read by
// the register dump, written by no one.
std::vector<RegisterInfo> dumped_registers()
{
    // None of these entries has fields. Their values print as plain hex digits, and when two
    // traces differ in one of them the difference is given for the whole value.
    std::vector<RegisterInfo> registers;
    // Only the tail of each name is kept here, and the loop below puts SUBPIC_ in front. Offsets
    // are written out one by one because the run has a gap at 0x0548, so counting in steps of 4
    // would shift each name after it.
    const std::pair<uint32_t, const char *> subpicture[] = {
        {0x0540, "CNTL"},         {0x0544, "DEFCOLCON"},      {0x054C, "Y_X_START"},
        {0x0550, "Y_X_END"},      {0x0554, "V_INC"},          {0x0558, "H_INC"},
        {0x055C, "BUF0_OFFSET"},  {0x0560, "BUF1_OFFSET"},    {0x0564, "LC0_OFFSET"},
        {0x0568, "LC1_OFFSET"},   {0x056C, "PITCH"},          {0x0570, "BTN_HLI_COLCON"},
        {0x0574, "BTN_HLI_Y_X_START"}, {0x0578, "BTN_HLI_Y_X_END"}, {0x057C, "PALETTE_INDEX"},
        {0x0580, "PALETTE_DATA"}, {0x0584, "H_ACCUM_INIT"},   {0x0588, "V_ACCUM_INIT"},
    };
    for (const auto &[offset, name] : subpicture)
        registers.push_back({offset, std::string("SUBPIC_") + name, {}});
    // These blocks lie far apart and share no single prefix, so each entry carries its full name
    // and offset.
    const std::vector<RegisterInfo> others = {
        {0x0600, "OV1_Y_X_START", {}},     {0x0604, "OV1_Y_X_END", {}},
        {0x0780, "DMA_GUI_TABLE_ADDR", {}}, {0x0784, "DMA_GUI_SRC_ADDR", {}},
        {0x0788, "DMA_GUI_DST_ADDR", {}},  {0x078C, "DMA_GUI_COMMAND", {}},
        {0x0790, "DMA_GUI_STATUS", {}},    {0x0794, "DMA_GUI_ACT_DSCRPTR", {}},
        {0x07A4, "DMA_VID_SRC_ADDR", {}},  {0x07A8, "DMA_VID_DST_ADDR", {}},
        {0x07AC, "DMA_VID_COMMAND", {}},   {0x07B0, "DMA_VID_STATUS", {}},
        {0x07B4, "DMA_VID_ACT_DSCRPTR", {}}, {0x0900, "VID_BUFFER_CONTROL", {}},
        {0x0910, "FCP_CNTL", {}},          {0x0950, "CAP0_TRIG_CNTL", {}},
        {0x0D10, "DISP_TEST_DEBUG_CNTL", {}}, {0x1F80, "IDCT_RUNS", {}},
        {0x1F84, "IDCT_LEVELS", {}},       {0x1F88, "IDCT_AUTH_CONTROL", {}},
        {0x1F8C, "IDCT_AUTH", {}},         {0x1FBC, "IDCT_CONTROL", {}},
    };
    registers.insert(registers.end(), others.begin(), others.end());
    return registers;
}

// The colour conversion pairs and the gamma segments (slope high, offset
// low, one word per range of input levels).
std::vector<RegisterInfo> colour_registers()
{
    std::vector<RegisterInfo> registers;
    // Each inner pair names the two words of one channel: the first letter takes the CB and LUMA
    // factors, the second OFFSET and CR.
    static const char *const channel_pairs[][2] = {{"A", "B"}, {"C", "D"}, {"E", "F"}};
    for (unsigned channel = 0; channel < 3; ++channel) {
        // The pairs repeat at a fixed span, so channel 0 starts at OV0_LIN_TRANS_A itself, channel
        // 1 one span later and channel 2 two spans later.
        const uint32_t at = rd::ov0_lin_trans_a + rd::lin_trans_pair_span * channel;
        // Factors can be negative and have 11 fraction bits. In a 15-bit field 0x7F00 stands for
        // 0x7F00 - 0x8000 = -256, and -256 / 2048 = -0.125.
        registers.push_back({at,
                             std::string("OV0_LIN_TRANS_") + channel_pairs[channel][0],
                             {signed_fixed_field("CB", rd::ov0_lin_trans_cb, 11),
                              signed_fixed_field("LUMA", rd::ov0_lin_trans_luma, 11)}});
        // The distance from A to B is taken from the map and reused for C to D and E to F, which
        // holds as long as the three pairs are laid out alike. OFFSET has a single fraction bit,
        // so it moves in halves: a field of 3 is 1.5.
        registers.push_back({at + (rd::ov0_lin_trans_b - rd::ov0_lin_trans_a),
                             std::string("OV0_LIN_TRANS_") + channel_pairs[channel][1],
                             {signed_fixed_field("OFFSET", rd::ov0_lin_trans_offset, 1),
                              signed_fixed_field("CR", rd::ov0_lin_trans_cr, 11)}});
    }
    // Positions are given as shift and width, since the map has no field for these registers.
    // 0x01000020 splits into OFFSET 0x0020 and SLOPE 0x0100. The two halves cover all 32 bits, so
    // no change in a segment falls outside a named field.
    const std::vector<FieldInfo> segment = {hex_field("OFFSET", {0, 16}), hex_field("SLOPE", {16, 16})};
    // The names give the input levels a segment covers, in hex, and together the 18 segments cover
    // 0 to 3FF without a gap. They are not in address order: 380_3BF and 3C0_3FF sit at 0x0D50 and
    // 0x0D54, before 80_BF at 0x0E00. They also widen from 16 levels to 64, so neither offset nor
    // range can be computed from a segment's number.
    const std::pair<uint32_t, const char *> gamma[] = {
        {0x0D40, "0_F"},       {0x0D44, "10_1F"},     {0x0D48, "20_3F"},     {0x0D4C, "40_7F"},
        {0x0D50, "380_3BF"},   {0x0D54, "3C0_3FF"},   {0x0E00, "80_BF"},     {0x0E04, "C0_FF"},
        {0x0E08, "100_13F"},   {0x0E0C, "140_17F"},   {0x0E10, "180_1BF"},   {0x0E14, "1C0_1FF"},
        {0x0E18, "200_23F"},   {0x0E1C, "240_27F"},   {0x0E20, "280_2BF"},   {0x0E24, "2C0_2FF"},
        {0x0E28, "300_33F"},   {0x0E2C, "340_37F"},
    };
    for (const auto &[offset, name] : gamma)
        registers.push_back({offset, std::string("OV0_GAMMA_") + name, segment});
    registers.push_back(
        {rd::disp_merge_cntl, "DISP_MERGE_CNTL", {flag_field("DISP_ALPHA_MODE", rd::disp_merge_cntl_disp_alpha_mode)}});
    return registers;
}

// The command FIFO and the 2D engine the driver waits on and sets up again
// after a reset.
std::vector<RegisterInfo> engine_registers()
{
    // CMDFIFO_AVAIL is a count and reads in decimal, so 0x40 shows as 64. GUI_ACTIVE and BUSY are
    // flags and show only while set, so in a wait for idle the finishing read is the one where the
    // name is gone. Equal reads before it fold into a single entry in the decoder.
    return {
        {rd::rbbm_status,
         "RBBM_STATUS",
         {decimal_field("CMDFIFO_AVAIL", rd::rbbm_status_cmdfifo_avail), flag_field("GUI_ACTIVE", rd::rbbm_status_gui_active)}},
        {0x146C, "DP_GUI_MASTER_CNTL", {}},
        {0x1478, "DP_BRUSH_BKGD_CLR", {}},
        {0x147C, "DP_BRUSH_FRGD_CLR", {}},
        {0x15D8, "DP_SRC_FRGD_CLR", {}},
        {0x15DC, "DP_SRC_BKGD_CLR", {}},
        {0x1600, "DST_LINE_START", {}},
        {0x1604, "DST_LINE_END", {}},
        {0x16C4, "DP_DATATYPE", {}},
        {0x16CC, "DP_WRITE_MASK", {}},
        {rd::default_pitch_offset, "DEFAULT_PITCH_OFFSET", {decimal_field("PITCH", rd::default_pitch_offset_pitch)}},
        {0x16E8, "DEFAULT_SC_BOTTOM_RIGHT", {}},
        {0x3428, "RB2D_DSTCACHE_MODE", {}},
        {rd::rb2d_dstcache_ctlstat,
         "RB2D_DSTCACHE_CTLSTAT",
         {hex_field("FLUSH", rd::rb2d_dstcache_ctlstat_flush), flag_field("BUSY", rd::rb2d_dstcache_ctlstat_busy)}},
    };
}

// Builds the whole table by value. The PLL list comes first because both the index port's field
// and the register file need it, and each takes its own copy.
FamilyTable build()
{
    FamilyTable table;
    table.family = "radeon";
    const std::vector<RegisterInfo> pll = pll_registers();
    // Only the index port is listed as a register. The data port is left to the register file
    // below, because what it reaches depends on the last index stored, and the decoder names it
    // through the file as PLL.MCLK_CNTL or the like.
    table.registers = {
        {rd::clock_cntl_index,
         "CLOCK_CNTL_INDEX",
         {index_field("PLL_ADDR", rd::clock_cntl_index_pll_addr, pll),
          flag_field("PLL_WR_EN", rd::clock_cntl_index_pll_wr_en)}},
    };
    // The five blocks are temporaries held by the braced list for the length of the loop, and each
    // is copied into the table. A new block function has to be added here, or its registers decode
    // as unknown.
    for (auto block : {crtc_registers(), overlay_registers(), dumped_registers(), colour_registers(), engine_registers()})
        table.registers.insert(table.registers.end(), block.begin(), block.end());
    // One file with one port pair. The index is cut from the port's value by PLL_ADDR's bits
    // alone, so the PLL_WR_EN flag stored in the same word does not become part of the register
    // number.
    table.files = {{"PLL", {{rd::clock_cntl_index, rd::clock_cntl_data}}, rd::clock_cntl_index_pll_addr, pll}};
    return table;
}

}  // namespace

const FamilyTable &radeon_table()
{
    // Built on the first call and kept until the program ends; the language makes that first build
    // happen once even with several threads. Decoders and their entries hold pointers into this
    // object, so it must stay in one place and unchanged, which the const reference helps to
    // ensure.
    static const FamilyTable table = build();
    return table;
}

}  // namespace sorva::sim::decode
