// SPDX-License-Identifier: LGPL-2.1-or-later
// Frame layout of nv_config_playback, its messages, and the requests it
// refuses without changing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sorva/fourcc.h>

#include "overlay_drivers/nvidia/nv_operations.h"
#include "overlay_drivers/nvidia/nvidia_drv.h"
#include "sim/cards/nvidia/nvidia_card.h"
#include "tests/drivers/driver_fixture.h"

using namespace nvidia_vid;
using namespace drivertest;

namespace {

// These tests check what nv_config_playback does to the request passed to it and to the
// configuration the driver holds, on simulated cards. Each test opens a DriverFixture, fills a
// request, and lets configure run the call while its printed output is captured. Accepted requests
// are checked for the layout written back into them, and refused ones are compared byte for byte
// with a copy taken before the call. The configured window appears in the register trace only once
// nv_playback_on has run, so several tests configure a good window, have a second request refused,
// then start playback to see which window is programmed.
constexpr uint32_t YUY2 = SORVA_FOURCC_YUY2;
constexpr uint32_t UYVY = SORVA_FOURCC_UYVY;

// A request of playback_request whose other fields hold a pattern, so that
// what the driver leaves alone stays visible.
sorva_playback_s request(uint32_t fourcc, uint32_t w, uint32_t h, uint32_t dw, uint32_t dh)
{
    // The 10 and 20 are the window position, which the driver prints as "1440x576-10x20".
    sorva_playback_s p = playback_request(fourcc, w, h, 10, 20, dw, dh, 64);
    const uint32_t pattern = 0x5A5A5A5A;
    p.capability = pattern;
    p.blend_factor = pattern;
    p.src.pitch = {pattern, pattern, pattern};
    p.dest.pitch = {pattern, pattern, pattern};
    // The flags take a real flag value instead of the pattern; the check against the copy still
    // shows that they come back unchanged.
    p.flags = INTERLEAVING_VU;
    p.frame_size = pattern;
    std::fill(std::begin(p.offsets), std::end(p.offsets), pattern);
    p.offset = {pattern, pattern, pattern};
    // This field is a pointer, so it is filled byte by byte. That sets its full width, whatever
    // the pointer size, and a refused call that cleared it would show up in the comparison.
    std::memset(&p.dga_addr, 0x5A, sizeof p.dga_addr);
    return p;
}

// The return value of one nv_config_playback call together with the text it printed, so that a
// test can check the error code and the message of the same call.
struct Configured {
    int result;
    std::string out;
};

// The request is taken by reference because the driver writes the layout back into it; a caller
// that wants to compare must copy it first. The lambda stores the result in c while stdout is
// being captured, so one call yields both.
Configured configure(sorva_playback_s &p)
{
    Configured c{};
    c.out = captured_stdout([&] { c.result = nv_config_playback(&p); });
    return c;
}

// Finds the first write to register 0x008928 and parses its value as hex. The prefix "W32 008928 "
// is 11 characters long, hence substr(11). It returns 0 when there was no such write, which no
// accepted source gives, since zero widths and heights are refused.
uint32_t source_size_written(DriverFixture &m)
{
    for (const std::string &line : m.register_trace())
        if (line.rfind("W32 008928 ", 0) == 0)
            return static_cast<uint32_t>(std::stoul(line.substr(11), nullptr, 16));
    return 0;
}

} // namespace

TEST(NvConfigPlayback, LaysOutFramesInTheOverlayArea)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    m.open();
    sorva_playback_s p = request(YUY2, 720, 576, 1440, 576);
    // The copy must be taken before the call, because the driver fills in the layout in place.
    const sorva_playback_s before = p;
    Configured c = configure(p);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.out, "called nv_config_playback\n"
                     "[nvidia_vid] setting up a 1440x576-10x20 video window (src 720x576), format 0x32595559\n");
    // 720 pixels at 2 bytes are 1440 bytes, rounded up to 1472 (23 units of 64); 1472 times 576
    // lines gives 847872.
    EXPECT_EQ(p.frame_size, 847872u); // pitch 1472
    EXPECT_EQ(p.num_frames, 3u);      // of the 19 that fit
    EXPECT_EQ(p.offsets[0], 0u);
    EXPECT_EQ(p.offsets[1], 847872u);
    EXPECT_EQ(p.offsets[2], 1695744u);
    // With three frames only entries 0 to 2 are written, so entry 3 still holds the pattern.
    EXPECT_EQ(p.offsets[3], before.offsets[3]);
    EXPECT_EQ(p.dest.pitch.y, 64u);
    EXPECT_EQ(p.dest.pitch.u, 0u);
    EXPECT_EQ(p.dest.pitch.v, 0u);
    EXPECT_EQ(p.offset.y, 0u);
    EXPECT_EQ(p.offset.u, 0u);
    EXPECT_EQ(p.offset.v, 0u);
    EXPECT_EQ(p.dga_addr, m.card<sorva::sim::NvidiaCard>().video_memory().data + 0x1060000);
    // Left alone:
    EXPECT_EQ(p.capability, before.capability);
    EXPECT_EQ(p.blend_factor, before.blend_factor);
    EXPECT_EQ(p.src.x, before.src.x);
    EXPECT_EQ(p.src.y, before.src.y);
    EXPECT_EQ(std::memcmp(&p.src.pitch, &before.src.pitch, sizeof p.src.pitch), 0);
    EXPECT_EQ(p.flags, before.flags);
    // Configuring alone leaves the trace empty; the register writes other tests look for come
    // after nv_playback_on.
    EXPECT_TRUE(m.trace().empty());
}

