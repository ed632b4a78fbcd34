// SPDX-License-Identifier: LGPL-2.1-or-later
// Register sequences of the Radeon playback: the overlay start under the
// register-load lock (with and without deinterlacing and the U/V swap, and
// the dump when verbose), the frame flip for one, two and more buffers, the
// refusals that touch nothing, and a card that never grants the lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <sorva/fourcc.h>

#include "hwaccess/reg_field.h"

#include "overlay_drivers/radeon/radeon_drv.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "sim/cards/radeon/radeon_card.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/radeon/radeon_test_support.h"

using namespace drivertest;
using radeontest::Device;

namespace {

using Lines = std::vector<std::string>;

Lines operator+(Lines a, const Lines &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The registers of the overlay start and the flip by name, at their
// offsets in the register window, with the fields of the words they take
// (the card's interface, written out here apart from the driver's header).
namespace reg {
constexpr uint32_t GEN_INT_STATUS = 0x0044;
constexpr uint32_t OV0_Y_X_START = 0x0400, OV0_Y_X_END = 0x0404;
constexpr uint32_t OV0_REG_LOAD_CNTL = 0x0410, OV0_SCALE_CNTL = 0x0420, OV0_V_INC = 0x0424;
constexpr uint32_t OV0_P1_V_ACCUM_INIT = 0x0428, OV0_P23_V_ACCUM_INIT = 0x042C;
constexpr uint32_t OV0_P1_BLANK_LINES_AT_TOP = 0x0430, OV0_P23_BLANK_LINES_AT_TOP = 0x0434;
constexpr uint32_t OV0_BASE_ADDR = 0x043C;
constexpr uint32_t OV0_VID_BUF0_BASE_ADRS = 0x0440, OV0_VID_BUF1_BASE_ADRS = 0x0444,
                   OV0_VID_BUF2_BASE_ADRS = 0x0448, OV0_VID_BUF3_BASE_ADRS = 0x044C,
                   OV0_VID_BUF4_BASE_ADRS = 0x0450, OV0_VID_BUF5_BASE_ADRS = 0x0454;
constexpr uint32_t OV0_VID_BUF_PITCH0_VALUE = 0x0460, OV0_VID_BUF_PITCH1_VALUE = 0x0464;
constexpr uint32_t OV0_AUTO_FLIP_CNTL = 0x0470, OV0_DEINTERLACE_PATTERN = 0x0474;
constexpr uint32_t OV0_H_INC = 0x0480, OV0_STEP_BY = 0x0484;
constexpr uint32_t OV0_P1_H_ACCUM_INIT = 0x0488, OV0_P23_H_ACCUM_INIT = 0x048C;
constexpr uint32_t OV0_P1_X_START_END = 0x0494, OV0_P2_X_START_END = 0x0498, OV0_P3_X_START_END = 0x049C;
constexpr uint32_t OV0_FILTER_CNTL = 0x04A0;
constexpr uint32_t OV0_FOUR_TAP_COEF[5] = {0x04B0, 0x04B4, 0x04B8, 0x04BC, 0x04C0};
constexpr uint32_t OV0_GRAPHICS_KEY_CLR = 0x04EC, OV0_GRAPHICS_KEY_MSK = 0x04F0, OV0_KEY_CNTL = 0x04F4;
constexpr uint32_t OV0_TEST = 0x04F8;
constexpr uint32_t VID_BUFFER_CONTROL = 0x0900, FCP_CNTL = 0x0910, CAP0_TRIG_CNTL = 0x0950;
constexpr uint32_t DISP_TEST_DEBUG_CNTL = 0x0D10;
constexpr uint32_t RBBM_STATUS = 0x0E40, RB2D_DSTCACHE_CTLSTAT = 0x342C;
} // namespace reg

namespace field {
constexpr reg_field FIFO_FREE = {0, 7};                                  // RBBM_STATUS
constexpr reg_field FLUSH = {0, 4}, FLUSH_BUSY = {31, 1};               // RB2D_DSTCACHE_CTLSTAT
constexpr reg_field LOCK = {0, 1}, LOCK_GRANTED = {3, 1};               // OV0_REG_LOAD_CNTL
constexpr reg_field VSYNC = {2, 1};                                     // GEN_INT_STATUS
constexpr reg_field X = {0, 16}, Y = {16, 16};                          // OV0_Y_X_START/END
constexpr reg_field SURFACE = {8, 4}, DEINTERLACE = {12, 1},            // OV0_SCALE_CNTL
    DOUBLE_BUFFER = {24, 1}, PRG_LOAD_START = {28, 1};
constexpr reg_field V_INC = {8, 16};                                    // OV0_V_INC
constexpr reg_field MAX_LN_IN_PER_LN_OUT = {0, 2}, P1_V_ACCUM = {15, 11}, P23_V_ACCUM = {15, 10};
constexpr reg_field P1_BLANK_LINES_M1 = {0, 12}, P1_ACTIVE_LINES_M1 = {16, 12};
constexpr reg_field P23_BLANK_LINES_M1 = {0, 11}, P23_ACTIVE_LINES_M1 = {16, 11};
constexpr reg_field P1_INC = {0, 14}, P23_INC = {16, 14};              // OV0_H_INC
constexpr reg_field P1_STEP_BY = {0, 3}, P23_STEP_BY = {8, 3};          // OV0_STEP_BY
constexpr reg_field H_ACCUM = {15, 5}, P1_PRESHIFT = {28, 4}, P23_PRESHIFT = {28, 3};
constexpr reg_field X_END = {0, 11}, X_START = {16, 11};                // OV0_Px_X_START_END
constexpr reg_field KEY_GRAPHIC_FN = {4, 2}, KEY_VIDEO_FN = {0, 2}, KEY_CMP_MIX = {8, 1};
constexpr reg_field SWAP_UV = {5, 1};                                   // OV0_TEST
} // namespace field

// A word of named fields.
uint32_t word(std::initializer_list<std::pair<reg_field, uint32_t>> fields)
{
    uint32_t w = 0;
    for (const auto &[f, value] : fields)
        w |= field_put(f, value);
    return w;
}

// The bits every overlay start sets in OV0_SCALE_CNTL besides its fields.
constexpr uint32_t SCALE_CNTL_SHOWN = 0x40008003;
// The words the start writes around the overlay registers.
constexpr uint32_t FCP_CNTL_PLAYBACK = 4, VID_BUFFER_CONTROL_PLAYBACK = 0x00010001,
                   AUTO_FLIP_CNTL_PLAYBACK = 0x10;
// The default state's deinterlace pattern and key control (keying off).
constexpr uint32_t EVEN_ODD_PATTERN = 0x900AAAAA;
const uint32_t KEY_CNTL_OFF = word({{field::KEY_VIDEO_FN, 1}, {field::KEY_GRAPHIC_FN, 1}, {field::KEY_CMP_MIX, 1}});

// The idle card answers every FIFO wait with one read of 64 free entries;
// the cache flush reads busy once after it is asked for.
const uint32_t ROOM = word({{field::FIFO_FREE, 64}});
Lines fifo_wait() { return {r32(reg::RBBM_STATUS, ROOM)}; }

Lines engine_idle()
{
    return fifo_wait() + Lines{r32(reg::RBBM_STATUS, ROOM), r32(reg::RB2D_DSTCACHE_CTLSTAT, 0),
                               w32(reg::RB2D_DSTCACHE_CTLSTAT, word({{field::FLUSH, 0xF}})),
                               r32(reg::RB2D_DSTCACHE_CTLSTAT, word({{field::FLUSH_BUSY, 1}})),
                               r32(reg::RB2D_DSTCACHE_CTLSTAT, 0)};
}

Lines lock()
{
    return Lines{w32(reg::OV0_REG_LOAD_CNTL, word({{field::LOCK, 1}}))} + engine_idle() +
           Lines{r32(reg::OV0_REG_LOAD_CNTL, word({{field::LOCK, 1}, {field::LOCK_GRANTED, 1}}))};
}

Lines unlock() { return {w32(reg::OV0_REG_LOAD_CNTL, 0)}; }

// The vertical sync on the virtual card: the flag cleared, then set again
// on the third read.
Lines vsync_wait()
{
    const uint32_t sync = word({{field::VSYNC, 1}});
    return {w32(reg::GEN_INT_STATUS, sync), r32(reg::GEN_INT_STATUS, 0), r32(reg::GEN_INT_STATUS, 0),
            r32(reg::GEN_INT_STATUS, sync)};
}

// The values one overlay start loads, in the order it writes them.
struct OverlayLoad {
    uint32_t key_msk = 0, key_clr = 0, key_cntl = KEY_CNTL_OFF;
    uint32_t h_inc, step_by, y_x_start, y_x_end, v_inc;
    uint32_t p1_blank, p23_blank, pitch0, pitch1;
    uint32_t p1_x, p2_x, p3_x;
    uint32_t base_addr = 0x80000000; // where sim:radeon's video memory lies
    uint32_t y, v, u;
    uint32_t p1_v_accum, p1_h_accum, p23_h_accum, p23_v_accum;
    uint32_t scaler;
    uint32_t filter;
    uint32_t coef[5];
    bool deinterlace = true; // the driver's default
    uint32_t pattern = EVEN_ODD_PATTERN;
    bool swap_uv = false;
    uint32_t test = 0; // OV0_TEST as the card reads it

    Lines lines() const
    {
        Lines l = fifo_wait() + lock() + fifo_wait() +
                  Lines{w32(reg::FCP_CNTL, FCP_CNTL_PLAYBACK), w32(reg::CAP0_TRIG_CNTL, 0),
                        w32(reg::VID_BUFFER_CONTROL, VID_BUFFER_CONTROL_PLAYBACK),
                        w32(reg::DISP_TEST_DEBUG_CNTL, 0), w32(reg::OV0_AUTO_FLIP_CNTL, AUTO_FLIP_CNTL_PLAYBACK)};
        if (deinterlace)
            l.push_back(w32(reg::OV0_DEINTERLACE_PATTERN, pattern));
        l = l + fifo_wait() +
            Lines{w32(reg::OV0_GRAPHICS_KEY_MSK, key_msk),
                  w32(reg::OV0_GRAPHICS_KEY_CLR, key_clr),
                  w32(reg::OV0_KEY_CNTL, key_cntl),
                  w32(reg::OV0_H_INC, h_inc),
                  w32(reg::OV0_STEP_BY, step_by),
                  w32(reg::OV0_Y_X_START, y_x_start),
                  w32(reg::OV0_Y_X_END, y_x_end),
                  w32(reg::OV0_V_INC, v_inc),
                  w32(reg::OV0_P1_BLANK_LINES_AT_TOP, p1_blank),
                  w32(reg::OV0_P23_BLANK_LINES_AT_TOP, p23_blank),
                  w32(reg::OV0_VID_BUF_PITCH0_VALUE, pitch0),
                  w32(reg::OV0_VID_BUF_PITCH1_VALUE, pitch1),
                  w32(reg::OV0_P1_X_START_END, p1_x),
                  w32(reg::OV0_P2_X_START_END, p2_x),
                  w32(reg::OV0_P3_X_START_END, p3_x),
                  w32(reg::OV0_BASE_ADDR, base_addr),
                  w32(reg::OV0_VID_BUF0_BASE_ADRS, y),
                  w32(reg::OV0_VID_BUF1_BASE_ADRS, v),
                  w32(reg::OV0_VID_BUF2_BASE_ADRS, u)};
        // Buffers 3 to 5 repeat buffers 0 to 2.
        l = l + fifo_wait() +
            Lines{w32(reg::OV0_VID_BUF3_BASE_ADRS, y),     w32(reg::OV0_VID_BUF4_BASE_ADRS, v),
                  w32(reg::OV0_VID_BUF5_BASE_ADRS, u),     w32(reg::OV0_P1_V_ACCUM_INIT, p1_v_accum),
                  w32(reg::OV0_P1_H_ACCUM_INIT, p1_h_accum), w32(reg::OV0_P23_H_ACCUM_INIT, p23_h_accum),
                  w32(reg::OV0_P23_V_ACCUM_INIT, p23_v_accum), w32(reg::OV0_SCALE_CNTL, scaler)};
        l = l + fifo_wait() + Lines{w32(reg::OV0_FILTER_CNTL, filter)};
        for (int i = 0; i < 5; i++)
            l.push_back(w32(reg::OV0_FOUR_TAP_COEF[i], coef[i]));
        if (swap_uv)
            l = l + Lines{r32(reg::OV0_TEST, test), w32(reg::OV0_TEST, test | word({{field::SWAP_UV, 1}}))};
        return l + unlock();
    }
};

// The scaler word of a start: surface, deinterlacing, double buffering,
// the program-load start.
uint32_t scale_cntl(uint32_t surface, bool deinterlace, bool double_buffer, bool program_start = false)
{
    return SCALE_CNTL_SHOWN | word({{field::SURFACE, surface},
                                    {field::DEINTERLACE, deinterlace},
                                    {field::DOUBLE_BUFFER, double_buffer},
                                    {field::PRG_LOAD_START, program_start}});
}
constexpr uint32_t SURFACE_RGB16 = 4, SURFACE_YUY2 = 11;

// The test program's request: YUY2 640x352 in 256x128 at (64, 132).
sorva_playback_s test_program_request() { return playback_request(SORVA_FOURCC_YUY2, 640, 352, 64, 132, 256, 128, 1); }

// What the start loads for it on sim:radeon (32 MiB, 1280x1024x32): one
// frame at 0x1F90000, the pre-decimating path with filter row 15; the R100
// shifts the window 8 pixels to the right.
OverlayLoad test_program_load()
{
    using namespace field;
    OverlayLoad o{};
    o.h_inc = word({{P1_INC, 0x27D8}, {P23_INC, 0x09F6}});
    o.step_by = word({{P1_STEP_BY, 1}, {P23_STEP_BY, 2}});
    o.y_x_start = word({{X, 64 + 8}, {Y, 132}});
    o.y_x_end = word({{X, 64 + 256 + 8}, {Y, 132 + 128}});
    o.v_inc = word({{V_INC, 0x2BA9}});
    o.p1_blank = word({{P1_BLANK_LINES_M1, 0xFFF}, {P1_ACTIVE_LINES_M1, 352 - 1}});
    o.p23_blank = word({{P23_BLANK_LINES_M1, 0x7FF}, {P23_ACTIVE_LINES_M1, 352 - 1}});
    o.pitch0 = o.pitch1 = 640 * 2;
    o.p1_x = word({{X_START, 0}, {X_END, 640}});
    o.p2_x = o.p3_x = word({{X_START, 0}, {X_END, 318}});
    o.y = o.v = o.u = 0x01F90000;
    o.p1_v_accum = word({{MAX_LN_IN_PER_LN_OUT, 3}, {P1_V_ACCUM, 80}});  // 2.5 lines in 1/32
    o.p1_h_accum = word({{H_ACCUM, 24}, {P1_PRESHIFT, 3}});
    o.p23_h_accum = word({{H_ACCUM, 26}, {P23_PRESHIFT, 2}});
    o.p23_v_accum = word({{MAX_LN_IN_PER_LN_OUT, 2}, {P23_V_ACCUM, 0}});
    o.scaler = scale_cntl(SURFACE_YUY2, true, false);
    o.filter = 0;
    const uint32_t row15[5] = {0x00091007, 0x00091007, 0x010B0F05, 0x010C0F04, 0x030D0D03};
    std::memcpy(o.coef, row15, sizeof row15);
    return o;
}

void configure(DriverFixture &fx, Device &dev, sorva_playback_s &p)
{
    captured_stdout([&] { ASSERT_EQ(radeon_config_playback(&dev, &p), 0); });
    fx.clear_trace();
}

TEST(RadeonPlaybackStart, LoadsTheShadowRecordUnderTheLockInOrder)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    sorva_playback_s p = test_program_request();
    configure(fx, dev, p);
    EXPECT_EQ(dev.radeon_overlay_off, 0x1F90000);
    EXPECT_EQ(dev.besr.double_buff, 0);

    EXPECT_EQ(captured_stdout([&] { EXPECT_EQ(radeon_playback_on(&dev), 0); }), "");
    EXPECT_EQ(fx.register_trace(), test_program_load().lines());
}

TEST(RadeonPlaybackStart, WithoutDeinterlacingThePatternIsNotWritten)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    sorva_deinterlace_s off{};
    off.flags = CFG_NON_INTERLACED;
    captured_stdout([&] { ASSERT_EQ(radeon_playback_set_deint(&dev, &off), 0); });
    sorva_playback_s p = test_program_request();
    configure(fx, dev, p);

