// SPDX-License-Identifier: LGPL-2.1-or-later
// radeon_config_playback on the virtual cards: how many frames it places
// and where, the requests it refuses, and what a refused request leaves.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sorva/fourcc.h>

#include "overlay_drivers/radeon/radeon_drv.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "sim/cards/radeon/radeon_presets.h"
#include "sim/presets/standard_pc.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/radeon/radeon_test_support.h"

using namespace drivertest;
using radeontest::Device;

namespace {

using Lines = std::vector<std::string>;

// A window of 512x384 at (64, 32).
sorva_playback_s request(uint32_t fourcc, uint32_t w, uint32_t h, uint32_t frames)
{
    return playback_request(fourcc, w, h, 64, 32, 512, 384, frames);
}

int configure(Device &dev, sorva_playback_s &p)
{
    int result = -1;
    captured_stdout([&] { result = radeon_config_playback(&dev, &p); });
    return result;
}

// The writes among the card accesses: the reads of the desktop mode are the
// only accesses a refused request may make.
Lines writes(const DriverFixture &fx)
{
    Lines kept;
    for (const std::string &line : fx.trace())
        if (line.rfind("W", 0) == 0 || line.rfind("! ", 0) == 0)
            kept.push_back(line);
    return kept;
}

struct Layout {
    const char *what;
    std::vector<std::string> machine; // overrides of sim:radeon
    uint32_t fourcc, w, h, frames;
    uint32_t frame_size, placed;
    int32_t overlay_off;
    // The size the driver works with in place of the card's.  A 4 MiB card
    // cannot say so: its size lies below the bits the sizing reads.
    uint32_t ram_size = 0;
};

TEST(RadeonConfigPlayback, PlacesTheFramesAtTheTopOfVideoMemory)
{
    const Layout layouts[] = {
        {"the test program's request", {}, SORVA_FOURCC_YUY2, 640, 352, 1, 0x6E000, 1, 0x1F90000},
        {"four YV12 frames above a 1024x768x32 desktop", {"--mode", "1024x768x32"}, SORVA_FOURCC_YV12, 720,
         576, 4, 0x9C000, 4, 0x1D90000},
        {"4 MiB: two frames over the desktop", {"--mode", "1024x768x32"}, SORVA_FOURCC_YUY2, 640, 480, 2,
         0x96000, 2, 0x2D0000, 0x400000},
        {"4 MiB: six of eight frames over the desktop", {"--mode", "1024x768x32"}, SORVA_FOURCC_YUY2, 640, 480,
         8, 0x96000, 6, 0x70000, 0x400000},
        {"100 frames asked for on 64 MiB", {"--vram", "64"}, SORVA_FOURCC_YUY2, 320, 240, 100, 0x26000, 64,
         0x3680000},
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.what);
        DriverFixture fx(radeon_drv, "sim:radeon", l.machine);
        Device dev(fx);
        dev.open();
        if (l.ram_size != 0)
            dev.radeon_ram_size = l.ram_size;
        sorva_playback_s p = request(l.fourcc, l.w, l.h, l.frames);
        ASSERT_EQ(configure(dev, p), 0);
        EXPECT_EQ(p.frame_size, l.frame_size);
        EXPECT_EQ(p.num_frames, l.placed);
        EXPECT_EQ(dev.besr.vid_nbufs, l.placed);
        EXPECT_EQ(dev.radeon_overlay_off, l.overlay_off);
        EXPECT_EQ(dev.besr.double_buff, l.frames == 1 ? 0 : 1);
        EXPECT_EQ(p.dga_addr, dev.radeon_mem_base + l.overlay_off);
        // The frames lie back to back and the last one ends in video memory.
        EXPECT_EQ(p.offsets[l.placed - 1], (l.placed - 1) * l.frame_size);
        EXPECT_LE(uint64_t(l.overlay_off) + uint64_t(l.placed) * l.frame_size, dev.radeon_ram_size);
        EXPECT_EQ(fx.marks(), Lines{});
    }
}