TEST(NvConfigPlayback, PitchIsTwiceTheWidthInWholeUnitsOf64Bytes)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    m.open();
    // The widths sit around the rounding steps: 32 pixels fill 64 bytes exactly, 33 need 66 and so
    // take 128, and 2046 need 4092 and take 4096.
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 64}, {32, 64}, {33, 128}, {100, 256}, {2046, 4096}};
    for (const auto &[width, pitch] : cases) {
        // With a height of one line the frame size equals the pitch, so the pitch can be read from
        // frame_size.
        sorva_playback_s p = request(UYVY, width, 1, 64, 64);
        ASSERT_EQ(configure(p).result, 0);
        EXPECT_EQ(p.frame_size, pitch) << width;
    }
}

// Not one frame fits: refused, so that no client paints frame 0 past video
// memory; the earlier configuration stays.
TEST(NvConfigPlayback, AFrameLargerThanTheAreaIsRefused)
{
    struct Case {
        const char *preset;
        std::vector<std::string> overrides;
        uint32_t w, h, frame, area;
    };
    // The last case needs 2048 * 513 = 1050624 bytes against an area of 1048576, which is too
    // large by exactly one line of 2048.
    const Case cases[] = {
        {"sim:tnt", {"--vram", "8"}, 2046, 2046, 4096 * 2046, 0x7D0000},
        {"sim:riva128", {}, 2046, 300, 4096 * 300, 0x100000},
        {"sim:riva128", {}, 1024, 513, 2048 * 513, 0x100000}, // one line more than fits
    };
    for (const Case &c : cases) {
        // A new fixture for each case keeps the configuration of one case from reaching the next.
        DriverFixture m(nvidia_drv, c.preset, c.overrides);
        m.open();
        sorva_playback_s first = request(UYVY, 320, 240, 640, 480);
        ASSERT_EQ(configure(first).result, 0);
        sorva_playback_s p = request(YUY2, c.w, c.h, 640, 480);
        const sorva_playback_s before = p;
        Configured r = configure(p);
        EXPECT_EQ(r.result, EINVAL) << c.preset << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.out, "called nv_config_playback\n[nvidia_vid] a frame of " +
                             std::to_string(c.frame) + " bytes does not fit the overlay area of " +
                             std::to_string(c.area) + " bytes\n");
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
        EXPECT_TRUE(m.trace().empty());
    }
    // The largest frame that fits is taken.
    DriverFixture m(nvidia_drv, "sim:riva128");
    m.open();
    // 2048 * 512 is 1048576 bytes, exactly the whole area, so the limit itself is allowed and
    // leaves room for a single frame.
    sorva_playback_s p = request(YUY2, 1024, 512, 640, 480);
    ASSERT_EQ(configure(p).result, 0);
    EXPECT_EQ(p.num_frames, 1u);
}

TEST(NvConfigPlayback, UnsupportedFormatChangesNothing)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    m.open();
    sorva_playback_s first = request(YUY2, 320, 240, 640, 480);
    ASSERT_EQ(configure(first).result, 0);
    // A format refusal prints nothing beyond the call line, unlike the size refusals, which
    // explain themselves.
    for (uint32_t fourcc : {0x32315659u /* YV12 */, 0x10524742u /* BGR16 */, 0u}) {
        sorva_playback_s p = request(fourcc, 720, 576, 720, 576);
        const sorva_playback_s before = p;
        Configured c = configure(p);
        EXPECT_EQ(c.result, ENOSYS);
        EXPECT_EQ(c.out, "called nv_config_playback\n");
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    }
    // The earlier window is still the one shown.
    nv_playback_on();
    // The height is in the upper half and the width in the lower: 0xF0 is 240 and 0x140 is 320,
    // the first request and not the refused 720x576.
    EXPECT_EQ(source_size_written(m), 0x00F00140u);
}