    captured_stdout([&] { EXPECT_EQ(radeon_playback_on(&dev), 0); });
    OverlayLoad expected = test_program_load();
    expected.deinterlace = false;
    expected.scaler = scale_cntl(SURFACE_YUY2, false, false);
    EXPECT_EQ(fx.register_trace(), expected.lines());
}

// RGB 16 takes the direct path and swaps U and V: OV0_TEST is read and
// written back with bit 5 set, after the filter and before the release.
TEST(RadeonPlaybackStart, RgbOrderedFormatsSetTheSwapBitLast)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    sorva_playback_s p = playback_request(SORVA_FOURCC_RGB16, 320, 240, 0, 0, 640, 480, 2);
    configure(fx, dev, p);
    ASSERT_EQ(dev.besr.swap_uv, 1);

    captured_stdout([&] { EXPECT_EQ(radeon_playback_on(&dev), 0); });
    const Lines trace = fx.register_trace();
    ASSERT_GE(trace.size(), 3u);
    const Lines swap_last = Lines{r32(reg::OV0_TEST, 0), w32(reg::OV0_TEST, word({{field::SWAP_UV, 1}}))} + unlock();
    EXPECT_EQ(Lines(trace.end() - 3, trace.end()), swap_last);
    EXPECT_NE(std::find(trace.begin(), trace.end(),
                        w32(reg::OV0_SCALE_CNTL, scale_cntl(SURFACE_RGB16, true, true, true))),
              trace.end());
}

