// SPDX-License-Identifier: LGPL-2.1-or-later
// The overlay arithmetic without a card: pitch, placement after panning and
// edge clipping, and each class's scale with the sizes its fields refuse.
#include <gtest/gtest.h>

#include <cerrno>

#include <sorva/fourcc.h>

#include "overlay_drivers/nvidia/nv_overlay.h"
#include "overlay_drivers/nvidia/nv_overlay_plan.h"

using namespace nvidia_vid;

// The line's bytes are rounded up to the next multiple of 64: 33 pixels of 2 bytes are 66, so 128.
// A width of 0x80000000 wraps to 0 bytes in 32 bits and gives pitch 0.
TEST(NvOverlayPlan, PitchIsWholeUnitsOf64)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 64},     {32, 64},   {33, 128},        {100, 256},
                                                   {720, 1472}, {2046, 4096}, {0x80000000u, 0}};
    for (const auto &[width, pitch] : cases)
        EXPECT_EQ(nv_frame_pitch(width, 2), pitch) << width;
    EXPECT_EQ(nv_frame_pitch(100, 4), 448u);
}

namespace {

// A configured playback on a 1024x768 screen at 32 bpp, not panned.
rivatv_info card(const nv_overlay_class_s *overlay, uint32_t w, uint32_t h, int32_t wx, int32_t wy, uint32_t dw,
                 uint32_t dh)
{
    // Zeroing leaves the source offset at 0,0, so a plan starts at the source's first pixel unless
    // from() moves it.
    rivatv_info c{};
    c.chip.overlay = overlay;
    c.format = SORVA_FOURCC_YUY2;
    c.width = w;
    c.height = h;
    c.d_width = dw;
    c.d_height = dh;
    // Negative positions are stored as their unsigned bit pattern; the rows for the left and top
    // edges rely on the plan reading them back as signed.
    c.wx = static_cast<uint32_t>(wx);
    c.wy = static_cast<uint32_t>(wy);
    // Worked out here rather than by nv_frame_pitch, so a fault there cannot hide in these rows:
    // 200 pixels give 463 / 64 * 64 = 448.
    c.pitch = (w * 2 + 63) / 64 * 64;
    c.buffer_size = c.pitch * h;
    c.picture_offset = 0x1060000;
    c.depth = 32;
    c.bps = 4096;
    c.screen_x = 1024;
    c.screen_y = 768;
    return c;
}

// The same shown from a source offset.
rivatv_info from(rivatv_info c, uint32_t src_x, uint32_t src_y)
{
    // Width and height stay those of the whole source, so the frame's end and the scale do not
    // move with the offset.
    c.src_x = src_x;
    c.src_y = src_y;
    return c;
}

} // namespace

