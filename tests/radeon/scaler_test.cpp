// SPDX-License-Identifier: LGPL-2.1-or-later
// The scaler setup's arithmetic: from a request and what the card says
// about the screen to every shadow register value and the layout answer.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sorva/host.h>

#include <sorva/fourcc.h>

#include "hwaccess/mmio.h"
#include "overlay_drivers/radeon/radeon_scaler.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "tests/drivers/driver_fixture.h"

using namespace radeon_vid;
using drivertest::captured_stdout;
using drivertest::r32;
using drivertest::w32;
using drivertest::w8;

namespace {

// Compared character by character with what the plan prints, so the unbalanced parenthesis belongs
// to the expected text.
const char planar_lb_message[] =
    "[radeon]################# FATAL:ceil(SourceWidthInMemWords/2)-1) * 2 > OV0LB_Rows-1\n";
const char packed_lb_message[] =
    "[radeon]################# FATAL:(ceil(SourceWidthInMemWords/2)-1) > OV0LB_Rows-1\n";

// A progressive desktop at 32 bits with the overlay clock undivided.
scaler_screen_s plain_screen()
{
    // The remaining fields stay zero: no interlace, no double scan, and divider code 0 for the
    // overlay clock.
    scaler_screen_s s{};
    s.dest_bpp = 32;
    s.display_base_addr = 0;
    return s;
}

// A request with the frame size the playback configuration would have set.
sorva_playback_s request(uint32_t fourcc, uint32_t sw, uint32_t sh, int32_t dx, int32_t dy, uint32_t dw,
                         uint32_t dh, uint32_t frame_size = 0)
{
    sorva_playback_s p = drivertest::playback_request(fourcc, sw, sh, dx, dy, dw, dh);
    // The distance from one frame to the next: frame i starts at i x frame_size. The default 0 is
    // enough for plans with a single buffer, whose only frame is at 0.
    p.frame_size = frame_size;
    return p;
}

// Everything a plan produces: the shadow registers, the request with the answers filled in, the
// ratio and the printed text. The ratio starts at -1, which no plan gives, so an unwritten one is
// noticed.
struct Planned {
    bes_registers_s besr{};
    sorva_playback_s config{};
    double ratio = -1;
    std::string out;
};

// Plans config on a shadow record with the chip flags and buffer count.
Planned plan(const sorva_playback_s &config, int32_t overlay_off, uint32_t nbufs,
             const scaler_screen_s &screen = plain_screen(), uint32_t chip_flags = 0,
             const bes_registers_s *earlier = nullptr)
{
    Planned p;
    // The earlier record goes in first, so that the flags and buffer count of this call replace
    // the ones it carries.
    if (earlier)
        std::memcpy(&p.besr, earlier, sizeof p.besr);
    p.besr.chip_flags = chip_flags;
    p.besr.vid_nbufs = nbufs;
    std::memcpy(&p.config, &config, sizeof p.config); // padding too, for memcmp
    radeon_setup_inputs_s in;
    in.screen = screen;
    // Derived from the same flag word as the record's, as after a real probe; the two must not
    // disagree.
    in.traits = radeon_chip_traits(chip_flags);
    in.layout = radeon_plan_layout(p.config.fourcc, &p.config.src);
    in.overlay_off = overlay_off;
    // Captured because a line too wide for the line buffer is reported on stdout. The plan has no
    // return value here, so that text is the only sign of it.
    p.out = captured_stdout([&] {
        radeon_scaler_plan(&in, &p.config, &p.besr, &p.ratio);
    });
    return p;
}

// The test program's request: YUY2 640 x 352 shown 256 x 128 at (64, 132).
sorva_playback_s test_program_request()
{
    // The frame size is 640 x 2 bytes x 352 lines = 450560 = 0x6E000.
    return request(SORVA_FOURCC_YUY2, 640, 352, 64, 132, 256, 128, 0x6E000);
}

// YV12 720 x 576 on a 1024 x 768 window, two frames.
sorva_playback_s dvd_request(uint32_t fourcc)
{
    // Luma takes 736 x 576 bytes and each chroma plane 368 x 288, together 0x9B400. The frame size
    // is that rounded up to 4 KB, 0x9C000.
    return request(fourcc, 720, 576, 0, 0, 1024, 768, 0x9C000);
}

}  // namespace