// A screen in a VGA text mode (pixel format 0, read as depth 4) gives the
// overlay no graphics desktop to be keyed into: ENODEV, with the mode read,
// and the request untouched.
TEST(NvConfigPlayback, ATextModeScreenIsRefused)
{
    for (const char *preset : {"sim:riva128", "sim:nvidia"}) {
        // The assertions below do not name the card, so the scope adds the preset to any failure.
        SCOPED_TRACE(preset);
        DriverFixture m(nvidia_drv, preset, {"--fault", "text-mode"});
        m.open();
        sorva_playback_s p = request(YUY2, 320, 240, 640, 480);
        const sorva_playback_s before = p;
        Configured c = configure(p);
        EXPECT_EQ(c.result, ENODEV);
        EXPECT_EQ(c.out, "called nv_config_playback\n"
                         "[nvidia_vid] no graphics screen to show the overlay on: the CRTC describes 640x400 at "
                         "depth 4 (a text mode)\n");
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
        // No configuration was accepted in this test, so starting playback must fail as well.
        EXPECT_EQ(nv_playback_on(), EINVAL);
    }
}

TEST(NvConfigPlayback, SizesTheScalerCannotDivideByAreRefused)
{
    struct Case {
        const char *preset;
        uint32_t w, h, dw, dh;
    };
    // 2047 is the first size past the limit. One-pixel windows are refused here on sim:tnt and
    // sim:riva128 only; sim:nvidia takes them, as the next test shows.
    const Case cases[] = {
        {"sim:nvidia", 0, 240, 640, 480},  {"sim:nvidia", 320, 0, 640, 480}, {"sim:nvidia", 320, 240, 0, 480},
        {"sim:nvidia", 320, 240, 640, 0},  {"sim:tnt", 320, 240, 1, 480},    {"sim:tnt", 320, 240, 640, 1},
        {"sim:riva128", 320, 240, 1, 1},   {"sim:tnt", 0, 0, 0, 0},
        {"sim:nvidia", 0x80000000, 1, 64, 64}, // the frame size would not fit 32 bits
        // Beyond the advertised 2046: the NV10 step would wrap to 0 at 4096,
        // the pitch would spill into the format word at 65536.
        {"sim:nvidia", 2047, 240, 640, 480}, {"sim:nvidia", 320, 2047, 640, 480},
        {"sim:nvidia", 4096, 16, 640, 480},  {"sim:nvidia", 65536, 1, 64, 64},
        // Window sizes past the size fields (a size with the top bit of its
        // half set reads as negative).
        {"sim:nvidia", 320, 240, 65535, 65535}, {"sim:nvidia", 320, 240, 32768, 480},
        {"sim:tnt", 320, 240, 640, 32768},
        // NV04 ratios past their 16-bit halves: a 2x2 window would spill
        // the x scale into y.
        {"sim:tnt", 640, 480, 2, 2}, {"sim:riva128", 2046, 16, 64, 16},
    };
    for (const Case &c : cases) {
        DriverFixture m(nvidia_drv, c.preset);
        m.open();
        sorva_playback_s first = request(UYVY, 320, 240, 640, 480);
        ASSERT_EQ(configure(first).result, 0);

        sorva_playback_s p = request(YUY2, c.w, c.h, c.dw, c.dh);
        const sorva_playback_s before = p;
        Configured r = configure(p);
        EXPECT_EQ(r.result, EINVAL) << c.preset << " " << c.w << "x" << c.h << " " << c.dw << "x" << c.dh;
        EXPECT_EQ(r.out, "called nv_config_playback\n[nvidia_vid] cannot show a " + std::to_string(c.w) + "x" +
                             std::to_string(c.h) + " source in a " + std::to_string(c.dw) + "x" +
                             std::to_string(c.dh) + " window\n");
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
        // The driver still holds the first window: its start is programmed.
        nv_playback_on();
        bool started = false;
        // The loop does not stop at the first match, because each traced line must also be checked
        // for a leading '!'.
        for (const std::string &line : m.register_trace()) {
            EXPECT_NE(line[0], '!') << line;
            // The cards differ in what identifies the window: either the 320x240 source size at
            // 0x008928 or the 640x480 window size at 0x680234 (0x1E0 is 480, 0x280 is 640). One
            // match is enough.
            started |= line == w32(0x008928, 0x00F00140) || line == w32(0x680234, 0x01E00280);
        }
        EXPECT_TRUE(started) << c.preset;
    }
}