TEST(RadeonPlaybackStart, VerboseAddsTheScalerWordAndTheDump)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open(1);
    sorva_playback_s p = test_program_request();
    configure(fx, dev, p);

    const std::string out = captured_stdout([&] { EXPECT_EQ(radeon_playback_on(&dev), 0); });
    const std::string first = "[radeon]we wanted: scaler=40009B03\n"
                              "[radeon]*** Begin of DRIVER variables dump ***\n";
    EXPECT_EQ(out.substr(0, first.size()), first);
    EXPECT_NE(out.find("[radeon]OV0_SCALE_CNTL = 40009B03\n"), std::string::npos);
    const Lines trace = fx.register_trace();
    const Lines load = test_program_load().lines();
    ASSERT_GT(trace.size(), load.size());
    EXPECT_EQ(Lines(trace.begin(), trace.begin() + static_cast<long>(load.size())), load);
}

TEST(RadeonPlaybackStart, RefusedBeforeAnyConfigurationWithoutTouchingTheCard)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    EXPECT_EQ(radeon_playback_on(&dev), EINVAL);
    EXPECT_EQ(fx.trace(), Lines{});
}

// A card that never grants the lock: the start polls 2,000,000 times, then
// loads the overlay anyway and releases the lock, which latches it.
TEST(RadeonPlaybackStart, ALockNeverGrantedDoesNotHang)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "lock-never-granted"});
    Device dev(fx);
    dev.open();
    sorva_playback_s p = test_program_request();
    configure(fx, dev, p);

    captured_stdout([&] { EXPECT_EQ(radeon_playback_on(&dev), 0); });
    const Lines trace = fx.trace();
    const auto polls = std::count(trace.begin(), trace.end(), r32(reg::OV0_REG_LOAD_CNTL, word({{field::LOCK, 1}})));
    EXPECT_EQ(polls, 2000000);
    EXPECT_EQ(trace.back(), unlock().front());
    EXPECT_EQ(fx.card<sorva::sim::RadeonCard>().latched(reg::OV0_SCALE_CNTL), scale_cntl(SURFACE_YUY2, true, false));
}