// The reference case for the path that goes through the increment and filter tables. The other
// tests on this request change one thing and compare with these values.
TEST(RadeonScaler, PackedPictureOnThePreDecimatingPath)
{
    Planned p = plan(test_program_request(), 0x1F90000, 1);
    const bes_registers_s &b = p.besr;
    EXPECT_EQ(p.out, "");
    // The ratio counts one pixel more than the window has: (256 + 1) / 640.
    EXPECT_DOUBLE_EQ(p.ratio, 0.4015625);
    EXPECT_EQ(p.config.dest.pitch.y, 16u);
    EXPECT_EQ(p.config.dest.pitch.u, 16u);
    EXPECT_EQ(p.config.dest.pitch.v, 16u);
    EXPECT_EQ(b.fourcc, SORVA_FOURCC_YUY2);
    EXPECT_EQ(b.surf_id, 11u);
    EXPECT_EQ(b.load_prg_start, 0);
    EXPECT_EQ(b.swap_uv, 0);
    EXPECT_EQ(b.dest_bpp, 32u);
    // The same increments and step codes as the first row of the increment table's test, which
    // uses this ratio.
    EXPECT_EQ(b.h_inc, 0x09F627D8u);
    EXPECT_EQ(b.step_by, 0x00000201u);
    // 352 / (128 + 1) lines in 4.12 fixed point is 11177 = 0x2BA9, stored from bit 8 up.
    EXPECT_EQ(b.v_inc, 0x002BA900u);
    // Y in the upper half and X in the lower: 132 is 0x84 and 64 is 0x40. The end adds the
    // window's size, giving 260 (0x104) and 320 (0x140).
    EXPECT_EQ(b.y_x_start, 0x00840040u);
    EXPECT_EQ(b.y_x_end, 0x01040140u);
    // The start is in the upper half and the end in the lower. Luma ends at 640; chroma has 320
    // pixels and ends at 320 less its step size of 2, which is 318 = 0x13E.
    EXPECT_EQ(b.p1_x_start_end, 0x00000280u);
    EXPECT_EQ(b.p2_x_start_end, 0x0000013Eu);
    EXPECT_EQ(b.p3_x_start_end, 0x0000013Eu);
    EXPECT_EQ(b.p1_h_accum_init, 0x300C0000u);
    EXPECT_EQ(b.p1_v_accum_init, 0x00280003u);
    EXPECT_EQ(b.p23_h_accum_init, 0x200D0000u);
    EXPECT_EQ(b.p23_v_accum_init, 0x00000002u);
    // The upper half is the number of the last source line, 352 - 1 = 0x15F. Packed chroma has as
    // many lines as luma, so the word below repeats it.
    EXPECT_EQ(b.p1_blank_lines_at_top, 0x015F0FFFu);
    EXPECT_EQ(b.p23_blank_lines_at_top, 0x015F07FFu);
    // 640 pixels of 2 bytes are 1280 = 0x500, already a multiple of 16. Packed formats use the
    // same pitch in both registers.
    EXPECT_EQ(b.vid_buf_pitch0_value, 0x500u);
    EXPECT_EQ(b.vid_buf_pitch1_value, 0x500u);
    EXPECT_EQ(b.filter_cntl, 0u);
    // Row 15 of the filter table, which the luma increment 10200 selects.
    const uint32_t row15[5] = {0x00091007, 0x00091007, 0x010B0F05, 0x010C0F04, 0x030D0D03};
    for (int j = 0; j < 5; j++)
        EXPECT_EQ(b.four_tap_coeff[j], row15[j]) << "coefficient " << j;
    EXPECT_EQ(b.vid_buf_base_adrs_y[0], 0x01F90000u);
    EXPECT_EQ(b.vid_buf_base_adrs_u[0], 0x01F90000u);
    EXPECT_EQ(b.vid_buf_base_adrs_v[0], 0x01F90000u);
    EXPECT_EQ(b.horz_pick_nearest, 0);
    EXPECT_EQ(b.vert_pick_nearest, 0);
    EXPECT_EQ(p.config.offsets[0], 0u);
    EXPECT_EQ(p.config.offset.y, 0u);
    EXPECT_EQ(p.config.offset.u, 0u);
    EXPECT_EQ(p.config.offset.v, 0u);
}

// The pitches show each format's alignment for a width of 100: 200 bytes of RGB 16 round up to
// 208, 100 luma bytes to 112 for Y800, and to 128 for YV12 and YVU9, whose chroma pitches are a
// half and a quarter of that. An unknown fourcc is handled as YUY2 but keeps its own code in the
// record.
TEST(RadeonScaler, FormatClasses)
{
    // A 100 x 100 source shown at its own size: the direct path, where the
    // chroma increment is the luma one, a quarter or a half of it.
    struct Case {
        uint32_t fourcc;
        uint32_t surf_id;
        // Both follow the format: load_prg_start is 1 for the RGB and BGR rows alone, while
        // swap_uv separates each RGB format from its BGR twin and YVYU from YUY2.
        int32_t swap_uv, load_prg_start;
        uint32_t pitch0, pitch1, h_inc;
    };
    const Case cases[] = {
        {SORVA_FOURCC_RGB15, 3, 1, 1, 208, 208, 0x10001000},
        {SORVA_FOURCC_BGR15, 3, 0, 1, 208, 208, 0x10001000},
        {SORVA_FOURCC_RGB16, 4, 1, 1, 208, 208, 0x10001000},
        {SORVA_FOURCC_BGR16, 4, 0, 1, 208, 208, 0x10001000},
        {SORVA_FOURCC_RGB32, 6, 1, 1, 400, 400, 0x10001000},
        {SORVA_FOURCC_BGR32, 6, 0, 1, 400, 400, 0x10001000},
        {SORVA_FOURCC_YVU9, 9, 0, 0, 128, 32, 0x04001000},
        {SORVA_FOURCC_IF09, 9, 0, 0, 128, 32, 0x04001000},
        {SORVA_FOURCC_YV12, 10, 0, 0, 128, 64, 0x08001000},
        {SORVA_FOURCC_I420, 10, 0, 0, 128, 64, 0x08001000},
        {SORVA_FOURCC_IYUV, 10, 0, 0, 128, 64, 0x08001000},
        {SORVA_FOURCC_Y800, 10, 0, 0, 112, 112, 0x08001000},
        {SORVA_FOURCC_UYVY, 12, 0, 0, 208, 208, 0x08001000},
        {SORVA_FOURCC_YVYU, 11, 1, 0, 208, 208, 0x08001000}, // YUY2 read with U and V swapped
        {SORVA_FOURCC_YUY2, 11, 0, 0, 208, 208, 0x08001000},
        {0x12345678, 11, 0, 0, 208, 208, 0x08001000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fourcc);
        Planned p = plan(request(c.fourcc, 100, 100, 0, 0, 100, 100), 0x100000, 1);
        EXPECT_EQ(p.besr.fourcc, c.fourcc);
        EXPECT_EQ(p.besr.surf_id, c.surf_id);
        EXPECT_EQ(p.besr.swap_uv, c.swap_uv);
        EXPECT_EQ(p.besr.load_prg_start, c.load_prg_start);
        EXPECT_EQ(p.besr.vid_buf_pitch0_value, c.pitch0);
        EXPECT_EQ(p.besr.vid_buf_pitch1_value, c.pitch1);
        EXPECT_EQ(p.besr.h_inc, c.h_inc);
    }
}