TEST(NvConfigPlayback, OnePixelWindowsAreFineOnTheNv10Class)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    m.open();
    sorva_playback_s p = request(YUY2, 320, 240, 1, 1);
    EXPECT_EQ(configure(p).result, 0);
    nv_playback_on();
    const std::vector<std::string> lines = m.register_trace();
    // The horizontal step is source width over window width with 20 fraction bits, so 320 pixels
    // into one give 320 << 20, which still fits in 32 bits.
    EXPECT_NE(std::find(lines.begin(), lines.end(), w32(0x008938, 320u << 20)), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), w32(0x008950, 0x00010001)), lines.end());
}

TEST(NvConfigPlayback, WindowPositionIsPrintedSigned)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    m.open();
    sorva_playback_s p = request(UYVY, 200, 150, 400, 300);
    // The fields are unsigned, so -100 is stored as 4294967196. The message must turn it back into
    // -100, which after the separating dash reads "400x300--100x-50".
    p.dest.x = static_cast<uint32_t>(-100);
    p.dest.y = static_cast<uint32_t>(-50);
    EXPECT_EQ(configure(p).out,
              "called nv_config_playback\n"
              "[nvidia_vid] setting up a 400x300--100x-50 video window (src 200x150), format 0x59565955\n");
}

// A source offset outside the source, or one entering a line inside a pixel
// pair, is refused; the earlier configuration stays.  Even offsets inside
// the source are taken.
TEST(NvConfigPlayback, SourceOffsetsOutsideTheSourceOrInsideAPairAreRefused)
{
    struct Case {
        const char *preset;
        uint32_t x, y;
        const char *message; // nullptr: taken
    };
    // 320 and 240 are the first positions outside the source. 0xFFFFFFFE is even, so it is refused
    // for its range and not for splitting a pair. 318,239 is the last even column on the last
    // line, the furthest offset that is taken.
    const Case cases[] = {
        {"sim:nvidia", 320, 0, "[nvidia_vid] source offset 320,0 lies outside the 320x240 source\n"},
        {"sim:tnt", 0, 240, "[nvidia_vid] source offset 0,240 lies outside the 320x240 source\n"},
        {"sim:nvidia", 0xFFFFFFFE, 0, "[nvidia_vid] source offset 4294967294,0 lies outside the 320x240 source\n"},
        {"sim:nvidia", 1, 1,
         "[nvidia_vid] source offset x 1 splits a pixel pair: the overlay enters a line at a whole pair\n"},
        {"sim:tnt", 317, 0,
         "[nvidia_vid] source offset x 317 splits a pixel pair: the overlay enters a line at a whole pair\n"},
        {"sim:nvidia", 318, 239, nullptr},
        {"sim:tnt", 2, 1, nullptr},
    };
    for (const Case &c : cases) {
        DriverFixture m(nvidia_drv, c.preset);
        m.open();
        // The first window is 400x300, unlike the 640x480 asked for next, so the size programmed
        // later tells which request the driver kept.
        sorva_playback_s first = request(UYVY, 200, 150, 400, 300);
        ASSERT_EQ(configure(first).result, 0);

        sorva_playback_s p = request(YUY2, 320, 240, 640, 480);
        p.src.x = c.x;
        p.src.y = c.y;
        const sorva_playback_s before = p;
        Configured r = configure(p);
        if (!c.message) {
            EXPECT_EQ(r.result, 0) << c.preset << " " << c.x << "," << c.y;
            continue;
        }
        EXPECT_EQ(r.result, EINVAL) << c.preset << " " << c.x << "," << c.y;
        EXPECT_EQ(r.out, std::string("called nv_config_playback\n") + c.message);
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
        nv_playback_on();
        const std::vector<std::string> lines = m.register_trace();
        // 0x012C0190 is 300 in the upper half and 400 in the lower, the first window; its register
        // depends on the card, so both are searched.
        const bool first_window = std::find(lines.begin(), lines.end(), w32(0x008950, 0x012C0190)) != lines.end() ||
                                  std::find(lines.begin(), lines.end(), w32(0x680234, 0x012C0190)) != lines.end();
        EXPECT_TRUE(first_window) << c.preset;
    }
}