TEST(RadeonConfigPlayback, RefusesWhatNoFrameBufferHoldsWithEinval)
{
    struct Refused {
        const char *what;
        const char *vram;  // MiB
        uint32_t fourcc, w, h, frames;
        uint32_t frame_size; // as the request shows it afterwards
    };
    const Refused refused[] = {
        {"no frame", "32", SORVA_FOURCC_YUY2, 640, 352, 0, 0x6E000},
        {"a frame as large as video memory", "16", SORVA_FOURCC_RGB32, 2048, 2048, 1, 0x1000000},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.what);
        DriverFixture fx(radeon_drv, "sim:radeon", {"--vram", r.vram});
        Device dev(fx);
        dev.open();
        sorva_playback_s p = request(r.fourcc, r.w, r.h, r.frames);
        EXPECT_EQ(configure(dev, p), EINVAL);
        EXPECT_EQ(p.frame_size, r.frame_size);
        EXPECT_EQ(p.num_frames, r.frames);
        EXPECT_EQ(p.dga_addr, nullptr);
        EXPECT_EQ(writes(fx), Lines{});
    }
}

// An unknown format is refused with ENOSYS.  A size of 0 would divide by
// zero in the scale ratios, a source wider or taller than the advertised
// 2048 wraps the 11-bit pixel fields, a window of 65536 the 16-bit corner
// halves: refused with EINVAL.  Either before the request, the driver's
// state (the whole record) or the card is touched.
TEST(RadeonConfigPlayback, RefusedFormatsAndSizesTouchNothing)
{
    struct Refused {
        const char *what;
        uint32_t fourcc, w, h, frames;
        uint32_t dest_w, dest_h; // of the window, 0 for the request's own
        int result;
        uint32_t src_x = 0, src_y = 0; // the first shown pixel and line
    };
    const Refused cases[] = {
        {"unknown format", SORVA_FOURCC('N', 'V', '1', '2'), 640, 480, 100, 0, 0, ENOSYS},
        {"source width 0", SORVA_FOURCC_YUY2, 0, 480, 100, 0, 0, EINVAL},
        {"source height 0", SORVA_FOURCC_YUY2, 640, 0, 100, 0, 0, EINVAL},
        {"window width 0", SORVA_FOURCC_YUY2, 640, 480, 100, 0, 384, EINVAL},
        {"window height 0", SORVA_FOURCC_YUY2, 640, 480, 100, 512, 0, EINVAL},
        {"source 2049 wide", SORVA_FOURCC_Y800, 2049, 16, 1, 0, 0, EINVAL},
        {"source 2049 tall", SORVA_FOURCC_Y800, 16, 2049, 1, 0, 0, EINVAL},
        {"window 65536 wide", SORVA_FOURCC_Y800, 64, 64, 1, 0x10000, 384, EINVAL},
        {"window 65536 tall", SORVA_FOURCC_Y800, 64, 64, 1, 512, 0x10000, EINVAL},
        // A first shown line or pixel outside the source.
        {"source offset past its height", SORVA_FOURCC_YVU9, 1428, 12, 1, 0, 0, EINVAL, 40, 48},
        {"source offset at its height", SORVA_FOURCC_YV12, 64, 12, 1, 0, 0, EINVAL, 0, 12},
        {"source offset at its width", SORVA_FOURCC_YUY2, 64, 12, 1, 0, 0, EINVAL, 64, 0},
    };
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    sorva_playback_s working = request(SORVA_FOURCC_YV12, 720, 576, 2);
    ASSERT_EQ(configure(dev, working), 0);
    const radeon_vid::radeon_device state = dev;
    fx.clear_trace();

    for (const Refused &c : cases) {
        SCOPED_TRACE(c.what);
        sorva_playback_s p = request(c.fourcc, c.w, c.h, c.frames);
        p.src.x = c.src_x;
        p.src.y = c.src_y;
        if (c.dest_w != 0 || c.dest_h != 0) {
            p.dest.w = c.dest_w;
            p.dest.h = c.dest_h;
        }
        const sorva_playback_s before = p;
        EXPECT_EQ(configure(dev, p), c.result);
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
        EXPECT_EQ(std::memcmp(static_cast<const radeon_vid::radeon_device *>(&dev), &state, sizeof state), 0);
        EXPECT_EQ(fx.trace(), Lines{});
    }
}