// The desktop base is passed on whole; the overlay offset of the request is not added to it.
TEST(RadeonScaler, DesktopBaseGoesToTheOverlayBase)
{
    scaler_screen_s screen = plain_screen();
    screen.display_base_addr = 0x12345670;
    EXPECT_EQ(plan(test_program_request(), 0x1F90000, 1, screen).besr.base_addr, 0x12345670u);
}

// The layout of two frames, and the answer a client uses to find the planes. The ratio uses 1025,
// but on this path the increment comes from the window's true width: 720 / 1024 x 4096 = 0xB40,
// with half of it, 0x5A0, for chroma.
TEST(RadeonScaler, PlanarTwoFramesOnTheDirectPath)
{
    struct Case {
        uint32_t fourcc;
        // The luma pitch rounds 720 up to the format's alignment: 736 (0x2E0) at 32, but 720
        // unchanged at 16 for Y800. Planar chroma gets half the luma pitch, 368 (0x170).
        uint32_t pitch_align, pitch0, pitch1;
        uint32_t p2_x_start_end, p23_v_accum_init;
        // Register addresses: overlay offset, plus frame, plus plane. The planar chroma words also
        // have bit 0 set, so 0x01067801 stands for 0x1000000 + 0x67800. The second frame adds
        // 0x9C000 to each.
        uint32_t y[2], u[2], v[2];
        // Relative to the frame's start and without the low bit. The first chroma plane follows
        // 736 x 576 = 423936 bytes of luma, and the second another 368 x 288 = 105984 bytes later,
        // at 529920.
        uint32_t offset_y, offset_u, offset_v;
    };
    // V follows Y in YV12; I420 keeps U there; Y800 has no chroma planes.
    const Case cases[] = {
        {SORVA_FOURCC_YV12, 32, 0x2E0, 0x170, 0x167, 0x00180001,
         {0x01000000, 0x0109C000}, {0x01081601, 0x0111D601}, {0x01067801, 0x01103801},
         0, 529920, 423936},
        {SORVA_FOURCC_I420, 32, 0x2E0, 0x170, 0x167, 0x00180001,
         {0x01000000, 0x0109C000}, {0x01067801, 0x01103801}, {0x01081601, 0x0111D601},
         0, 423936, 529920},
        {SORVA_FOURCC_IYUV, 32, 0x2E0, 0x170, 0x167, 0x00180001,
         {0x01000000, 0x0109C000}, {0x01067801, 0x01103801}, {0x01081601, 0x0111D601},
         0, 423936, 529920},
        {SORVA_FOURCC_Y800, 16, 0x2D0, 0x2D0, 0, 0,
         {0x01000000, 0x0109C000}, {0, 0}, {0, 0}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fourcc);
        Planned p = plan(dvd_request(c.fourcc), 0x1000000, 2);
        const bes_registers_s &b = p.besr;
        EXPECT_EQ(p.out, "");
        EXPECT_DOUBLE_EQ(p.ratio, 1025.0 / 720);
        EXPECT_EQ(p.config.dest.pitch.y, c.pitch_align);
        EXPECT_EQ(b.surf_id, 10u);
        EXPECT_EQ(b.h_inc, 0x05A00B40u);
        EXPECT_EQ(b.step_by, 0x101u);
        // 576 / (768 + 1) x 4096 rounds to 3068 = 0xBFC.
        EXPECT_EQ(b.v_inc, 0x000BFC00u);
        EXPECT_EQ(b.p1_h_accum_init, 0x200D8000u);
        EXPECT_EQ(b.p1_v_accum_init, 0x00180001u);
        EXPECT_EQ(b.p23_h_accum_init, 0x200A8000u);
        EXPECT_EQ(b.p23_v_accum_init, c.p23_v_accum_init);
        EXPECT_EQ(b.p1_x_start_end, 0x2D0u);
        EXPECT_EQ(b.p2_x_start_end, c.p2_x_start_end);
        EXPECT_EQ(b.p3_x_start_end, c.p2_x_start_end);
        EXPECT_EQ(b.y_x_start, 0u);
        EXPECT_EQ(b.y_x_end, 0x03000400u);
        EXPECT_EQ(b.p1_blank_lines_at_top, 0x023F0FFFu);
        // Chroma has half the lines, so its last one is 288 - 1 = 0x11F. Y800 gets the same word
        // although it has no chroma planes.
        EXPECT_EQ(b.p23_blank_lines_at_top, 0x011F07FFu);
        EXPECT_EQ(b.filter_cntl, 0xFu);
        EXPECT_EQ(b.vid_buf_pitch0_value, c.pitch0);
        EXPECT_EQ(b.vid_buf_pitch1_value, c.pitch1);
        for (int i = 0; i < 2; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(b.vid_buf_base_adrs_y[i], c.y[i]);
            EXPECT_EQ(b.vid_buf_base_adrs_u[i], c.u[i]);
            EXPECT_EQ(b.vid_buf_base_adrs_v[i], c.v[i]);
        }
        EXPECT_EQ(p.config.offsets[0], 0u);
        EXPECT_EQ(p.config.offsets[1], 0x9C000u);
        EXPECT_EQ(p.config.offset.y, c.offset_y);
        EXPECT_EQ(p.config.offset.u, c.offset_u);
        EXPECT_EQ(p.config.offset.v, c.offset_v);
    }
}