TEST(NvOverlayPlan, PlacementAndScale)
{
    // The expected plan is filled by position, so each row depends on the field order of
    // nv_overlay_plan_s: visible, start, limit, source size, window position, window size, then
    // the two scales.
    struct Case {
        const char *what;
        rivatv_info card;
        // Bytes from the start of video memory to the first pixel on the screen.
        uint32_t pan;
        int32_t bufno;
        nv_overlay_plan_s plan;
    };
    // The classes scale differently. NV10 takes (source << 20) / window, so 720 into 1440 is
    // 0x80000; NV04 takes ((source - 1) << 11) / (window - 1), so 719 * 2048 / 1439 = 1023.
    const nv_overlay_class_s *nv10 = &nv_class_nv10;
    const nv_overlay_class_s *nv04 = &nv_class_nv04;
    // A start address of 41216 is 10 * 4096 + 256 bytes: ten lines, and 128 pixels at 2 bytes
    // each. The window at 300,200 therefore lands at 172,190.
    rivatv_info panned = card(nv10, 320, 240, 300, 200, 640, 480);
    panned.depth = 16;
    rivatv_info unpannable = panned;
    unpannable.bps = 0; // pixel-format code 0: the start address is not followed
    const Case cases[] = {
        {"NV10 720x576 into 1440x576", card(nv10, 720, 576, 0, 0, 1440, 576), 0, 0,
         {1, 0x1060000, 0x1060000 + 847872 - 1, 720, 576, 0, 0, 1440, 576, 0x80000, 0x100000}},
        {"NV04 720x576 into 1440x576", card(nv04, 720, 576, 0, 0, 1440, 576), 0, 0,
         {1, 0x1060000, 0x1060000 + 847872 - 1, 720, 576, 0, 0, 1440, 576, 1023, 2048}},
        {"frame 2", card(nv10, 320, 240, 10, 20, 320, 240), 0, 2,
         {1, 0x1060000 + 2 * 153600, 0x1060000 + 3 * 153600 - 1, 320, 240, 10, 20, 320, 240, 0x100000, 0x100000}},
        {"left edge: 50 source pixels hidden", card(nv10, 200, 150, -100, 20, 400, 300), 0, 0,
         {1, 0x1060000 + 100, 0x1060000 + 448 * 150 - 1, 150, 150, 0, 20, 300, 300, 0x80000, 0x80000}},
        {"top edge: 25 source lines hidden", card(nv10, 200, 150, 30, -50, 400, 300), 0, 0,
         {1, 0x1060000 + 25 * 448, 0x1060000 + 448 * 150 - 1, 200, 125, 30, 0, 400, 250, 0x80000, 0x80000}},
        {"panned ten lines and 128 pixels", panned, 41216, 0,
         {1, 0x1060000, 0x1060000 + 153600 - 1, 320, 240, 172, 190, 640, 480, 0x80000, 0x80000}},
        {"no bytes per line", unpannable, 41216, 0,
         {1, 0x1060000, 0x1060000 + 153600 - 1, 320, 240, 300, 200, 640, 480, 0x80000, 0x80000}},
        {"last column and line", card(nv10, 320, 240, 1023, 767, 640, 480), 0, 0,
         {1, 0x1060000, 0x1060000 + 153600 - 1, 320, 240, 1023, 767, 640, 480, 0x80000, 0x80000}},
        {"wholly left", card(nv10, 320, 240, -640, 0, 640, 480), 0, 0, {0, 0x1060000, 0x1060000 + 153600 - 1, 320, 240, 0, 0, 0, 480, 0, 0}},
        {"at the right edge", card(nv10, 320, 240, 1024, 0, 640, 480), 0, 0,
         {0, 0x1060000, 0x1060000 + 153600 - 1, 320, 240, 1024, 0, 640, 480, 0, 0}},
        {"at the bottom edge", card(nv04, 320, 240, 0, 768, 640, 480), 0, 0,
         {0, 0x1060000, 0x1060000 + 153600 - 1, 320, 240, 0, 768, 640, 480, 0, 0}},
        {"nothing configured", card(nv10, 0, 0, 0, 0, 0, 0), 0, 0, {0, 0x1060000, 0x1060000 - 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        // From a source offset the engine starts at its pixel and line and
        // reads what is left of the source: 128-byte lines.
        {"NV10 from 12,4", from(card(nv10, 64, 48, 16, 16, 128, 96), 12, 4), 0, 0,
         {1, 0x1060000 + 4 * 128 + 12 * 2, 0x1060000 + 128 * 48 - 1, 52, 44, 16, 16, 128, 96, 0x80000, 0x80000}},
        // The NV04 class reads as far as its window reaches at its steps
        // (1015 and 1013): the window ends on the source's last pixel and line.
        {"NV04 from 12,4", from(card(nv04, 64, 48, 16, 16, 128, 96), 12, 4), 0, 0,
         {1, 0x1060000 + 4 * 128 + 12 * 2, 0x1060000 + 128 * 48 - 1, 52, 44, 16, 16, 105, 89, 1015, 1013}},
        {"NV10 frame 1 from 0,37", from(card(nv10, 480, 320, 0, 0, 480, 283), 0, 37), 0, 1,
         {1, 0x1060000 + 960 * 320 + 37 * 960, 0x1060000 + 2 * 960 * 320 - 1, 480, 283, 0, 0, 480, 283, 0x100000,
          0x121784}},
        {"offset and left edge", from(card(nv10, 200, 150, -100, 20, 400, 300), 10, 0), 0, 0,
         {1, 0x1060000 + 60 * 2, 0x1060000 + 448 * 150 - 1, 140, 150, 0, 20, 300, 300, 0x80000, 0x80000}},
        // A line is entered at a whole pixel pair: one hidden source pixel
        // enters at pixel 0, three at pixel 2.
        {"left edge: 1 source pixel hidden", card(nv10, 200, 150, -2, 20, 400, 300), 0, 0,
         {1, 0x1060000, 0x1060000 + 448 * 150 - 1, 200, 150, 0, 20, 398, 300, 0x80000, 0x80000}},
        {"left edge: 3 source pixels hidden", card(nv04, 200, 150, -6, 20, 400, 300), 0, 0,
         {1, 0x1060000 + 4, 0x1060000 + 448 * 150 - 1, 198, 150, 0, 20, 394, 300, 1021, 1020}},
        {"past the source's end", from(card(nv10, 200, 150, -380, 0, 400, 300), 20, 0), 0, 0,
         {0, 0x1060000 + 210 * 2, 0x1060000 + 448 * 150 - 1, 0, 150, 0, 0, 20, 300, 0, 0}},
    };
    for (const Case &c : cases) {
        // Each field is compared for hidden windows as well, so the plan has to be filled
        // completely even when nothing is shown.
        nv_overlay_plan_s got;
        nv_plan_overlay(&c.card, c.pan, c.bufno, &got);
        EXPECT_EQ(got.visible, c.plan.visible) << c.what;
        EXPECT_EQ(got.start, c.plan.start) << c.what;
        EXPECT_EQ(got.limit, c.plan.limit) << c.what;
        EXPECT_EQ(got.in_width, c.plan.in_width) << c.what;
        EXPECT_EQ(got.in_height, c.plan.in_height) << c.what;
        EXPECT_EQ(got.x, c.plan.x) << c.what;
        EXPECT_EQ(got.y, c.plan.y) << c.what;
        EXPECT_EQ(got.lwidth, c.plan.lwidth) << c.what;
        EXPECT_EQ(got.lheight, c.plan.lheight) << c.what;
        // A hidden plan carries scale 0; with nothing configured the window size is 0 and must not
        // be divided by.
        EXPECT_EQ(got.h_scale, c.plan.h_scale) << c.what;
        EXPECT_EQ(got.v_scale, c.plan.v_scale) << c.what;
    }
}

TEST(NvOverlayPlan, ScalesTheirFieldsCannotHoldAreRefused)
{
    struct Case {
        // Both classes share this signature: source size, window size, then where the horizontal
        // and vertical steps go.
        int (*scale)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t *, uint32_t *);
        uint32_t w, h, dw, dh;
        int result;
        uint32_t h_scale, v_scale;
    };
    // NV10 steps need 32 bits: 2046 << 20 fits, 4096 << 20 does not. NV04 packs both steps into
    // one word, 16 bits each: 32 pixels into 2 give 31 * 2048 = 63488, while 33 give 65536, one
    // too many. One step that does not fit refuses the pair.
    const Case cases[] = {
        {nv_scale_nv10, 2046, 2046, 1, 1, 0, 2046u << 20, 2046u << 20},
        {nv_scale_nv10, 4096, 16, 1, 16, EINVAL, 0, 0}, // the step would wrap to 0
        {nv_scale_nv04, 2046, 2046, 2046, 2046, 0, 0x800, 0x800},
        {nv_scale_nv04, 32, 32, 2, 2, 0, 31 * 0x800, 31 * 0x800}, // the largest that fits a half
        {nv_scale_nv04, 33, 32, 2, 2, EINVAL, 0, 0},
        {nv_scale_nv04, 640, 480, 2, 2, EINVAL, 0, 0}, // x would spill into y
        {nv_scale_nv04, 2046, 16, 64, 16, EINVAL, 0, 0},
    };
    for (const Case &c : cases) {
        // No accepted row expects 0, so a step that is never stored shows up.
        uint32_t h = 0, v = 0;
        EXPECT_EQ(c.scale(c.w, c.h, c.dw, c.dh, &h, &v), c.result) << c.w << "x" << c.h << " " << c.dw;
        // What a refusal leaves in the two outputs is not pinned down here.
        if (c.result == 0) {
            EXPECT_EQ(h, c.h_scale) << c.w;
            EXPECT_EQ(v, c.v_scale) << c.h;
        }
    }
}
