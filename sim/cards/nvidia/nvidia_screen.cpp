// SPDX-License-Identifier: LGPL-2.1-or-later
// What the card shows, read back from the registers it holds: the desktop
// from the CRTC, the overlay from the PVIDEO block of the chip's class.
#include "sim/cards/nvidia/nvidia_card.h"

#include "sim/cards/nvidia/nvidia_register_map.h"
#include "sim/scanout/source_formats.h"

namespace sorva::sim {

using namespace nvidia;

namespace {

// Source steps in 16.16 fixed point from the classes' own: 12.20 on the
// NV10 class, 5.11 on the NV04 class.
uint32_t from_12_20(uint32_t step) { return step >> 4; }
uint32_t from_5_11(uint32_t step) { return step << 5; }

// The engine's YCbCr (BT.601, studio range) to RGB conversion at neutral
// picture controls.
using Conversion = std::array<std::array<float, 4>, 3>;
constexpr Conversion bt601 = {{
    {1.164f / 255, 0.0f, 1.596f / 255, -(1.164f * 16 + 1.596f * 128) / 255},
    {1.164f / 255, -0.392f / 255, -0.813f / 255, -(1.164f * 16 - 0.392f * 128 - 0.813f * 128) / 255},
    {1.164f / 255, 2.017f / 255, 0.0f, -(1.164f * 16 + 2.017f * 128) / 255},
}};

int16_t signed_half(uint32_t word, reg_field half)
{
    return static_cast<int16_t>(field_get(half, word));
}

// The NV10 class's picture controls, read plainly: the luminance word
// scales luma about black by contrast / 4096 and adds brightness / 4
// levels; the chrominance word holds saturation times the cosine (low
// half) and the sine (high half) of the hue angle, in 1/4096, and turns
// (Cb, Cr) about grey the way hue controls turn: Cb' = cos Cb + sin Cr,
// Cr' = cos Cr - sin Cb (a quarter turn shows yellow pink, as the
// Radeon's transform and GStreamer's videobalance do).  Folded into the
// BT.601 conversion.
Conversion nv10_conversion(uint32_t luminance, uint32_t chrominance)
{
    const float a = float(field_get(low_half, luminance)) / 4096.0f;
    const float y0 = 16.0f - 16.0f * a + float(signed_half(luminance, high_half)) / 4.0f;
    const float c = float(signed_half(chrominance, low_half)) / 4096.0f;
    const float s = float(signed_half(chrominance, high_half)) / 4096.0f;
    Conversion m{};
    for (size_t n = 0; n < 3; ++n) {
        const auto &b = bt601[n];
        m[n] = {b[0] * a, b[1] * c - b[2] * s, b[2] * c + b[1] * s,
                b[0] * y0 + b[1] * 128.0f * (1 - c - s) + b[2] * 128.0f * (1 - c + s) + b[3]};
    }
    return m;
}

// The NV04 class's colour offsets, read plainly: each moves its channel by
// its distance from the neutral byte, in output levels (red and blue count
// down, green up, as the brightness setting moves them).
Conversion nv04_conversion(uint32_t red, uint32_t green, uint32_t blue)
{
    Conversion m = bt601;
    const int moves[3] = {int8_t(uint8_t(0x69 - red)), int8_t(uint8_t(green - 0x3E)), int8_t(uint8_t(0x89 - blue))};
    for (size_t n = 0; n < 3; ++n)
        m[n][3] += float(moves[n]) / 255.0f;
    return m;
}

// Source pixels an NV04-class window of size pixels covers at a 5.11 step.
unsigned nv04_source_extent(uint32_t size, uint32_t step)
{
    return size == 0 ? 0 : unsigned(((uint64_t{size} - 1) * step >> 11) + 1);
}

// The key register holds the desktop pixel value with an enable bit above it.
uint32_t desktop_pixel_mask(unsigned bits_per_pixel)
{
    switch (bits_per_pixel) {
    case 15:
        return 0x7FFF;
    case 16:
        return 0xFFFF;
    case 32:
        return 0xFFFFFF;
    default:
        return 0;
    }
}

// Packed 4:2:2 chroma, co-sited: pair k sits on luma pixel 2k, so each
// window pixel samples the pairs at half its luma position.
void co_site_chroma(OverlayView &view)
{
    const OverlayPlane &luma = view.planes[0];
    for (size_t c = 1; c < 3; ++c) {
        OverlayPlane &pairs = view.planes[c];
        pairs = luma;
        pairs.first_pixel = luma.first_pixel / 2;
        pairs.last_pixel = luma.last_pixel / 2;
        pairs.h_inc = luma.h_inc / 2;
        pairs.h_accum = luma.h_accum / 2;
    }
}

// Both classes hold the window as x | y << 16 and width | height << 16.
void place_window(OverlayView &view, uint32_t position, uint32_t size)
{
    view.x = static_cast<int>(field_get(low_half, position));
    view.y = static_cast<int>(field_get(high_half, position));
    view.width = field_get(low_half, size);
    view.height = field_get(high_half, size);
}

}  // namespace

DesktopView NvidiaCard::desktop() const
{
    DesktopView view;
    view.width = (crtc_[crtc::h_display_end] + 1u) * 8u;
    const uint8_t overflow = crtc_[crtc::overflow];
    view.height = (crtc_[crtc::v_display_end] | field_get(crtc::overflow_v_display_end_8, overflow) << 8 |
                   field_get(crtc::overflow_v_display_end_9, overflow) << 9) +
                  1u;
    switch (field_get(crtc::pixel_format_code, crtc_[crtc::ext_pixel_format])) {
    case 1:
        view.bits_per_pixel = 8;
        break;
    case 2:
        view.bits_per_pixel = register32(pvideo_base() + pvideo_screen_depth) & screen_depth_565 ? 16 : 15;
        break;
    case 3:
        view.bits_per_pixel = 32;
        break;
    default:
        view.bits_per_pixel = 0;  // VGA text or planar modes
        break;
    }
    const uint32_t start_words = crtc_[crtc::start_lo] | crtc_[crtc::start_hi] << 8 |
                                 field_get(crtc::ext_start_16, crtc_[crtc::ext_start_offset]) << 16 |
                                 field_get(crtc::ext_start_21, crtc_[crtc::ext_start_hi]) << 21;
    view.start = start_words << 2;
    const uint32_t line_offset = crtc_[crtc::offset] |
                                 field_get(crtc::ext_offset_8, crtc_[crtc::ext_start_offset]) << 8 |
                                 field_get(crtc::ext_offset_11, crtc_[crtc::ext_offset_hi]) << 11;
    view.line_bytes = line_offset * 8u;
    return view;
}

OverlayView NvidiaCard::nv10_overlay() const
{
    const uint32_t pvideo = pvideo_base();
    OverlayView view;
    view.on = (register32(pvideo + nv10::buffer) & nv10::buffer_active) != 0 &&
              (register32(pvideo + nv10::stop) & nv10::buffer_active) == 0;
    place_window(view, register32(pvideo + nv10::point_out), register32(pvideo + nv10::size_out));
    const uint32_t format = register32(pvideo + nv10::format);
    view.fourcc = nvidia_packed_fourcc((format & nv10::format_yuy2) != 0);
    OverlayPlane &plane = view.planes[0];
    plane.address = register32(pvideo + nv10::base);
    plane.pitch = field_get(nv10::format_pitch, format);
    plane.h_inc = from_12_20(register32(pvideo + nv10::ds_dx));
    plane.v_inc = from_12_20(register32(pvideo + nv10::dt_dy));
    // The steps are the sizes' ratio: pixel centres map to pixel centres.
    plane.h_accum = centred_phase(plane.h_inc);
    plane.v_accum = centred_phase(plane.v_inc);
    const uint32_t size_in = register32(pvideo + nv10::size_in);
    plane.last_pixel = field_get(low_half, size_in) == 0 ? 0 : field_get(low_half, size_in) - 1;
    plane.lines = field_get(high_half, size_in);
    co_site_chroma(view);
    view.yuv_to_rgb = nv10_conversion(register32(pvideo + nv10::luminance), register32(pvideo + nv10::chrominance));
    if (format & nv10::format_colour_key) {
        view.key = KeyMode::colour_key;
        view.key_colour = register32(pvideo + nv10::colour_key);
    }
    return view;
}

OverlayView NvidiaCard::nv04_overlay() const
{
    const uint32_t pvideo = pvideo_base();
    OverlayView view;
    const uint32_t control = register32(pvideo + nv04::control);
    view.on = (control & nv04::control_on) != 0;
    place_window(view, register32(pvideo + nv04::window_pos), register32(pvideo + nv04::window_size));
    view.fourcc = nvidia_packed_fourcc((control & nv04::control_yuy2) != 0);
    view.buffer = register32(pvideo + nv04::buffer) & nv04::buffer_select ? 1 : 0;
    OverlayPlane &plane = view.planes[0];
    plane.address = register32(pvideo + (view.buffer ? nv04::buf1_start : nv04::buf0_start));
    plane.pitch = register32(pvideo + (view.buffer ? nv04::buf1_pitch : nv04::buf0_pitch));
    // The steps are (size - 1) / (window - 1): the first and the last
    // pixels' centres map to the window's first and last.
    const uint32_t scale = register32(pvideo + nv04::scale);
    plane.h_inc = from_5_11(field_get(low_half, scale));
    plane.v_inc = from_5_11(field_get(high_half, scale));
    // The class has no source size: the window's extent at the step.
    plane.last_pixel = nv04_source_extent(view.width, field_get(low_half, scale));
    plane.last_pixel = plane.last_pixel == 0 ? 0 : plane.last_pixel - 1;
    plane.lines = nv04_source_extent(view.height, field_get(high_half, scale));
    co_site_chroma(view);
    view.yuv_to_rgb = nv04_conversion(register32(pvideo + nv04::red_offset), register32(pvideo + nv04::green_offset),
                                      register32(pvideo + nv04::blue_offset));
    if (control & nv04::control_colour_key) {
        view.key = KeyMode::colour_key;
        view.key_colour = register32(pvideo + nv04::colour_key);
    }
    return view;
}

ScreenState NvidiaCard::screen() const
{
    ScreenState state;
    state.desktop = desktop();
    state.overlay = nv04_class_overlay() ? nv04_overlay() : nv10_overlay();
    if (state.overlay.key == KeyMode::colour_key) {
        state.overlay.key_mask = desktop_pixel_mask(state.desktop.bits_per_pixel);
        state.overlay.key_colour &= state.overlay.key_mask;
    }
    return state;
}

}  // namespace sorva::sim