TEST(RadeonScaler, SourceOffsetWithinTheFrame)
{
    // The scaler reads every plane from its own first shown line and the
    // 16-byte word of its first shown pixel: the chroma planes of 4:2:0 at
    // line 11 / 2 = 5 of theirs, the packed picture at line 5.  The answer's
    // plane offsets are where the planes start, where the client paints the
    // whole picture: Y at 0, V after its 576 lines, U after V's 288.  The luma line ends one past the
    // source's last pixel, as without an offset: YV12 at 9 + 720 - 41,
    // YUY2 at 5 + 640 - 21.  YUY2's chroma on the four-tap path starts half
    // a chroma pixel on for the odd column, a quarter of its pre-decimated
    // pixel: 3.0625 for 2.8125.
    struct Case {
        const char *what;
        sorva_playback_s config;
        // For YV12 the first shown line is at 11 x 736 = 0x1FA0, and pixel 41 lies in the 16-byte
        // word at 32, giving 0x1FC0. Chroma starts at 5 x 368 + 16 = 0x740 within its plane. For
        // YUY2 it is 5 x 1280 + 32 = 0x1920.
        uint32_t y0, u0, v0, y1;
        uint32_t offset_y, offset_u, offset_v;
        // What is left inside the 16-byte word becomes the start: 41 - 32 = 9 for YV12 luma and 20
        // - 16 = 4 for its chroma. Pixel 21 of YUY2 is at byte 42, 10 bytes or 5 pixels into its
        // word.
        uint32_t p1_x_start_end, p2_x_start_end;
        uint32_t p1_h_accum_init, p23_h_accum_init, p23_v_accum_init;
        // Only the lines from the offset down remain: 576 - 11 - 1 = 564 = 0x234, and for chroma
        // 288 - 5 - 1 = 282 = 0x11A.
        uint32_t p1_blank, p23_blank;
    };
    sorva_playback_s yv12 = dvd_request(SORVA_FOURCC_YV12);
    yv12.src.x = 41;
    yv12.src.y = 11;
    sorva_playback_s yuy2 = test_program_request();
    yuy2.src.x = 21;
    yuy2.src.y = 5;
    const Case cases[] = {
        {"YV12 from (41, 11)", yv12, 0x01001FC0, 0x01081D41, 0x01067F41, 0x0109DFC0,
         0, 0x81600, 0x67800, 0x000902B0, 0x00040157, 0x300D8000, 0x30028000,
         0x00200001, 0x02340FFF, 0x011A07FF},
        {"YUY2 from (21, 5)", yuy2, 0x01F91920, 0x01F91920, 0x01F91920, 0x01FFF920,
         0, 0, 0, 0x00050270, 0x00020136, 0x400C0000, 0x30010000,
         0x00000002, 0x015A0FFF, 0x015A07FF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same overlay offsets as in the tests without a source offset, so the addresses can
        // be compared with those directly.
        int32_t off = c.config.fourcc == SORVA_FOURCC_YV12 ? 0x1000000 : 0x1F90000;
        Planned p = plan(c.config, off, 2);
        const bes_registers_s &b = p.besr;
        EXPECT_EQ(b.vid_buf_base_adrs_y[0], c.y0);
        EXPECT_EQ(b.vid_buf_base_adrs_u[0], c.u0);
        EXPECT_EQ(b.vid_buf_base_adrs_v[0], c.v0);
        EXPECT_EQ(b.vid_buf_base_adrs_y[1], c.y1);
        EXPECT_EQ(p.config.offset.y, c.offset_y);
        EXPECT_EQ(p.config.offset.u, c.offset_u);
        EXPECT_EQ(p.config.offset.v, c.offset_v);
        EXPECT_EQ(b.p1_x_start_end, c.p1_x_start_end);
        EXPECT_EQ(b.p2_x_start_end, c.p2_x_start_end);
        EXPECT_EQ(b.p1_h_accum_init, c.p1_h_accum_init);
        EXPECT_EQ(b.p23_h_accum_init, c.p23_h_accum_init);
        EXPECT_EQ(b.p23_v_accum_init, c.p23_v_accum_init);
        EXPECT_EQ(b.p1_blank_lines_at_top, c.p1_blank);
        EXPECT_EQ(b.p23_blank_lines_at_top, c.p23_blank);
    }
}

// A vertical axis shown at its own height steps exactly one line a line
// (4.12: 0x1000); any other height keeps the ratio of dest + 1 lines.  An
// interlaced desktop shows each field's lines: twice the step.
TEST(RadeonScaler, AnAxisAtItsOwnHeightIsExactlyOneToOne)
{
    struct Case {
        const char *what;
        uint32_t src_h, dest_h;
        // Double scan doubles the window's height before it is compared with the source, which is
        // why 480 lines in 240 count as the picture's own height.
        int32_t interlace, double_scan;
        uint32_t v_inc;
    };
    const Case cases[] = {
        {"480 lines in 480", 480, 480, 0, 0, 0x00100000},
        // 480 / (479 + 1) and 480 / (481 + 1) = 0.99585 (0xFEF)
        {"480 lines in 479", 480, 479, 0, 0, 0x00100000},
        {"480 lines in 481", 480, 481, 0, 0, 0x000FEF00},
        {"480 lines in 480, interlaced", 480, 480, 2, 0, 0x00200000},
        {"480 lines in 240 scanned twice", 480, 240, 0, 1, 0x00100000},
    };
    for (const Case &c : cases) {
        scaler_screen_s screen = plain_screen();
        screen.interlace = c.interlace;
        screen.double_scan = c.double_scan;
        Planned p = plan(request(SORVA_FOURCC_YUY2, 640, c.src_h, 0, 0, 640, c.dest_h, 0x96000), 0x1000000, 1,
                         screen);
        EXPECT_EQ(p.besr.v_inc, c.v_inc) << c.what;
        // The mask keeps the luma increment and drops the chroma one in the upper half. The width
        // must stay at 1.0 whatever the vertical axis does.
        EXPECT_EQ(p.besr.h_inc & 0x3FFF, 0x1000u) << c.what;  // 640 pixels in 640: 1.0 already
    }
}

// The direct path needs a ratio above 0.75. A window of 299 gives 300 / 400, exactly 0.75, and
// still uses the tables; 300 gives 301 / 400 and goes direct. The chroma increments show which
// path ran: the table rounds 4096 / 1.5 to 0xAAB, while the direct path halves 0x1555 and drops
// the fraction, 0xAAA.
TEST(RadeonScaler, RatioOfThreeQuartersIsNotDirect)
{
    struct Case {
        uint32_t dest_w;
        uint32_t h_inc, step_by, filter_cntl;
    };
    const Case cases[] = {
        {299, 0x0AAB1555, 0x100, 0x0},
        {300, 0x0AAA1555, 0x101, 0xF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dest_w);
        Planned p = plan(request(SORVA_FOURCC_YUY2, 400, 300, 0, 0, c.dest_w, 300), 0x100000, 1);
        EXPECT_EQ(p.besr.h_inc, c.h_inc);
        EXPECT_EQ(p.besr.step_by, c.step_by);
        EXPECT_EQ(p.besr.filter_cntl, c.filter_cntl);
    }
}

// The limits fall on 16-byte memory words. 768 YUY2 pixels are 1536 bytes, exactly 96 words, and
// pixel 769 starts another and costs the luma filter; 1544 pixels are 193 words, the last width
// that is not reported. For YV12, 769 pixels still have 384 chroma bytes, so only luma is
// affected; 770 have 385 and chroma follows. At 1600 both planes are far too wide, yet the message
// is printed once.
TEST(RadeonScaler, LineBufferLimits)
{
    // Lines too wide for the line buffer lose the vertical four-tap filter
    // (filter_cntl bit 2 for luma, bit 3 for chroma); far too wide ones
    // are reported and keep the luma filter.  Narrow ones take the direct
    // path (filter_cntl 0xF).
    struct Case {
        uint32_t fourcc;
        uint32_t width;
        uint32_t filter_cntl;
        const char *out;
    };
    const Case cases[] = {
        {SORVA_FOURCC_YUY2, 8, 0xF, ""},  // one memory word: the half is 0
        {SORVA_FOURCC_YUY2, 768, 0x0, ""},
        {SORVA_FOURCC_YUY2, 769, 0x4, ""},
        {SORVA_FOURCC_YUY2, 1544, 0x4, ""},
        {SORVA_FOURCC_YUY2, 1545, 0x0, packed_lb_message},
        {SORVA_FOURCC_YV12, 16, 0xF, ""},
        {SORVA_FOURCC_YV12, 768, 0x0, ""},
        {SORVA_FOURCC_YV12, 769, 0x4, ""},
        {SORVA_FOURCC_YV12, 770, 0xC, ""},
        {SORVA_FOURCC_YV12, 1552, 0xC, ""},
        {SORVA_FOURCC_YV12, 1553, 0x8, planar_lb_message},
        {SORVA_FOURCC_YV12, 1600, 0x0, planar_lb_message},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fourcc << std::dec << " " << c.width);
        Planned p = plan(request(c.fourcc, c.width, 100, 0, 0, 256, 100), 0x100000, 1);
        EXPECT_EQ(p.besr.filter_cntl, c.filter_cntl);
        EXPECT_EQ(p.out, c.out);
    }
}