// The plane addresses of frame i of frames YV12 720x576 frames on
// sim:radeon: frames of 0x9C000 bytes (lines of 736 bytes) ending as near
// the top of its 32 MiB as 64 KiB alignment allows; V after Y's 576 lines,
// U a quarter of that further, both with the chroma bit.
struct Planes {
    uint32_t y, v, u;
};
Planes yv12_dvd_planes(uint32_t frames, uint32_t i)
{
    const uint32_t frame_size = 0x9C000, luma = 576 * 736;
    const uint32_t first = (0x2000000 - frames * frame_size) & ~0xFFFFu;
    const uint32_t at = first + i * frame_size;
    return {at, (at + luma) | 1, (at + luma + luma / 4) | 1};
}

// Flips among two or three frames of YV12 720x576 on sim:radeon.
struct Flip {
    uint32_t frames;
    unsigned frame;
    uint32_t shown, previous; // frame buffers
    bool vsync;
};

TEST(RadeonFrameSelect, LoadsTheFrameAndItsPredecessorUnderTheLock)
{
    const Flip flips[] = {
        {2, 1, 1, 0, true},
        {2, 0, 0, 1, true},
        {3, 2, 2, 1, false},
        {3, 0, 0, 2, false},
        // At or above the number of buffers: the last one is shown, the
        // previous one still follows from the number asked for.
        {3, 3, 2, 2, false},
        {3, 4, 2, 0, false},
        {2, 0xFFFFFFFFu, 1, 0, true},
    };
    for (const Flip &f : flips) {
        SCOPED_TRACE(std::to_string(f.frames) + " buffers, frame " + std::to_string(f.frame));
        DriverFixture fx(radeon_drv, "sim:radeon");
        Device dev(fx);
        dev.open();
        sorva_playback_s p = playback_request(SORVA_FOURCC_YV12, 720, 576, 0, 0, 1024, 768, f.frames);
        configure(fx, dev, p);
        ASSERT_EQ(p.num_frames, f.frames);

        EXPECT_EQ(radeon_frame_select(&dev, f.frame), 0);
        const Planes shown = yv12_dvd_planes(f.frames, f.shown), previous = yv12_dvd_planes(f.frames, f.previous);
        Lines expected = fifo_wait() + lock() +
                         Lines{w32(reg::OV0_VID_BUF0_BASE_ADRS, shown.y), w32(reg::OV0_VID_BUF1_BASE_ADRS, shown.v),
                               w32(reg::OV0_VID_BUF2_BASE_ADRS, shown.u), w32(reg::OV0_VID_BUF3_BASE_ADRS, previous.y),
                               w32(reg::OV0_VID_BUF4_BASE_ADRS, previous.v),
                               w32(reg::OV0_VID_BUF5_BASE_ADRS, previous.u)} +
                         unlock();
        if (f.vsync)
            expected = expected + vsync_wait();
        EXPECT_EQ(fx.register_trace(), expected);
    }
}