// A display controller that describes no graphics desktop (a text mode:
// pixel format 0, and QEMU's card reads 8x1; or a mode below one character
// cell) is refused with ENODEV and a line naming what was read, before any
// frame is placed or register written.
TEST(RadeonConfigPlayback, RefusesADesktopItCannotKeyInto)
{
    struct Crtc {
        const char *what;
        uint32_t gen_cntl, h_total_disp, v_total_disp;
        const char *line;
    };
    const Crtc cases[] = {
        {"text mode as QEMU's card shows it", 0, 0, 0,
         "[radeon] no graphics desktop to show the overlay on: the CRTC describes 8x1 with pixel format 0 "
         "(not a graphics format)\n"},
        {"80x25 text", 0, 0x004F0063, 0x018F01BF,
         "[radeon] no graphics desktop to show the overlay on: the CRTC describes 640x400 with pixel format "
         "0 (not a graphics format)\n"},
        {"a 32 bpp mode 4 lines high", 0x600, 0x009F00C3, 0x00030004,
         "[radeon] no graphics desktop to show the overlay on: the CRTC describes 1280x4 with pixel format "
         "6\n"},
    };
    for (const Crtc &c : cases) {
        SCOPED_TRACE(c.what);
        sorva::sim::MachineDescription pc = sorva::sim::standard_pc();
        pc.cards = {sorva::sim::radeon_card_description(0x5144, 32, {1280, 1024, 32})};
        pc.cards[0].registers[0x0050] = c.gen_cntl;
        pc.cards[0].registers[0x0200] = c.h_total_disp;
        pc.cards[0].registers[0x0208] = c.v_total_disp;
        DriverFixture fx(radeon_drv, pc);
        Device dev(fx);
        dev.open();
        const radeon_vid::radeon_device state = dev;
        fx.clear_trace();
        sorva_playback_s p = request(SORVA_FOURCC_YUY2, 640, 352, 1);
        int result = -1;
        EXPECT_EQ(captured_stdout([&] { result = radeon_config_playback(&dev, &p); }), c.line);
        EXPECT_EQ(result, ENODEV);
        EXPECT_EQ(p.dga_addr, nullptr);
        EXPECT_EQ(std::memcmp(static_cast<const radeon_vid::radeon_device *>(&dev), &state, sizeof state), 0);
        EXPECT_EQ(writes(fx), Lines{});
    }
}

// A request refused for want of room leaves the configuration in force as
// it was: two buffers flipped with the vertical-sync wait.
TEST(RadeonConfigPlayback, ARefusedRequestKeepsTheConfigurationInForce)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    dev.open();
    sorva_playback_s working = request(SORVA_FOURCC_YV12, 720, 576, 2);
    ASSERT_EQ(configure(dev, working), 0);
    captured_stdout([&] { ASSERT_EQ(radeon_playback_on(&dev), 0); });
    const radeon_vid::radeon_device state = dev;
    fx.clear_trace();

    sorva_playback_s too_large = request(SORVA_FOURCC_YUY2, 4096, 4096, 1);
    EXPECT_EQ(configure(dev, too_large), EINVAL);
    EXPECT_EQ(std::memcmp(static_cast<const radeon_vid::radeon_device *>(&dev), &state, sizeof state), 0);
    EXPECT_EQ(writes(fx), Lines{});

    fx.clear_trace();
    EXPECT_EQ(radeon_frame_select(&dev, 1), 0);
    const Lines trace = fx.register_trace();
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(Lines(trace.end() - 4, trace.end()),
              (Lines{w32(0x0044, 4), r32(0x0044, 0), r32(0x0044, 0), r32(0x0044, 4)}));
}

} // namespace