// The first two rows must agree in every value: 128 lines scanned twice plan like 256. The
// increment is 352 / 257 x 4096 = 5610 = 0x15EA, and the interlaced row stores 0x2BD4, twice that.
TEST(RadeonScaler, DoubleScanAndInterlace)
{
    // Double scan doubles the window height in the ratio and in the
    // window's end; interlace doubles the increment while the accumulator
    // starts from the single-field value.
    struct Case {
        const char *what;
        int32_t double_scan, interlace;
        uint32_t dest_h;
        uint32_t v_inc, p1_v_accum_init, y_x_end;
    };
    const Case cases[] = {
        {"progressive", 0, 0, 256, 0x0015EA00, 0x00230002, 0x01840140},
        {"double scan", 1, 0, 128, 0x0015EA00, 0x00230002, 0x01840140},
        {"interlaced", 0, 2, 256, 0x002BD400, 0x00230002, 0x01840140},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scaler_screen_s screen = plain_screen();
        screen.double_scan = c.double_scan;
        screen.interlace = c.interlace;
        sorva_playback_s r = test_program_request();
        r.dest.h = c.dest_h;
        Planned p = plan(r, 0x1F90000, 1, screen);
        EXPECT_EQ(p.besr.v_inc, c.v_inc);
        EXPECT_EQ(p.besr.p1_v_accum_init, c.p1_v_accum_init);
        EXPECT_EQ(p.besr.p23_v_accum_init, 0x00000001u);
        EXPECT_EQ(p.besr.y_x_start, 0x00840040u);
        EXPECT_EQ(p.besr.y_x_end, c.y_x_end);
    }
}