TEST(RadeonFrameSelect, TwoFramesAtTheirAddresses)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    sorva_playback_s p = playback_request(SORVA_FOURCC_YV12, 720, 576, 0, 0, 1024, 768, 2);
    configure(fx, dev, p);
    ASSERT_EQ(dev.radeon_overlay_off, 0x1EC0000);
    radeon_frame_select(&dev, 1);
    const Lines trace = fx.register_trace();
    // Frame 1 is 0x9C000 bytes on; V after Y, U after V, chroma bit set.
    const Lines buffers = {w32(reg::OV0_VID_BUF0_BASE_ADRS, 0x01F5C000), w32(reg::OV0_VID_BUF1_BASE_ADRS, 0x01FC3801), w32(reg::OV0_VID_BUF2_BASE_ADRS, 0x01FDD601),
                           w32(reg::OV0_VID_BUF3_BASE_ADRS, 0x01EC0000), w32(reg::OV0_VID_BUF4_BASE_ADRS, 0x01F27801), w32(reg::OV0_VID_BUF5_BASE_ADRS, 0x01F41601)};
    const auto first = std::find(trace.begin(), trace.end(), buffers[0]);
    ASSERT_NE(first, trace.end());
    EXPECT_EQ(Lines(first, first + 6), buffers);
}

