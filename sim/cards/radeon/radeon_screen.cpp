// SPDX-License-Identifier: LGPL-2.1-or-later
// What the virtual Radeon shows, read back from the registers it holds: the
// desktop from the CRTC, the overlay from the values latched when the
// register-load lock was released.  Where the card's arithmetic is not
// known, the registers are read in the plainest fixed-point way, as each
// helper says.
#include "sim/cards/radeon/radeon_card.h"

#include <algorithm>

#include <sorva/fourcc.h>

#include "sim/cards/radeon/radeon_register_map.h"
#include "sim/scanout/source_formats.h"

namespace sorva::sim {

using namespace radeon;

namespace {

unsigned bits_per_pixel_of(unsigned format_code)
{
    switch (format_code) {
    case pix_width_8bpp:
        return 8;
    case pix_width_15bpp:
        return 15;
    case pix_width_16bpp:
        return 16;
    case pix_width_24bpp:
        return 24;
    default:
        return 32;
    }
}

// A two's-complement field, scaled down by scale.
float signed_field(reg_field field, uint32_t word, float scale)
{
    return static_cast<float>(field_get_signed(field, word)) / scale;
}

// Step-by code: 0 and 1 take every source pixel, 2 to 5 average 2 to 16.
unsigned step_shift(uint32_t code)
{
    return code >= 1 ? code - 1 : 0;
}

// A horizontal start, whole pixels and 1/32 parts, in 16.16.
uint32_t h_accum_16_16(uint32_t word, reg_field whole, reg_field fraction)
{
    return field_get(whole, word) << 16 | field_get(fraction, word) << 11;
}

// A vertical start in 1/32 lines, in 16.16.
uint32_t v_accum_16_16(uint32_t word, reg_field accum)
{
    return field_get(accum, word) << 11;
}

// The Y plane's X_START_END read as the end of the source line, one past
// its last pixel: the driver writes the source width there (640 for a
// 640-pixel line).
unsigned x_end_to_last(uint32_t start_end)
{
    const unsigned first = field_get(ov0_x_start_end_start, start_end);
    const unsigned end = field_get(ov0_x_start_end_end, start_end);
    return end > first ? end - 1 : first;
}

// An increment field (4.12) in 16.16.
uint32_t increment_16_16(reg_field field, uint32_t word)
{
    return field_get(field, word) << 4;
}

// Where the scaler starts, from its accumulator start values (16.16).
//
// The driver composes each start value as the scaler's pipeline pre-roll
// and the source offset:
//   horizontally, every plane: 2.5 pixels and half the plane's increment,
//     then the first pixel's place in its fetch group (X_START mod 2 or 4;
//     on the path above a 0.75 ratio the chroma planes add half a pixel
//     for an odd left edge);
//   vertically, while the scaler filters linearly across (OV0_FILTER_CNTL
//     bit 0, the path above 0.75): 1.5 lines, and half a chroma line for an
//     odd top;
//   vertically, with the four-tap filter: 1.5 lines and half the plane's
//     (single-field) increment, a line more for a plane without pre-
//     decimation (step code 0); at most 2.5 lines, or 4.5 for such a plane.
// The pre-roll is consumed before the first window pixel, whose centre
// then samples the source offset plus half an increment less half a pixel:
// pixel centres map to pixel centres, as libswscale maps them.  Chroma
// samples sit on the first luma pixel they serve across (co-sited, as 4:2:2
// and MPEG-2's 4:2:0 have them) and between the lines they serve down.  At
// 1:1 the driver's starts (3.0 and 2.75 pixels, 1.5 lines) show source
// pixel (0, 0) and chroma pair 0 at window pixel (0, 0).
//
// The whole pixels of a horizontal offset step through the fetch group to
// the first pixel that X_START names, so the model starts at X_START and
// keeps only the offset's fraction.  The driver keeps its start values to
// 1/32: a start less than 1/32 short of a whole pixel counts as that pixel.
constexpr int32_t one_pixel = 0x10000;
constexpr int32_t start_precision = one_pixel / 32;

// Whole pixels in a signed 16.16 position, rounded down.
int32_t whole_pixels(int32_t position)
{
    return position >= 0 ? position / one_pixel : -((one_pixel - 1 - position) / one_pixel);
}

int32_t horizontal_phase(uint32_t start, uint32_t inc)
{
    const int32_t pre_roll = 5 * one_pixel / 2 + static_cast<int32_t>(inc / 2);
    const int32_t offset = static_cast<int32_t>(start) - pre_roll;
    return offset - whole_pixels(offset + start_precision) * one_pixel + centred_phase(inc);
}

// How far a co-sited chroma sample lies right of a centred one, for chroma
// subsampled by n across: (n - 1) / 2n of a chroma pixel.
int32_t co_siting(uint32_t n)
{
    return static_cast<int32_t>((n - 1) * one_pixel / (2 * n));
}

int32_t vertical_pre_roll(bool four_tap, uint32_t field_inc, uint32_t step_code)
{
    const int32_t one_and_a_half = 3 * one_pixel / 2;
    if (!four_tap)
        return one_and_a_half;
    const int32_t extra_line = step_code == 0 ? one_pixel : 0;
    return std::min(one_and_a_half + extra_line + static_cast<int32_t>(field_inc / 2),
                    5 * one_pixel / 2 + 2 * extra_line);
}

int32_t vertical_phase(uint32_t start, int32_t pre_roll, uint32_t inc)
{
    return static_cast<int32_t>(start) - pre_roll + centred_phase(inc);
}

}  // namespace

std::array<float, 4> four_tap_weights(uint32_t coefficient_word)
{
    constexpr reg_field taps[] = {ov0_four_tap_coef_tap0, ov0_four_tap_coef_tap1, ov0_four_tap_coef_tap2,
                                  ov0_four_tap_coef_tap3};
    std::array<float, 4> weights{};
    for (unsigned t = 0; t < 4; ++t)
        weights[t] = signed_field(taps[t], coefficient_word, 32.0f);
    return weights;
}

// The scaler's settings that more than one plane reads.
struct RadeonScalerInputs {
    uint32_t surface = 0;
    bool planar = false;
    unsigned chroma_columns = 2, chroma_rows = 1;  // luma pixels and lines per chroma sample
    uint32_t h_inc = 0, step_by = 0;
    uint32_t v_inc = 0, field_v_inc = 0;  // 16.16; one field's under interlace
    bool four_tap = false;                // across, every plane
    bool luma_four_tap_down = false, chroma_four_tap_down = false;
};

DesktopView RadeonCard::desktop_view() const
{
    DesktopView desktop;
    const uint32_t gen = register32(crtc_gen_cntl);
    desktop.width = (field_get(crtc_h_total_disp_h_disp, register32(crtc_h_total_disp)) + 1) * 8;
    desktop.height = field_get(crtc_v_total_disp_v_disp, register32(crtc_v_total_disp)) + 1;
    desktop.bits_per_pixel = bits_per_pixel_of(field_get(crtc_gen_cntl_pix_width, gen));
    desktop.start = register32(crtc_offset) + register32(display_base_addr) - card_.vram_base;
    desktop.line_bytes =
        field_get(crtc_pitch_pitch, register32(crtc_pitch)) * 8 * ((desktop.bits_per_pixel + 7) / 8);
    desktop.double_scan = field_get(crtc_gen_cntl_dbl_scan, gen);
    desktop.interlace = field_get(crtc_gen_cntl_interlace, gen);
    return desktop;
}

void RadeonCard::place_overlay(OverlayView &overlay) const
{
    overlay.on = overlay_on();
    const uint32_t start = latched(ov0_y_x_start);
    const uint32_t end = latched(ov0_y_x_end);
    overlay.x = static_cast<int>(field_get(ov0_y_x_x, start)) - static_cast<int>(chip_.overlay_x_shift);
    overlay.y = static_cast<int>(field_get(ov0_y_x_y, start));
    overlay.width = field_get(ov0_y_x_x, field_get(ov0_y_x_x, end) - field_get(ov0_y_x_x, start));
    overlay.height = field_get(ov0_y_x_x, field_get(ov0_y_x_y, end) - field_get(ov0_y_x_y, start));
    // The 4:2:0 surface without chroma planes shows luma alone; a code the
    // scaler does not know reads as YUY2, its default.
    const CardFormat *format =
        radeon_surface_format(field_get(ov0_scale_cntl_surface_format, latched(ov0_scale_cntl)),
                              field_get(ov0_test_swap_uv, latched(ov0_test)), latched(ov0_vid_buf1_base_adrs) != 0);
    overlay.fourcc = format ? format->fourcc : SORVA_FOURCC_YUY2;
    // The card shows buffers 0-2; it does not know frame numbers.
    overlay.buffer = 0;
}

RadeonScalerInputs RadeonCard::scaler_inputs(bool interlace) const
{
    RadeonScalerInputs in;
    in.surface = field_get(ov0_scale_cntl_surface_format, latched(ov0_scale_cntl));
    // The chroma geometry of the surface code, chroma planes or not.
    const CardFormat *format = radeon_surface_format(in.surface, false, true);
    in.planar = format && format->layout.kind == SourceKind::planar_yuv;
    if (in.planar) {
        in.chroma_columns = 1u << format->layout.chroma_h_shift;
        in.chroma_rows = 1u << format->layout.chroma_v_shift;
    }
    in.h_inc = latched(ov0_h_inc);
    in.step_by = latched(ov0_step_by);
    in.v_inc = increment_16_16(ov0_v_inc_v_inc, latched(ov0_v_inc));
    in.field_v_inc = interlace ? in.v_inc / 2 : in.v_inc;
    const uint32_t filter_cntl = latched(ov0_filter_cntl);
    in.four_tap = !field_get(ov0_filter_cntl_hard_scale_horz_y, filter_cntl);
    // Down the planes, the same four taps where the filter control lets
    // the line buffer hold the four lines they need (the driver forbids it
    // for lines too wide), else a blend of two lines.
    in.luma_four_tap_down = in.four_tap && !field_get(ov0_filter_cntl_hard_scale_vert_y, filter_cntl);
    in.chroma_four_tap_down = in.four_tap && !field_get(ov0_filter_cntl_hard_scale_vert_uv, filter_cntl);
    return in;
}

OverlayPlane RadeonCard::luma_plane(const RadeonScalerInputs &in) const
{
    const uint32_t p1_x = latched(ov0_p1_x_start_end);
    const uint32_t p1_step = field_get(ov0_step_by_p1, in.step_by);
    OverlayPlane luma;
    luma.address = vram_offset_of(latched(ov0_vid_buf0_base_adrs));
    luma.pitch = latched(ov0_vid_buf_pitch0_value);
    luma.h_inc = increment_16_16(ov0_h_inc_p1, in.h_inc);
    luma.v_inc = in.v_inc;
    luma.h_accum = horizontal_phase(
        h_accum_16_16(latched(ov0_p1_h_accum_init), ov0_p1_h_accum_init_preshift, ov0_p1_h_accum_init_accum),
        luma.h_inc);
    luma.v_accum = vertical_phase(v_accum_16_16(latched(ov0_p1_v_accum_init), ov0_p1_v_accum_init_accum),
                                  vertical_pre_roll(in.four_tap, in.field_v_inc, p1_step), in.v_inc);
    luma.step_by = step_shift(p1_step);
    luma.first_pixel = field_get(ov0_x_start_end_start, p1_x);
    // The scaler fetches the Y line one pixel past the source, for its
    // filter's last tap; what lies there in memory is not picture, and the
    // model repeats the line's last pixel instead, as the reference scaler
    // does.  The chroma lines end at their last pixel.
    luma.last_pixel = x_end_to_last(p1_x);
    luma.lines = luma_lines();
    luma.four_tap_down = in.luma_four_tap_down;
    return luma;
}

// Chroma plane i: 0 is U (the scaler's plane 3, buffer 2), 1 is V (plane
// 2, buffer 1).  A packed source steps its chroma pairs with these planes'
// horizontal registers, line by line with the Y plane.
OverlayPlane RadeonCard::chroma_plane(const RadeonScalerInputs &in, unsigned i, const OverlayPlane &luma) const
{
    const uint32_t p23_step = field_get(ov0_step_by_p23, in.step_by);
    const uint32_t chroma_x = latched(i == 0 ? ov0_p3_x_start_end : ov0_p2_x_start_end);
    OverlayPlane plane;
    plane.address = vram_offset_of(latched(i == 0 ? ov0_vid_buf2_base_adrs : ov0_vid_buf1_base_adrs));
    plane.pitch = latched(ov0_vid_buf_pitch1_value);
    plane.h_inc = increment_16_16(ov0_h_inc_p23, in.h_inc);
    plane.h_accum = horizontal_phase(h_accum_16_16(latched(ov0_p23_h_accum_init), ov0_p23_h_accum_init_preshift,
                                                   ov0_p23_h_accum_init_accum),
                                     plane.h_inc) +
                    co_siting(in.chroma_columns);
    plane.step_by = step_shift(p23_step);
    plane.first_pixel = field_get(ov0_x_start_end_start, chroma_x);
    plane.last_pixel = std::max(plane.first_pixel, field_get(ov0_x_start_end_end, chroma_x));
    plane.four_tap_down = in.chroma_four_tap_down;
    if (!in.planar) {
        plane.v_inc = luma.v_inc;
        plane.v_accum = luma.v_accum;
        plane.lines = luma.lines;
        return plane;
    }
    plane.v_inc = in.v_inc / in.chroma_rows;
    plane.v_accum = vertical_phase(v_accum_16_16(latched(ov0_p23_v_accum_init), ov0_p23_v_accum_init_accum),
                                   vertical_pre_roll(in.four_tap, in.field_v_inc / in.chroma_rows, p23_step),
                                   plane.v_inc);
    plane.lines = chroma_plane_lines();
    return plane;
}

// The four-tap filter: five coefficient words for the phases 0, 1/8 ...
// 1/2, each four signed taps (x-1 to x+2) in 1/32; the phases above 1/2
// use the words of their mirror image, taps reversed.
std::vector<std::array<float, 4>> RadeonCard::four_tap_phases() const
{
    std::array<std::array<float, 4>, four_tap_coef_words> phase{};
    for (unsigned i = 0; i < four_tap_coef_words; ++i)
        phase[i] = four_tap_weights(latched(ov0_four_tap_coef_0 + 4 * i));
    std::vector<std::array<float, 4>> phases;
    for (unsigned p = 0; p < 8; ++p) {
        const auto &w = phase[p <= 4 ? p : 8 - p];
        phases.push_back(p <= 4 ? w : std::array<float, 4>{w[3], w[2], w[1], w[0]});
    }
    return phases;
}

// One output channel per register pair: luma and Cb coefficients, then Cr
// coefficient and offset, on 10-bit samples with black at 64 and chroma
// centred at 512.
std::array<std::array<float, 4>, 3> RadeonCard::colour_conversion() const
{
    std::array<std::array<float, 4>, 3> conversion{};
    for (unsigned channel = 0; channel < 3; ++channel) {
        const uint32_t first = latched(ov0_lin_trans_a + lin_trans_pair_span * channel);
        const uint32_t second = latched(ov0_lin_trans_b + lin_trans_pair_span * channel);
        const float to_unit = 4.0f / 1023.0f;
        conversion[channel] = {signed_field(ov0_lin_trans_luma, first, 2048.0f) * to_unit,
                               signed_field(ov0_lin_trans_cb, first, 2048.0f) * to_unit,
                               signed_field(ov0_lin_trans_cr, second, 2048.0f) * to_unit,
                               signed_field(ov0_lin_trans_offset, second, 2.0f) / 1023.0f};
    }
    return conversion;
}

void RadeonCard::place_keys(OverlayView &overlay) const
{
    const uint32_t key_function = field_get(ov0_key_cntl_graphic_key_fn, latched(ov0_key_cntl));
    overlay.key = key_function == graphic_key_fn_eq ? KeyMode::colour_key : KeyMode::none;
    overlay.key_colour = latched(ov0_graphics_key_clr);
    overlay.key_mask = latched(ov0_graphics_key_msk);
    overlay.alpha_key = field_get(disp_merge_cntl_disp_alpha_mode, register32(disp_merge_cntl));
}

ScreenState RadeonCard::screen() const
{
    ScreenState state;
    state.desktop = desktop_view();
    OverlayView &overlay = state.overlay;
    place_overlay(overlay);
    const RadeonScalerInputs in = scaler_inputs(state.desktop.interlace);
    overlay.planes[0] = luma_plane(in);
    for (unsigned i = 0; i < 2; ++i)
        overlay.planes[1 + i] = chroma_plane(in, i, overlay.planes[0]);
    // Unless the filter control forces linear interpolation.
    if (in.four_tap)
        overlay.four_tap_weights = four_tap_phases();
    overlay.yuv_to_rgb = colour_conversion();
    place_keys(overlay);
    return state;
}

}  // namespace sorva::sim