// The divider acts on the window's width before the extra pixel is added: 256 / 2 + 1 = 129, not
// half of 257. The smaller ratio then selects larger steps, 0x302 where the undivided clock gives
// 0x201.
TEST(RadeonScaler, OverlayClockDividerHalvesTheRatio)
{
    scaler_screen_s screen = plain_screen();
    // The other bits are all ones, so that reading anything beyond the two divider bits would
    // change the result.
    screen.vclk_ecp_cntl = 0xFFFFFDFF; // divider code 1 in bits 8-9
    Planned p = plan(test_program_request(), 0x1F90000, 1, screen);
    EXPECT_DOUBLE_EQ(p.ratio, 129.0 / 640);
    EXPECT_EQ(p.besr.h_inc, 0x09EC27B1u);
    EXPECT_EQ(p.besr.step_by, 0x00000302u);
}

// With these chip flags both X values move right by 8, from 0x40 to 0x48 and from 0x140 to 0x148.
// The Y values match the plan with flags 0, so the window keeps its size and line.
TEST(RadeonScaler, ChipWithShiftedOverlayWindow)
{
    Planned p = plan(test_program_request(), 0x1F90000, 1, plain_screen(), 0x01000001);
    EXPECT_EQ(p.besr.y_x_start, 0x00840048u);
    EXPECT_EQ(p.besr.y_x_end, 0x01040148u);
}

// Plans run one after another on the same record, as when a playing picture is resized. The direct
// path leaves the coefficient words alone, but filter_cntl has to be written on both paths.
TEST(RadeonScaler, DirectPathKeepsEarlierCoefficients)
{
    Planned table = plan(test_program_request(), 0x1F90000, 1);
    sorva_playback_s big = test_program_request();
    // 1025 / 640 is well above 0.75, so this plan goes direct.
    big.dest.w = 1024;
    big.dest.h = 768;
    Planned direct = plan(big, 0x1F90000, 1, plain_screen(), 0, &table.besr);
    EXPECT_EQ(direct.besr.filter_cntl, 0xFu);
    for (int j = 0; j < 5; j++)
        EXPECT_EQ(direct.besr.four_tap_coeff[j], table.besr.four_tap_coeff[j]) << j;
    // Back on the table path the 0xF left by the direct plan must be gone, or the coefficients
    // would stay out of use.
    Planned again = plan(test_program_request(), 0x1F90000, 1, plain_screen(), 0, &direct.besr);
    EXPECT_EQ(again.besr.filter_cntl, 0u);
}

// The plan writes only the first vid_nbufs entries, here two. Both the register addresses and the
// request's offsets after them keep what they held.
TEST(RadeonScaler, BuffersBeyondTheCountStay)
{
    bes_registers_s earlier{};
    // Each entry gets a value of its own, so that one copied from a neighbour would be noticed
    // too.
    for (int i = 0; i < RADEON_MAX_BUFFERS; i++)
        earlier.vid_buf_base_adrs_y[i] = 0xAAAA0000u + unsigned(i);
    sorva_playback_s r = dvd_request(SORVA_FOURCC_YV12);
    r.offsets[2] = 0x12345;
    Planned p = plan(r, 0x1000000, 2, plain_screen(), 0, &earlier);
    EXPECT_EQ(p.config.offsets[2], 0x12345u);
    EXPECT_EQ(p.besr.vid_buf_base_adrs_y[1], 0x0109C000u);
    EXPECT_EQ(p.besr.vid_buf_base_adrs_y[2], 0xAAAA0002u);
    EXPECT_EQ(p.besr.vid_buf_base_adrs_y[63], 0xAAAA003Fu);
}

// Fills the last slot, index 63. The frame size 0x2000 is exactly 64 x 64 x 2 bytes, so the frames
// follow each other without gaps, the last at 0x7E000.
TEST(RadeonScaler, SixtyFourFramesBackToBack)
{
    Planned p = plan(request(SORVA_FOURCC_YUY2, 64, 64, 0, 0, 64, 64, 0x2000), 0x10000, 64);
    EXPECT_EQ(p.config.offsets[63], 63u * 0x2000);
    EXPECT_EQ(p.besr.vid_buf_base_adrs_y[63], 0x10000u + 63u * 0x2000);
}