TEST(RadeonFrameSelect, OneBufferWritesNothing)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    sorva_playback_s p = test_program_request();
    configure(fx, dev, p);
    EXPECT_EQ(radeon_frame_select(&dev, 0), 0);
    EXPECT_EQ(radeon_frame_select(&dev, 5), 0);
    EXPECT_EQ(fx.trace(), Lines{});
}

TEST(RadeonFrameSelect, RefusedBeforeAnyConfigurationWithoutTouchingTheCard)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    ASSERT_EQ(dev.besr.double_buff, 1); // the default state's
    EXPECT_EQ(radeon_frame_select(&dev, 0), EINVAL);
    EXPECT_EQ(radeon_frame_select(&dev, 1), EINVAL);
    EXPECT_EQ(fx.trace(), Lines{});
}

TEST(RadeonFrameSelect, VerboseDumpsTheRegistersAfterTheFlip)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open(1);
    sorva_playback_s p = playback_request(SORVA_FOURCC_YV12, 720, 576, 0, 0, 1024, 768, 3);
    configure(fx, dev, p);
    const std::string out = captured_stdout([&] { EXPECT_EQ(radeon_frame_select(&dev, 1), 0); });
    EXPECT_EQ(out.rfind("[radeon]*** Begin of DRIVER variables dump ***\n", 0), 0u);
    EXPECT_NE(out.find("[radeon]OV0_VID_BUF0_BASE_ADRS = 01EBC000\n"), std::string::npos) << out;
}

TEST(RadeonFrameSelect, ALockNeverGrantedDoesNotHang)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "lock-never-granted"});
    Device dev(fx);
    dev.open();
    sorva_playback_s p = playback_request(SORVA_FOURCC_YV12, 720, 576, 0, 0, 1024, 768, 3);
    configure(fx, dev, p);
    EXPECT_EQ(radeon_frame_select(&dev, 2), 0);
    EXPECT_EQ(fx.register_trace().back(), unlock().front());
    EXPECT_EQ(fx.card<sorva::sim::RadeonCard>().latched(reg::OV0_VID_BUF0_BASE_ADRS), dev.besr.vid_buf_base_adrs_y[2]);
}

} // namespace
