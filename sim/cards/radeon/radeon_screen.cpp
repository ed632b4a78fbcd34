// What the virtual Radeon shows, read back from the registers it holds: the
// desktop from the CRTC, the overlay from the values latched when the
// register-load lock was released.  Where the card's arithmetic is not
// known, the registers are read in the plainest fixed-point way, as each
// helper says.
#include "sim/cards/radeon/radeon_card.h"

#include <sorva/fourcc.h>

#include "sim/cards/radeon/radeon_register_map.h"

namespace sorva::sim {

using namespace radeon;

namespace {

unsigned bits_per_pixel_of(unsigned format_code)
{
    switch (format_code) {
    case 2:
        return 8;
    case 3:
        return 15;
    case 4:
        return 16;
    case 5:
        return 24;
    default:
        return 32;
    }
}

// A two's-complement field of bits bits, scaled down by scale.
float signed_field(uint32_t word, unsigned shift, unsigned bits, float scale)
{
    const uint32_t raw = (word >> shift) & width_mask(bits);
    const int32_t value = (raw & (uint32_t{1} << (bits - 1))) ? static_cast<int32_t>(raw) - (int32_t{1} << bits)
                                                               : static_cast<int32_t>(raw);
    return static_cast<float>(value) / scale;
}

// Step-by code: 0 and 1 take every source pixel, 2 to 5 average 2 to 16.
unsigned step_shift(uint32_t code)
{
    return code >= 1 ? code - 1 : 0;
}

// OV0_*_H_ACCUM_INIT: fraction in 1/32 in bits 15-19, whole pixels in 28-31.
uint32_t h_accum_16_16(uint32_t word)
{
    return ((word >> 28) & 0xF) << 16 | ((word >> 15) & 0x1F) << 11;
}

// OV0_*_V_ACCUM_INIT: lines in 1/32 from bit 15.
uint32_t v_accum_16_16(uint32_t word, unsigned bits)
{
    return ((word >> 15) & width_mask(bits)) << 11;
}

// The end field of an X_START_END register read as the end of the source
// line, one past its last pixel: the driver writes the source width there
// (640 for a 640-pixel line), and the pixel beyond belongs to the next line.
unsigned x_end_to_last(uint32_t start_end)
{
    const unsigned first = (start_end >> 16) & 0x7FF, end = start_end & 0x7FF;
    return end > first ? end - 1 : first;
}

}  // namespace

ScreenState RadeonCard::screen() const
{
    ScreenState state;
    DesktopView &desktop = state.desktop;
    const uint32_t gen = register32(crtc_gen_cntl);
    desktop.width = ((register32(crtc_h_total_disp) >> 16) + 1) * 8;
    desktop.height = (register32(crtc_v_total_disp) >> 16) + 1;
    desktop.bits_per_pixel = bits_per_pixel_of((gen >> 8) & 0xF);
    desktop.start = register32(crtc_offset) + register32(display_base_addr) - card_.vram_base;
    desktop.line_bytes = (register32(crtc_pitch) & 0x7FF) * 8 * ((desktop.bits_per_pixel + 7) / 8);
    desktop.double_scan = gen & 0x1;
    desktop.interlace = gen & 0x2;

    OverlayView &overlay = state.overlay;
    const uint32_t scale = latched(ov0_scale_cntl);
    overlay.on = (scale & scale_enable) && !(scale & scale_soft_reset);
    const uint32_t start = latched(ov0_y_x_start);
    const uint32_t end = latched(ov0_y_x_end);
    overlay.x = static_cast<int>(start & 0xFFFF) - static_cast<int>(chip_.overlay_x_shift);
    overlay.y = static_cast<int>(start >> 16);
    overlay.width = ((end & 0xFFFF) - (start & 0xFFFF)) & 0xFFFF;
    overlay.height = ((end >> 16) - (start >> 16)) & 0xFFFF;

    const uint32_t surface = (scale >> 8) & 0xF;
    const bool swap = latched(ov0_test) & swap_red_blue;
    const uint32_t chroma_v = latched(ov0_vid_buf0_base_adrs + 4);
    switch (surface) {
    case 3:
        overlay.fourcc = swap ? SORVA_FOURCC_RGB15 : SORVA_FOURCC_BGR15;
        break;
    case 4:
        overlay.fourcc = swap ? SORVA_FOURCC_RGB16 : SORVA_FOURCC_BGR16;
        break;
    case 6:
        overlay.fourcc = swap ? SORVA_FOURCC_RGB32 : SORVA_FOURCC_BGR32;
        break;
    case 9:
        overlay.fourcc = SORVA_FOURCC_YVU9;
        break;
    case 10:
        overlay.fourcc = chroma_v == 0 ? SORVA_FOURCC_Y800 : SORVA_FOURCC_YV12;
        break;
    case 12:
        overlay.fourcc = SORVA_FOURCC_UYVY;
        break;
    default:
        overlay.fourcc = SORVA_FOURCC_YUY2;
        break;
    }
    // The card shows buffers 0-2; it does not know frame numbers.
    overlay.buffer = 0;

    const uint32_t h_inc = latched(ov0_h_inc);
    const uint32_t step_by = latched(ov0_step_by);
    const uint32_t v_inc = ((latched(ov0_v_inc) >> 8) & 0xFFFF) << 4;
    const uint32_t chroma_rows = surface == 9 ? 4 : surface == 10 ? 2 : 1;
    const uint32_t p1_x = latched(ov0_p1_x_start_end);
    OverlayPlane &luma = overlay.planes[0];
    luma.address = vram_offset_of(latched(ov0_vid_buf0_base_adrs));
    luma.pitch = latched(ov0_vid_buf_pitch0_value);
    luma.h_inc = (h_inc & 0x3FFF) << 4;
    luma.v_inc = v_inc;
    luma.h_accum = h_accum_16_16(latched(ov0_p1_h_accum_init));
    luma.v_accum = v_accum_16_16(latched(ov0_p1_v_accum_init), 11);
    luma.step_by = step_shift(step_by & 0x7);
    luma.first_pixel = (p1_x >> 16) & 0x7FF;
    luma.last_pixel = x_end_to_last(p1_x);
    luma.lines = ((latched(ov0_p1_blank_lines_at_top) >> 16) & 0xFFF) + 1;
    // Plane 1 of the scaler is U (buffer 2), plane 2 is V (buffer 1).
    const uint32_t chroma_x[] = {latched(ov0_p3_x_start_end), latched(ov0_p2_x_start_end)};
    const uint32_t chroma_buffer[] = {ov0_vid_buf0_base_adrs + 8, ov0_vid_buf0_base_adrs + 4};
    for (unsigned i = 0; i < 2; ++i) {
        OverlayPlane &plane = overlay.planes[1 + i];
        plane.address = vram_offset_of(latched(chroma_buffer[i]));
        plane.pitch = latched(ov0_vid_buf_pitch1_value);
        plane.h_inc = ((h_inc >> 16) & 0x3FFF) << 4;
        plane.v_inc = v_inc / chroma_rows;
        plane.h_accum = h_accum_16_16(latched(ov0_p23_h_accum_init));
        plane.v_accum = v_accum_16_16(latched(ov0_p23_v_accum_init), 10);
        plane.step_by = step_shift((step_by >> 8) & 0x7);
        plane.first_pixel = (chroma_x[i] >> 16) & 0x7FF;
        plane.last_pixel = x_end_to_last(chroma_x[i]);
        plane.lines = ((latched(ov0_p23_blank_lines_at_top) >> 16) & 0x7FF) + 1;
    }

    // The four-tap filter, unless the filter control forces linear
    // interpolation: five coefficient words for the phases 0, 1/8 ... 1/2,
    // each four signed bytes (taps x-1 to x+2) in 1/32; the phases above
    // 1/2 use the words of their mirror image, taps reversed.
    if ((latched(ov0_filter_cntl) & 0x1) == 0) {
        std::array<std::array<float, 4>, 5> phase{};
        for (unsigned i = 0; i < 5; ++i) {
            const uint32_t word = latched(ov0_four_tap_coef_0 + 4 * i);
            for (unsigned t = 0; t < 4; ++t)
                phase[i][t] = static_cast<float>(static_cast<int8_t>(word >> (8 * t))) / 32.0f;
        }
        for (unsigned p = 0; p < 8; ++p) {
            const auto &w = phase[p <= 4 ? p : 8 - p];
            overlay.four_tap_weights.push_back(p <= 4 ? w : std::array<float, 4>{w[3], w[2], w[1], w[0]});
        }
    }

    // One output channel per register pair: luma and Cb coefficients, then
    // Cr coefficient and offset, on 10-bit samples with black at 64 and
    // chroma centred at 512.
    for (unsigned channel = 0; channel < 3; ++channel) {
        const uint32_t first = latched(ov0_lin_trans_a + 8 * channel);
        const uint32_t second = latched(ov0_lin_trans_a + 8 * channel + 4);
        const float to_unit = 4.0f / 1023.0f;
        overlay.yuv_to_rgb[channel] = {signed_field(first, 17, 15, 2048.0f) * to_unit,
                                       signed_field(first, 1, 15, 2048.0f) * to_unit,
                                       signed_field(second, 17, 15, 2048.0f) * to_unit,
                                       signed_field(second, 0, 13, 2.0f) / 1023.0f};
    }

    // Graphics key function in bits 4-5: 1 shows the overlay everywhere, 2
    // where the desktop pixel equals the key.
    const uint32_t key_function = (latched(ov0_key_cntl) >> 4) & 0x3;
    overlay.key = key_function == 2 ? KeyMode::colour_key : KeyMode::none;
    overlay.key_colour = latched(ov0_graphics_key_clr);
    overlay.key_mask = latched(ov0_graphics_key_msk);
    overlay.alpha_key = register32(disp_merge_cntl) & 0x1;
    return state;
}

}  // namespace sorva::sim