// The one check of a request's sizes, made by the configuration before it
// changes or reads anything: every size the plan divides by is nonzero, the
// source and window fit their fields, the first shown pixel and line lie
// inside the source.
TEST(RadeonScaler, SizeCheckOfARequest)
{
    // Except in the two valid rows, each row breaks a single limit, so a failure names the check
    // at fault. The limits are tried at the edge: 2048 passes and 2049 does not, 0xFFFF passes and
    // 0x10000 does not.
    struct Case {
        const char *what;
        uint32_t sw, sh, dw, dh, sx, sy;
        int valid;
    };
    const Case cases[] = {
        {"the test program's request", 640, 352, 256, 128, 0, 0, 1},
        {"the largest sizes", 2048, 2048, 0xFFFF, 0xFFFF, 2047, 2047, 1},
        {"source width 0", 0, 352, 256, 128, 0, 0, 0},
        {"source height 0", 640, 0, 256, 128, 0, 0, 0},
        {"window width 0", 1, 352, 0, 128, 0, 0, 0},
        {"window height 0", 640, 352, 256, 0, 0, 0, 0},
        {"source 2049 wide", 2049, 16, 256, 128, 0, 0, 0},
        {"source 2049 tall", 16, 2049, 256, 128, 0, 0, 0},
        {"window 65536 wide", 64, 64, 0x10000, 128, 0, 0, 0},
        {"window 65536 tall", 64, 64, 256, 0x10000, 0, 0, 0},
        {"first pixel at the width", 64, 64, 256, 128, 64, 0, 0},
        {"first line at the height", 64, 64, 256, 128, 0, 64, 0},
    };
    for (const Case &c : cases) {
        // The request is only checked, never planned, so the zero sizes do not reach a division.
        sorva_playback_s r = request(SORVA_FOURCC_YUY2, c.sw, c.sh, 0, 0, c.dw, c.dh);
        r.src.x = c.sx;
        r.src.y = c.sy;
        EXPECT_EQ(radeon_scaler_sizes_valid(&r), c.valid) << c.what;
    }
}

// A pitch that is refused is replaced by the format's own alignment, not by the nearest fitting
// value. For YV12 the chroma pitches must both be half the luma one, so {64, 32, 16} falls back to
// 32, and for YVU9 a quarter. For YUY2, 48 is refused although it is a multiple of 16, and so is
// 512. Packed formats ignore the chroma values, as the sevens of the RGB 32 row show.
TEST(RadeonQueryPitch, HonoursOnlyConsistentRequests)
{
    struct Case {
        uint32_t fourcc;
        sorva_yuv_s asked;
        uint32_t pitch;
    };
    const Case cases[] = {
        {SORVA_FOURCC_YV12, {64, 32, 32}, 64},
        {SORVA_FOURCC_YV12, {64, 32, 16}, 32},
        {SORVA_FOURCC_YV12, {16, 8, 8}, 32},
        {SORVA_FOURCC_I420, {0, 0, 0}, 32},
        {SORVA_FOURCC_IYUV, {256, 128, 128}, 256},
        {SORVA_FOURCC_YVU9, {256, 64, 64}, 256},
        {SORVA_FOURCC_YVU9, {32, 8, 8}, 64},
        {SORVA_FOURCC_IF09, {0, 0, 0}, 64},
        {SORVA_FOURCC_YUY2, {128, 0, 0}, 128},
        {SORVA_FOURCC_YUY2, {48, 0, 0}, 16},
        {SORVA_FOURCC_YUY2, {512, 0, 0}, 16},
        {SORVA_FOURCC_Y800, {0, 0, 0}, 16},
        {SORVA_FOURCC_RGB32, {256, 7, 7}, 256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fourcc << " " << c.asked.y << ","
                                        << c.asked.u << "," << c.asked.v);
        EXPECT_EQ(radeon_query_pitch(c.fourcc, &c.asked), c.pitch);
    }
}

namespace {

// A register file in place of the card for the setup's own accesses: the
// engine is idle with the whole FIFO free, PLL registers sit behind the
// index/data pair, and every access is recorded as a trace line.
// The device record it holds has this file as its register window.
class RegisterFile {
public:
    RegisterFile()
    {
        dev.radeon_mmio_base = window_;
        // From here on the driver's accesses to the window end up in access(), which finds this
        // object again through the context pointer.
        sorva_set_mmio_trap(reinterpret_cast<uintptr_t>(window_), sizeof window_, &RegisterFile::access,
                            this);
    }
    ~RegisterFile()
    {
        // Has to go before the object does: the trap holds a pointer to it and to its window.
        sorva_set_mmio_trap(0, 0, nullptr, nullptr);
    }
    // A copy would carry a record whose register window is still the first object's, and its
    // destructor would remove the trap the first one relies on.
    RegisterFile(const RegisterFile &) = delete;
    RegisterFile &operator=(const RegisterFile &) = delete;

    radeon_device dev = radeon_device_at_start();
    // The status word at 0x0E40 must show room and an idle engine from the start, because nothing
    // here changes it while the driver polls. Registers not listed read as 0.
    std::map<uint32_t, uint32_t> regs{{0x0E40, 0x00000040}};
    // Kept apart from regs because these are reached by number through the pair at 0x0008 and
    // 0x000C, not by an offset of their own.
    std::map<uint8_t, uint32_t> pll;
    std::vector<std::string> trace;

private:
    static uint32_t access(void *ctx, uintptr_t address, unsigned width, int is_write,
                           uint32_t value)
    {
        auto *self = static_cast<RegisterFile *>(ctx);
        uint32_t offset = uint32_t(address - reinterpret_cast<uintptr_t>(self->window_));
        uint32_t result = value;
        // A byte write replaces the whole stored value. That suits the PLL index at 0x0008, which
        // the driver writes as a byte before it uses the data register.
        if (width == 8 && is_write) {
            self->trace.push_back(w8(offset, uint8_t(value)));
            self->regs[offset] = value;
            return 0;
        }
        bool pll_data = offset == 0x000C;
        // Only the low six bits choose the register, so the indexes 0x08 and 0x88 reach the same
        // one; the second is what the driver selects before it writes.
        uint8_t index = uint8_t(self->regs[0x0008] & 0x3F);
        if (is_write) {
            self->trace.push_back(w32(offset, value));
            if (pll_data)
                self->pll[index] = value;
            else
                self->regs[offset] = value;
        } else {
            // A map lookup creates missing entries as 0, so an unset register reads as 0 and the
            // read is still traced.
            result = pll_data ? self->pll[index] : self->regs[offset];
            self->trace.push_back(r32(offset, result));
        }
        return result;
    }

