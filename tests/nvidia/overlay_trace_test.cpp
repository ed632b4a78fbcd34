// SPDX-License-Identifier: LGPL-2.1-or-later
// Register sequences of the overlay: start in both classes, with and
// without colour key, clipped, panned; stop; the key and frame operations
// that restart it; and the windows that must not reach the engine.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <sorva/fourcc.h>

#include "overlay_drivers/nvidia/nv_equalizer.h"
#include "overlay_drivers/nvidia/nv_operations.h"
#include "overlay_drivers/nvidia/nvidia_drv.h"
#include "sim/cards/nvidia/nvidia_card.h"
#include "sim/presets/presets.h"
#include "tests/drivers/driver_fixture.h"

using namespace nvidia_vid;
using namespace drivertest;
namespace sim = sorva::sim;

namespace {

constexpr uint32_t YUY2 = SORVA_FOURCC_YUY2;
constexpr uint32_t UYVY = SORVA_FOURCC_UYVY;

using Lines = std::vector<std::string>;

Lines operator+(Lines a, const Lines &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The writes of an NV10-class start, in the engine's order.
struct Nv10Start {
    uint32_t start, limit;
    bool uv = false; // architectures 0x20 and up
    uint32_t lum = 0x1000, chrom = 0x1000;
    uint32_t size_in, ds_dx, dt_dy, point_out, size_out, format, key;

    Lines lines() const
    {
        Lines l = {w32(0x008900, start), w32(0x008908, limit)};
        if (uv)
            l = l + Lines{w32(0x008800, start), w32(0x008808, limit)};
        return l + Lines{w32(0x008910, lum),       w32(0x008918, chrom),     w32(0x008920, 0),
                         w32(0x008928, size_in),   w32(0x008930, 0),         w32(0x008938, ds_dx),
                         w32(0x008940, dt_dy),     w32(0x008948, point_out), w32(0x008950, size_out),
                         w32(0x008958, format),    w32(0x008704, 0),         w32(0x008700, 1),
                         w32(0x008B00, key)};
    }
};

// The writes of an NV04-class start; toggle is word 0x228 as read back.
struct Nv04Start {
    uint32_t start, pitch, pos, size, scale;
    uint32_t red = 0x69, green = 0x3E, blue = 0x89;
    uint32_t control, toggle = 0, key;

    Lines lines() const
    {
        return {w32(0x680224, 0),          w32(0x680228, 0),        w32(0x68022C, 0),
                w32(0x68020C, start),      w32(0x680210, start),    w32(0x680214, pitch),
                w32(0x680218, pitch),      w32(0x680230, pos),      w32(0x680234, size),
                w32(0x680200, scale),      w32(0x680280, red),      w32(0x680284, green),
                w32(0x680288, blue),       w32(0x68028C, 0),        w32(0x680204, 1),
                w32(0x680208, 0x111),      w32(0x68023C, 3),        w32(0x680238, 0x38),
                w32(0x68021C, 0),          w32(0x680220, 0),        w32(0x680244, control),
                r32(0x680228, toggle),     w32(0x680228, toggle ^ 0x10000), w32(0x680240, key)};
    }
};

// 320x240 YUY2 in a 640x480 window at (100, 50) on sim:nvidia (32 bpp,
// overlay area at 0x1060000, frames of 640 x 240 bytes).
Nv10Start geforce_start()
{
    Nv10Start s{};
    s.start = 0x1060000;
    s.limit = 0x10857FF;
    s.size_in = 0x00F00140;
    s.ds_dx = 0x80000;
    s.dt_dy = 0x80000;
    s.point_out = 0x00320064;
    s.size_out = 0x01E00280;
    s.format = 0x00010280;
    s.key = 0x80000000;
    return s;
}

// The same on sim:tnt (16 bpp, overlay area at 0x830000).
Nv04Start tnt_start()
{
    Nv04Start s{};
    s.start = 0x830000;
    s.pitch = 0x280;
    s.pos = 0x00320064;
    s.size = 0x01E00280;
    s.scale = 0x03FD03FE; // (239 << 11) / 479, (319 << 11) / 639
    s.control = 0x101;
    s.key = 0x8000;
    return s;
}


sorva_playback_s standard_request() { return playback_request(YUY2, 320, 240, 100, 50, 640, 480); }

// A fixture on preset with the driver opened and p configured.
std::unique_ptr<DriverFixture> nvidia_configured(const std::string &preset, sorva_playback_s p,
                                                 const std::vector<std::string> &overrides = {})
{
    return configured(nvidia_drv, preset, p, overrides);
}

// The same with the overlay started; the trace begins after the start.
std::unique_ptr<DriverFixture> nvidia_started(const sim::MachineDescription &pc, sorva_playback_s p)
{
    return started(nvidia_drv, pc, p);
}

// For a driver opened by hand: configures p after the test changed the card.
void configure(sorva_playback_s p)
{
    captured_stdout([&] { ASSERT_EQ(nv_config_playback(&p), 0); });
}

std::string set_key(sorva_color_key_op op, uint8_t r, uint8_t g, uint8_t b)
{
    sorva_grkey_s k{};
    k.ckey.op = op;
    k.ckey.red = r;
    k.ckey.green = g;
    k.ckey.blue = b;
    return captured_stdout([&] { EXPECT_EQ(nv_set_gkeys(&k), 0); });
}

const Lines unlock_nv04 = {w8(0x6013C4, 0x06), w8(0x6013C5, 0x57), w8(0x6013D4, 0x1F), w8(0x6013D5, 0x57)};

// The depth bit a 16 bpp desktop makes the mode read look at.
const Lines tnt_depth_read = {r32(0x680600, 0x1000)};

Lines crtc(uint8_t index, uint8_t value) { return {w8(0x6013D4, index), r8(0x6013D5, value)}; }

} // namespace

// Each class reads the mode (the NV04 class its depth bit too) and the
// panning, then starts the engine; configuring touches no register.
TEST(NvOverlayStart, FullSequenceOfEachClass)
{
    struct Case {
        const char *preset;
        Lines expected;
    };
    const Lines nv04_mode_and_pan =
        unlock_nv04 + crtc(0x28, 0x02) + tnt_depth_read + crtc(0x01, 0x63) + crtc(0x12, 0x57) +
        Lines{w8(0x6013D4, 0x07), r8(0x6013D5, 0x40), r8(0x6013D5, 0x40)} + crtc(0x13, 0xC8) +
        crtc(0x19, 0x00) + crtc(0x25, 0x00) + unlock_nv04 + crtc(0x0D, 0x00) + crtc(0x0C, 0x00) +
        crtc(0x19, 0x00) + crtc(0x2D, 0x00);
    const Lines nv10_mode_and_pan =
        unlock_nv04 + crtc(0x28, 0x03) + crtc(0x01, 0x7F) + crtc(0x12, 0xFF) +
        Lines{w8(0x6013D4, 0x07), r8(0x6013D5, 0x40), r8(0x6013D5, 0x40)} + crtc(0x13, 0x00) +
        crtc(0x19, 0x40) + crtc(0x25, 0x00) +
        // panning: the screen starts at 0
        unlock_nv04 + crtc(0x0D, 0x00) + crtc(0x0C, 0x00) + crtc(0x19, 0x40) + crtc(0x2D, 0x00);
    const Case cases[] = {
        {"sim:nvidia", nv10_mode_and_pan + geforce_start().lines()},
        {"sim:tnt", nv04_mode_and_pan + tnt_start().lines()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        auto m = nvidia_configured(c.preset, standard_request());
        EXPECT_TRUE(m->trace().empty());
        EXPECT_EQ(nv_playback_on(), 0);
        EXPECT_EQ(m->trace(), c.expected);
    }
}

TEST(NvOverlayStart, Riva128UnlocksThroughTheSequencerBeforeEachModeRead)
{
    auto m = nvidia_configured("sim:riva128", playback_request(UYVY, 320, 240, 0, 0, 320, 240));
    EXPECT_EQ(nv_playback_on(), 0);
    const Lines lines = m->trace();
    const Lines first(lines.begin(), lines.begin() + 2);
    EXPECT_EQ(first, (Lines{w8(0x0C03C4, 0x06), w8(0x0C03C5, 0x57)}));
    Nv04Start s{};
    s.start = 0x300000;
    s.pitch = 0x280;
    s.pos = 0;
    s.size = 0x00F00140;
    s.scale = 0x08000800; // 1:1
    s.control = 0x1;
    s.key = 0x8000;
    EXPECT_EQ(m->register_trace(), tnt_depth_read + s.lines());
}

TEST(NvOverlayStart, SecondPlaneBaseFromArchitecture20On)
{
    auto m = nvidia_configured("sim:geforce6", standard_request());
    nv_playback_on();
    Nv10Start s = geforce_start();
    s.uv = true;
    s.start = 0x3060000;
    s.limit = 0x30857FF;
    EXPECT_EQ(m->register_trace(), s.lines());
}

// 720x576 doubled in width: each class's size and scale words.
TEST(NvOverlayStart, ScalingOf720x576Into1440x576InEachClass)
{
    Nv10Start geforce = geforce_start();
    geforce.limit = 0x1060000 + 847872 - 1;
    geforce.size_in = 0x024002D0;
    geforce.ds_dx = 0x80000;
    geforce.dt_dy = 0x100000;
    geforce.point_out = 0;
    geforce.size_out = 0x024005A0;
    geforce.format = 0x5C0;
    Nv04Start tnt = tnt_start();
    tnt.pitch = 0x5C0;
    tnt.pos = 0;
    tnt.size = 0x024005A0;
    tnt.scale = 0x080003FF;
    struct Case {
        const char *preset;
        uint32_t fourcc;
        Lines expected;
    };
    const Case cases[] = {
        {"sim:nvidia", UYVY, geforce.lines()},
        {"sim:tnt", YUY2, tnt_depth_read + tnt.lines()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        auto m = nvidia_configured(c.preset, playback_request(c.fourcc, 720, 576, 0, 0, 1440, 576));
        nv_playback_on();
        EXPECT_EQ(m->register_trace(), c.expected);
    }
}

// A 200x150 UYVY source (pitch 448) in a 400x300 window, its start moved
// start_offset bytes into the frame: on the NV10 class the frame's end
// stays the limit, not moved with the start.
Nv10Start geforce_200x150_start(uint32_t start_offset, uint32_t point, uint32_t size, uint32_t size_in)
{
    Nv10Start s = geforce_start();
    s.start = 0x1060000 + start_offset;
    s.limit = 0x1060000 + 448 * 150 - 1;
    s.size_in = size_in;
    s.point_out = point;
    s.size_out = size;
    s.format = 0x1C0;
    return s;
}

Nv04Start tnt_200x150_start(uint32_t start_offset, uint32_t pos, uint32_t size)
{
    Nv04Start s = tnt_start();
    s.start = 0x830000 + start_offset;
    s.pitch = 448;
    s.pos = pos;
    s.size = size;
    s.scale = 0x03FC03FD; // (149 << 11) / 299, (199 << 11) / 399
    s.control = 0x1;
    return s;
}

TEST(NvOverlayStart, ClippedAtTheLeftAndTopEdges)
{
    // 200x150 source (pitch 448) in a 400x300 window; the NV10 class reads
    // the source left from the moved start.
    struct Case {
        int32_t x, y;
        uint32_t start_offset, point, size, size_in;
    };
    const Case cases[] = {
        {-100, 20, 100, 0x00140000, 0x012C012C, 0x00960096},     // 50 source pixels of 2 bytes skipped
        {30, -50, 25 * 448, 0x0000001E, 0x00FA0190, 0x007D00C8}, // 25 source lines skipped
        {-100, -50, 100 + 25 * 448, 0x00000000, 0x00FA012C, 0x007D0096},
        // One window pixel left: 199 source pixels hidden, entered at the
        // pair of pixels 198 and 199.
        {-399, -299, 2 * 198 + 149 * 448, 0x00000000, 0x00010001, 0x00010002},
    };
    for (const Case &c : cases) {
        {
            auto m = nvidia_configured("sim:nvidia", playback_request(UYVY, 200, 150, c.x, c.y, 400, 300));
            nv_playback_on();
            const Nv10Start s = geforce_200x150_start(c.start_offset, c.point, c.size, c.size_in);
            EXPECT_EQ(m->register_trace(), s.lines()) << c.x << "," << c.y;
        }
        {
            auto m = nvidia_configured("sim:tnt", playback_request(UYVY, 200, 150, c.x, c.y, 400, 300));
            nv_playback_on();
            const Nv04Start s = tnt_200x150_start(c.start_offset, c.point, c.size);
            EXPECT_EQ(m->register_trace(), tnt_depth_read + s.lines()) << c.x << "," << c.y;
        }
    }
}

// A source offset moves the start to its pixel and line; the NV10 class
// reads the source left from there, the NV04 class's window ends where that
// source does (190x144 pixels at steps of 1021 and 1020 reach 382x290
// window pixels).  Keyed on the left edge, the offset and the hidden
// columns add up.
TEST(NvOverlayStart, ShowsTheSourceFromItsOffset)
{
    struct Case {
        int32_t x;
        uint32_t start_offset, point, nv10_size, nv04_size, size_in;
    };
    const Case cases[] = {
        {20, 6 * 448 + 2 * 10, 0x00140014, 0x012C0190, 0x0122017E, 0x009000BE},
        {-100, 6 * 448 + 2 * 60, 0x00140000, 0x012C012C, 0x01220119, 0x0090008C}, // 140 pixels reach 281
    };
    for (const Case &c : cases) {
        sorva_playback_s p = playback_request(UYVY, 200, 150, c.x, 20, 400, 300);
        p.src.x = 10;
        p.src.y = 6;
        {
            auto m = nvidia_configured("sim:nvidia", p);
            nv_playback_on();
            const Nv10Start s = geforce_200x150_start(c.start_offset, c.point, c.nv10_size, c.size_in);
            EXPECT_EQ(m->register_trace(), s.lines()) << c.x;
            EXPECT_EQ(m->marks(), Lines{});
        }
        {
            auto m = nvidia_configured("sim:tnt", p);
            nv_playback_on();
            const Nv04Start s = tnt_200x150_start(c.start_offset, c.point, c.nv04_size);
            EXPECT_EQ(m->register_trace(), tnt_depth_read + s.lines()) << c.x;
            EXPECT_EQ(m->marks(), Lines{});
        }
    }
}

TEST(NvOverlayStart, FollowsAPannedScreen)
{
    // 1024x768 at 16 bpp: 4096 bytes per line as the driver counts them.
    DriverFixture m(nvidia_drv, "sim:nvidia", {"--mode", "1024x768x16"});
    m.open();
    m.card<sorva::sim::NvidiaCard>().set_start_address(41216); // ten lines and 256 bytes
    configure(playback_request(YUY2, 320, 240, 300, 200, 640, 480));
    nv_playback_on();
    const Lines expected = unlock_nv04 + crtc(0x28, 0x02) + Lines{r32(0x008600, 0x1000)} + crtc(0x01, 0x7F) +
                           crtc(0x12, 0xFF) + Lines{w8(0x6013D4, 0x07), r8(0x6013D5, 0x40), r8(0x6013D5, 0x40)} +
                           crtc(0x13, 0x00) + crtc(0x19, 0x20) + crtc(0x25, 0x00) + unlock_nv04 +
                           crtc(0x0D, 0x40) + crtc(0x0C, 0x28) + crtc(0x19, 0x20) + crtc(0x2D, 0x00);
    Nv10Start s = geforce_start();
    s.point_out = 0x00BE00AC; // 10 lines up, 128 pixels left
    s.key = 0x8000;
    EXPECT_EQ(m.trace(), expected + s.lines());
}

TEST(NvOverlayStart, PanningCanClipTheWindow)
{
    DriverFixture m(nvidia_drv, "sim:nvidia", {"--mode", "1024x768x16"});
    m.open();
    m.card<sorva::sim::NvidiaCard>().set_start_address(41216);
    configure(playback_request(YUY2, 320, 240, 100, 5, 640, 480));
    nv_playback_on();
    Nv10Start s = geforce_start();
    // x = 100 - 128 and y = 5 - 10: 28 columns (14 source pixels) and 5 lines
    // (2 source lines of 640 bytes) are off the screen.
    s.start = 0x1060000 + 2 * 14 + 2 * 640; // the limit stays the frame's end
    s.size_in = 0x00EE0132;                  // 306x238 source pixels left
    s.point_out = 0;
    s.size_out = 0x01DB0264;
    s.key = 0x8000;
    EXPECT_EQ(m.register_trace(), Lines{r32(0x008600, 0x1000)} + s.lines());
}

TEST(NvOverlayStart, EqualizerWordsReachTheEngineAtTheNextStart)
{
    sorva_video_eq_s settings{};
    settings.cap = (sorva_veq_cap)(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION);
    settings.brightness = 5000; // clamped to 1000
    settings.contrast = 1000;
    settings.saturation = 1000;
    {
        auto m = nvidia_configured("sim:nvidia", standard_request());
        EXPECT_EQ(nv_set_eq(&settings), 0);
        EXPECT_TRUE(m->trace().empty());
        nv_playback_on();
        Nv10Start s = geforce_start();
        s.lum = 0x02001FFF;
        s.chrom = 0x00001FFF;
        EXPECT_EQ(m->register_trace(), s.lines());
    }
    {
        auto m = nvidia_configured("sim:tnt", standard_request()); // init puts the neutral words back
        settings.brightness = -1000;
        nv_set_eq(&settings);
        nv_playback_on();
        Nv04Start s = tnt_start();
        s.red = 0xA7;
        s.green = 0x00;
        s.blue = 0xC7;
        EXPECT_EQ(m->register_trace(), tnt_depth_read + s.lines());
    }
}

// The stop puts back the key the desktop left, then halts the engine.
TEST(NvOverlayStop, EachClass)
{
    struct Case {
        const char *preset;
        uint32_t key_register, key;
        Lines expected;
    };
    const Case cases[] = {
        {"sim:nvidia", 0x008B00, 0x00ABCDEF,
         {w32(0x008B00, 0x00ABCDEF), r32(0x008704, 0), w32(0x008704, 0x11), r32(0x008700, 1),
          w32(0x008700, 0)}},
        {"sim:tnt", 0x680240, 0x00001234,
         {w32(0x680240, 0x1234), r32(0x680244, 0x101), w32(0x680244, 0x100), w32(0x680224, 0),
          w32(0x680228, 0), w32(0x68022C, 0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        sim::MachineDescription pc = sim::build_preset(c.preset, {});
        pc.cards[0].registers[c.key_register] = c.key; // key left by the desktop
        auto m = nvidia_started(pc, standard_request());
        EXPECT_EQ(nv_playback_off(), 0);
        EXPECT_EQ(m->trace(), c.expected);
    }
}

TEST(NvColourKey, BeforeAWindowIsConfiguredOnlyTheStateChanges)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    m.open();
    EXPECT_EQ(set_key(CKEY_TRUE, 0xFF, 0x00, 0xFF), "[nvidia_vid] set colorkey 0xff00ff\n");
    EXPECT_TRUE(m.trace().empty());
    configure(standard_request());
    nv_playback_on();
    Nv10Start s = geforce_start();
    s.format = 0x00110280;
    s.key = 0x80FF00FF;
    EXPECT_EQ(m.register_trace(), s.lines());
}

TEST(NvColourKey, OnceAWindowIsConfiguredTheOverlayRestartsAtFrameZero)
{
    auto m = nvidia_configured("sim:nvidia", standard_request());
    ASSERT_EQ(nv_frame_sel(1), 0);
    m->clear_trace();
    EXPECT_EQ(set_key(CKEY_EQ, 0x12, 0x34, 0x56), "[nvidia_vid] set colorkey 0x123456\n");
    Nv10Start s = geforce_start();
    s.format = 0x00110280;
    s.key = 0x80123456;
    EXPECT_EQ(m->register_trace(), s.lines());
}

TEST(NvColourKey, DisablingKeepsTheKeyButSwitchesKeyingOff)
{
    auto m = nvidia_configured("sim:tnt", standard_request());
    set_key(CKEY_TRUE, 0xFF, 0x00, 0xFF);
    m->clear_trace();
    EXPECT_EQ(set_key(CKEY_FALSE, 0x00, 0xFF, 0x00), "[nvidia_vid] colorkeying disabled\n");
    Nv04Start s = tnt_start();
    s.key = 0xF81F; // the earlier key at 16 bpp
    EXPECT_EQ(m->register_trace(), tnt_depth_read + s.lines());
}

TEST(NvColourKey, Nv04KeyingBit)
{
    auto m = nvidia_configured("sim:tnt", standard_request(), {"--mode", "800x600x15"});
    set_key(CKEY_TRUE, 0xFF, 0x00, 0xFF);
    Nv04Start s = tnt_start();
    s.control = 0x111;
    s.key = 0xFC1F;
    EXPECT_EQ(m->register_trace(), Lines{r32(0x680600, 0)} + s.lines());
}

TEST(NvFrameSelect, WhilePlaybackIsOffStartsTheOverlayOnThatFrame)
{
    auto m = nvidia_configured("sim:nvidia", standard_request());
    EXPECT_EQ(nv_frame_sel(2), 0);
    Nv10Start s = geforce_start();
    s.start = 0x1060000 + 2 * 153600;
    s.limit = s.start + 153600 - 1;
    EXPECT_EQ(m->register_trace(), s.lines());
    // Playback on shows the selected frame from now on.
    m->clear_trace();
    nv_playback_off();
    m->clear_trace();
    nv_playback_on();
    EXPECT_EQ(m->register_trace(), s.lines());
}

TEST(NvFrameSelect, FramesBeyondTheOfferedThreeThatFitAreShown)
{
    sorva_playback_s p = playback_request(YUY2, 720, 576, 0, 0, 720, 576);
    auto m = configured(nvidia_drv, "sim:nvidia", p);
    EXPECT_EQ(p.num_frames, 3u);
    EXPECT_EQ(nv_frame_sel(18), 0); // 19 frames fit
    const Lines lines = m->register_trace();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), w32(0x008900, 0x1060000 + 18 * 847872));
    for (const std::string &line : lines)
        EXPECT_NE(line[0], '!') << line;
}

TEST(NvFrameSelect, FramesBeyondVideoMemoryAreRefused)
{
    struct Case {
        uint32_t w, h, frame;
    };
    const Case cases[] = {{720, 576, 19}, {2046, 2046, 1}, {720, 576, 0xFFFFFFFF}};
    for (const Case &c : cases) {
        auto m = nvidia_configured("sim:nvidia", playback_request(YUY2, c.w, c.h, 0, 0, 640, 480));
        ASSERT_EQ(nv_frame_sel(0), 0);
        m->clear_trace();
        std::string out;
        int result = 0;
        out = captured_stdout([&] { result = nv_frame_sel(c.frame); });
        EXPECT_EQ(result, EINVAL) << c.frame;
        EXPECT_EQ(out, "[nvidia_vid] frame " + std::to_string(c.frame) + " lies beyond video memory\n");
        EXPECT_TRUE(m->trace().empty());
        // The frame shown by playback on stays the earlier one.
        nv_playback_on();
        EXPECT_EQ(m->register_trace().front(), w32(0x008900, 0x1060000));
    }
}

TEST(NvInvisibleWindow, IsStoppedInsteadOfProgrammed)
{
    struct Case {
        int32_t x, y;
    };
    // Wholly left of or above the screen, or starting at or beyond its right
    // or bottom edge (both desktops are at most 1024x768); a position of
    // 65536 would wrap into the other coordinate.
    const Case cases[] = {{-640, 0}, {0, -480}, {-2000, -2000}, {-1000, 10}, {1024, 0},
                          {0, 768},  {2000, 1000}, {65536, 0}, {0, 65536}};
    for (const Case &c : cases) {
        {
            auto m = nvidia_configured("sim:nvidia", playback_request(YUY2, 320, 240, c.x, c.y, 640, 480));
            nv_playback_on();
            EXPECT_EQ(m->register_trace(), (Lines{w32(0x008B00, 0), r32(0x008704, 0), w32(0x008704, 0x11),
                                                 r32(0x008700, 0), w32(0x008700, 0)}))
                << c.x << "," << c.y;
        }
        {
            auto m = nvidia_configured("sim:tnt", playback_request(YUY2, 320, 240, c.x, c.y, 640, 480));
            nv_frame_sel(1);
            EXPECT_EQ(m->register_trace(),
                      (tnt_depth_read + Lines{w32(0x680240, 0), r32(0x680244, 0), w32(0x680244, 0),
                             w32(0x680224, 0), w32(0x680228, 0), w32(0x68022C, 0)}))
                << c.x << "," << c.y;
        }
    }
}

// A window that starts on the screen and runs off its right or bottom edge
// is passed on unclipped.
TEST(NvInvisibleWindow, OverhangAtTheRightAndBottomIsNotClipped)
{
    const std::pair<int32_t, int32_t> corners[] = {{1023, 50}, {100, 767}, {1023, 767}};
    for (const auto &[x, y] : corners) {
        auto m = nvidia_configured("sim:nvidia", playback_request(YUY2, 320, 240, x, y, 640, 480));
        nv_playback_on();
        Nv10Start s = geforce_start();
        s.point_out = static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x);
        EXPECT_EQ(m->register_trace(), s.lines()) << x << "," << y;
    }
}

// Playback on and frame selection need a configured window: before one they
// are refused and the card is not touched.  A colour key and the picture
// controls are only stored.
TEST(NvBeforeConfiguration, OnlyTheColourKeyAndControlsAreTaken)
{
    for (const char *preset : {"sim:nvidia", "sim:tnt"}) {
        DriverFixture m(nvidia_drv, preset);
        m.open();
        struct Row {
            const char *what;
            std::function<int()> call;
            int result;
            const char *out;
        };
        sorva_grkey_s key{};
        key.ckey.op = CKEY_TRUE;
        key.ckey.red = 0x12;
        sorva_video_eq_s eq{};
        eq.cap = VEQ_CAP_BRIGHTNESS;
        eq.brightness = 400;
        const Row rows[] = {
            {"playback_on", [] { return nv_playback_on(); }, EINVAL, "[nvidia_vid] no playback configured\n"},
            {"frame_sel 0", [] { return nv_frame_sel(0); }, EINVAL, "[nvidia_vid] no playback configured\n"},
            {"frame_sel 2", [] { return nv_frame_sel(2); }, EINVAL, "[nvidia_vid] no playback configured\n"},
            {"set_gkeys", [&key] { return nv_set_gkeys(&key); }, 0, "[nvidia_vid] set colorkey 0x120000\n"},
            {"set_eq", [&eq] { return nv_set_eq(&eq); }, 0, ""},
        };
        for (const Row &row : rows) {
            int result = -1;
            EXPECT_EQ(captured_stdout([&] { result = row.call(); }), row.out) << preset << " " << row.what;
            EXPECT_EQ(result, row.result) << preset << " " << row.what;
            EXPECT_TRUE(m.trace().empty()) << preset << " " << row.what;
        }
    }
}

// Pixel-format code 0 reads as depth 4 with no bytes per line: the start
// address is not followed and the key word is 0.
TEST(NvOverlayStart, PixelFormatCodeZeroIgnoresPanning)
{
    // The configuration refuses a text mode; one that follows it is seen
    // by the start, which reads the mode again.
    DriverFixture m(nvidia_drv, "sim:nvidia", {"--mode", "1024x768x16"});
    m.open();
    m.card<sorva::sim::NvidiaCard>().set_start_address(41216);
    configure(playback_request(YUY2, 320, 240, 300, 200, 640, 480));
    m.card<sorva::sim::NvidiaCard>().set_crtc(0x28, 0x00);
    nv_playback_on();
    Nv10Start s = geforce_start();
    s.point_out = 0x00C8012C;
    s.key = 0;
    EXPECT_EQ(m.register_trace(), s.lines());
}

TEST(NvOverlayStart, EqualizerSetWithoutCapsKeepsTheStoredSettings)
{
    auto m = nvidia_configured("sim:nvidia", standard_request());
    sorva_video_eq_s settings{};
    settings.cap = VEQ_CAP_BRIGHTNESS;
    settings.brightness = 1000;
    nv_set_eq(&settings);
    settings.cap = VEQ_CAP_NONE;
    settings.brightness = -1000;
    settings.contrast = 1000;
    nv_set_eq(&settings);
    nv_playback_on();
    Nv10Start s = geforce_start();
    s.lum = 0x02001000;
    EXPECT_EQ(m->register_trace(), s.lines());
    sorva_video_eq_s got{};
    nv_get_eq(&got);
    EXPECT_EQ(got.cap, 0xF);
    EXPECT_EQ(got.brightness, 1000);
    EXPECT_EQ(got.contrast, 0);
}
