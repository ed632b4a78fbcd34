// Register sequences of the Radeon playback: the overlay start under the
// register-load lock (with and without deinterlacing and the U/V swap, and
// the dump when verbose), the frame flip for one, two and more buffers, the
// refusals that touch nothing, and a card that never grants the lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sorva/fourcc.h>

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

// The idle card answers every FIFO wait with one read of 64 free entries;
// the cache flush reads busy once after it is asked for.
Lines fifo_wait() { return {r32(0x0E40, 0x00000040)}; }

Lines engine_idle()
{
    return fifo_wait() + Lines{r32(0x0E40, 0x00000040), r32(0x342C, 0), w32(0x342C, 0xF),
                               r32(0x342C, 0x80000000), r32(0x342C, 0)};
}

Lines lock() { return Lines{w32(0x0410, 1)} + engine_idle() + Lines{r32(0x0410, 0x00000009)}; }

// The values one overlay start loads, in the order it writes them.
struct OverlayLoad {
    uint32_t key_msk = 0, key_clr = 0, key_cntl = 0x111;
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
    uint32_t pattern = 0x900AAAAA;
    bool swap_uv = false;
    uint32_t test = 0; // OV0_TEST as the card reads it

    Lines lines() const
    {
        Lines l = fifo_wait() + lock() + fifo_wait() +
                  Lines{w32(0x0910, 4), w32(0x0950, 0), w32(0x0900, 0x00010001), w32(0x0D10, 0),
                        w32(0x0470, 0x10)};
        if (deinterlace)
            l.push_back(w32(0x0474, pattern));
        l = l + fifo_wait() +
            Lines{w32(0x04F0, key_msk),   w32(0x04EC, key_clr),   w32(0x04F4, key_cntl), w32(0x0480, h_inc),
                  w32(0x0484, step_by),   w32(0x0400, y_x_start), w32(0x0404, y_x_end),  w32(0x0424, v_inc),
                  w32(0x0430, p1_blank),  w32(0x0434, p23_blank), w32(0x0460, pitch0),   w32(0x0464, pitch1),
                  w32(0x0494, p1_x),      w32(0x0498, p2_x),      w32(0x049C, p3_x),     w32(0x043C, base_addr),
                  w32(0x0440, y),         w32(0x0444, v),         w32(0x0448, u)};
        l = l + fifo_wait() +
            Lines{w32(0x044C, y), w32(0x0450, v), w32(0x0454, u), w32(0x0428, p1_v_accum),
                  w32(0x0488, p1_h_accum), w32(0x048C, p23_h_accum), w32(0x042C, p23_v_accum),
                  w32(0x0420, scaler)};
        l = l + fifo_wait() +
            Lines{w32(0x04A0, filter), w32(0x04B0, coef[0]), w32(0x04B4, coef[1]), w32(0x04B8, coef[2]),
                  w32(0x04BC, coef[3]), w32(0x04C0, coef[4])};
        if (swap_uv)
            l = l + Lines{r32(0x04F8, test), w32(0x04F8, test | 0x20)};
        l.push_back(w32(0x0410, 0));
        return l;
    }
};

// The test program's request: YUY2 640x352 in 256x128 at (64, 132).
sorva_playback_s test_program_request() { return playback_request(SORVA_FOURCC_YUY2, 640, 352, 64, 132, 256, 128, 1); }

// What the start loads for it on sim:radeon (32 MiB, 1280x1024x32): one
// frame at 0x1F90000, the pre-decimating path with filter row 15; the R100
// shifts the window 8 pixels to the right.
OverlayLoad test_program_load()
{
    OverlayLoad o{};
    o.h_inc = 0x09F627D8;
    o.step_by = 0x00000201;
    o.y_x_start = 0x00840048;
    o.y_x_end = 0x01040148;
    o.v_inc = 0x002BA900;
    o.p1_blank = 0x015F0FFF;
    o.p23_blank = 0x015F07FF;
    o.pitch0 = o.pitch1 = 0x500;
    o.p1_x = 0x00000280;
    o.p2_x = o.p3_x = 0x0000013E;
    o.y = o.v = o.u = 0x01F90000;
    o.p1_v_accum = 0x00280003;
    o.p1_h_accum = 0x300C0000;
    o.p23_h_accum = 0x200D0000;
    o.p23_v_accum = 0x00000002;
    o.scaler = 0x40009B03; // YUY2 (11), deinterlacing, one buffer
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
    expected.scaler = 0x40008B03;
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
    EXPECT_EQ(Lines(trace.end() - 3, trace.end()),
              (Lines{r32(0x04F8, 0), w32(0x04F8, 0x20), w32(0x0410, 0)}));
    // RGB 16 (4), two buffers, deinterlacing, its program loaded.
    EXPECT_NE(std::find(trace.begin(), trace.end(), w32(0x0420, 0x51009403)), trace.end());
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
    const auto polls = std::count(trace.begin(), trace.end(), r32(0x0410, 0x00000001));
    EXPECT_EQ(polls, 2000000);
    EXPECT_EQ(trace.back(), w32(0x0410, 0));
    EXPECT_EQ(fx.card<sorva::sim::RadeonCard>().latched(0x0420), 0x40009B03u);
}

// Two frames of YV12 720x576 at 0x1EC0000 on sim:radeon.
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
        const radeon_vid::bes_registers_s &b = dev.besr;

        EXPECT_EQ(radeon_frame_select(&dev, f.frame), 0);
        Lines expected = fifo_wait() + lock() +
                         Lines{w32(0x0440, b.vid_buf_base_adrs_y[f.shown]), w32(0x0444, b.vid_buf_base_adrs_v[f.shown]),
                               w32(0x0448, b.vid_buf_base_adrs_u[f.shown]),
                               w32(0x044C, b.vid_buf_base_adrs_y[f.previous]),
                               w32(0x0450, b.vid_buf_base_adrs_v[f.previous]),
                               w32(0x0454, b.vid_buf_base_adrs_u[f.previous]), w32(0x0410, 0)};
        // The vertical sync: the flag cleared, then set again on the third read.
        if (f.vsync)
            expected = expected + Lines{w32(0x0044, 4), r32(0x0044, 0), r32(0x0044, 0), r32(0x0044, 4)};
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
    const Lines buffers = {w32(0x0440, 0x01F5C000), w32(0x0444, 0x01FC3801), w32(0x0448, 0x01FDD601),
                           w32(0x044C, 0x01EC0000), w32(0x0450, 0x01F27801), w32(0x0454, 0x01F41601)};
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
    EXPECT_EQ(fx.register_trace().back(), w32(0x0410, 0));
    EXPECT_EQ(fx.card<sorva::sim::RadeonCard>().latched(0x0440), dev.besr.vid_buf_base_adrs_y[2]);
}

} // namespace