    // Only the address range matters: the trap answers from the maps, and these bytes are not read
    // there. It is aligned for 32-bit accesses.
    alignas(4) uint8_t window_[0x10000];
};

// The trace both tests expect from stopping the overlay. The cache flush reads back the 0xF it has
// just written, because the register file returns the last value stored.
std::vector<std::string> idle_and_stop()
{
    return {
        r32(0x0E40, 0x40), r32(0x0E40, 0x40),                 // FIFO room, engine idle
        r32(0x342C, 0), w32(0x342C, 0xF), r32(0x342C, 0xF),   // destination cache flush
        w32(0x0420, 0x80000000), w32(0x0408, 0), w32(0x0470, 0),
        w32(0x04A0, 0xF), w32(0x04F4, 0x20), w32(0x04F8, 0),
    };
}

}  // namespace

// The whole trace is compared, so an additional, missing or reordered access fails. The overlay
// has to be stopped before the screen is read, and no scaler register may be written: the results
// go into the shadow record only.
TEST(RadeonScalerSetup, StopsTheOverlayThenReadsTheScreenInOrder)
{
    struct Case {
        const char *what;
        uint32_t chip_flags;
        // The accesses around the overlay clock register. Index 0x08 is selected before each data
        // access. The integrated chip also writes the value back with 0x00040000 added, using
        // index 0x88, and then reads it again through 0x08.
        std::vector<std::string> clock;
    };
    const Case cases[] = {
        {"discrete chip", 0x00000004, {w8(0x0008, 0x08), r32(0x000C, 0x00000100)}},
        {"integrated chip", 0x02000004,
         {w8(0x0008, 0x08), r32(0x000C, 0x00000100), w8(0x0008, 0x88), w32(0x000C, 0x00040100),
          w8(0x0008, 0x08), r32(0x000C, 0x00040100)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RegisterFile card;
        card.regs[0x0050] = 0x00000603; // 32 bpp, interlaced, double scan
        card.regs[0x023C] = 0x00100000;
        card.pll[0x08] = 0x00000100;    // overlay clock divided by 2
        // The record is filled in by hand in place of a probe and a configuration: flags, matching
        // traits, buffer count and overlay offset are what the setup takes from it.
        card.dev.besr = bes_registers_s{};
        card.dev.besr.chip_flags = c.chip_flags;
        card.dev.traits = radeon_chip_traits(c.chip_flags);
        card.dev.besr.vid_nbufs = 1;
        card.dev.radeon_overlay_off = 0x1F90000;
        sorva_playback_s r = test_program_request();

        const radeon_layout_s layout = radeon_plan_layout(r.fourcc, &r.src);
        radeon_vid_init_video(&card.dev, &r, &layout);

        std::vector<std::string> expected = idle_and_stop();
        expected.push_back(r32(0x0050, 0x603)); // double scan
        expected.push_back(r32(0x0050, 0x603)); // depth
        expected.push_back(r32(0x0050, 0x603)); // interlace
        expected.insert(expected.end(), c.clock.begin(), c.clock.end());
        expected.push_back(r32(0x023C, 0x00100000));
        EXPECT_EQ(card.trace, expected);

        // The divider read from the PLL register took effect: 256 / 2 + 1 = 129. The bit added on
        // the integrated chip lies outside the divider field, so both cases give the same ratio.
        EXPECT_DOUBLE_EQ(card.dev.H_scale_ratio, 129.0 / 640);
        EXPECT_EQ(card.dev.besr.dest_bpp, 32u);
        EXPECT_EQ(card.dev.besr.base_addr, 0x00100000u);
        EXPECT_EQ(card.dev.besr.y_x_end, 0x01840140u); // 128 lines scanned twice
        EXPECT_EQ(card.dev.besr.vid_buf_base_adrs_y[0], 0x01F90000u);
    }
}

// Stopping on its own produces the same accesses as the start of a full setup, which is why both
// tests share idle_and_stop().
TEST(RadeonScalerSetup, StopVideoSequence)
{
    RegisterFile card;
    radeon_vid_stop_video(&card.dev);
    EXPECT_EQ(card.trace, idle_and_stop());
}

TEST(RadeonScaler, UnknownSurfaceCodeLeavesTheChromaPlanesAtZero)
{
    bes_registers_s besr{};
    besr.surf_id = 5;
    // Preset to all ones, so that the zeros expected below must have been written by the call.
    besr.p2_x_start_end = besr.p3_x_start_end = 0xFFFFFFFF;
    const x_span_s span = {0, 21, 10, 2, 2, 641, 310, 1, 2};
    // Preset as well, to show that both starts are returned even for a surface code the function
    // does not know.
    x_starts_s starts = {7, 7};
    std::string out = captured_stdout([&] { starts = ComputeXStartEnd(&besr, &span); });
    EXPECT_EQ(out, "[radeon]################# FATAL:unknown fourcc\n");
    // Luma does not depend on the surface code and is still worked out: it starts at 5 and ends at
    // 5 + 641 - 1 = 645 = 0x285.
    EXPECT_EQ(besr.p1_x_start_end, 0x00050285u);
    EXPECT_EQ(besr.p2_x_start_end, 0u);
    EXPECT_EQ(besr.p3_x_start_end, 0u);
    EXPECT_EQ(starts.p1_x_start, 5u);
    EXPECT_EQ(starts.p2_x_start, 0u);
}
