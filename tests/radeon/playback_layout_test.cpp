// SPDX-License-Identifier: LGPL-2.1-or-later
// Frame sizes, frame placement and the overlay control word: the pure
// arithmetic of the Radeon playback, without a machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <sorva/fourcc.h>

#include "overlay_drivers/radeon/radeon_plan.h"
#include "overlay_drivers/radeon/radeon_playback.h"

using namespace radeon_vid;

namespace {

struct FrameSizeCase {
    const char *what;
    uint32_t fourcc;
    uint32_t w, h;
    sorva_yuv_s pitch; // the alignment the client asks for
    uint32_t frame_size;
    uint32_t x = 0, y = 0; // the source part's offset
};

const FrameSizeCase frame_size_cases[] = {
    // 736-byte lines (32-byte alignment), 576 + 288 lines
    {"YV12 720x576", SORVA_FOURCC_YV12, 720, 576, {0, 0, 0}, 0x9C000},
    {"YV12 720x576, 64-byte lines asked for", SORVA_FOURCC_YV12, 720, 576, {64, 32, 32}, 0xA2000},
    {"I420 640x481, odd height", SORVA_FOURCC_I420, 640, 481, {0, 0, 0}, 0x71000},
    {"IYUV 640x480", SORVA_FOURCC_IYUV, 640, 480, {0, 0, 0}, 0x71000},
    // 64-byte lines, 480 + 60 lines
    {"YVU9 640x480", SORVA_FOURCC_YVU9, 640, 480, {0, 0, 0}, 0x55000},
    {"IF09 100x100", SORVA_FOURCC_IF09, 100, 100, {0, 0, 0}, 0x4000},
    // 704-byte lines: the chroma planes of 481 lines have 121 lines each
    // (of 176 bytes), the second starting 481 * 704 / 16 bytes after the
    // first, so a client paints 381084 bytes: more than 481 + 60 lines
    {"YVU9 641x481, a last chroma line of its own", SORVA_FOURCC_YVU9, 641, 481, {0, 0, 0}, 0x5E000},
    {"Y800 100x100, luma only", SORVA_FOURCC_Y800, 100, 100, {0, 0, 0}, 0x3000},
    {"YUY2 640x352, the test program's", SORVA_FOURCC_YUY2, 640, 352, {0, 0, 0}, 0x6E000},
    {"YUY2 640x480", SORVA_FOURCC_YUY2, 640, 480, {0, 0, 0}, 0x96000},
    {"UYVY 100x41, 128-byte lines asked for", SORVA_FOURCC_UYVY, 100, 41, {128, 0, 0}, 0x3000},
    {"BGR15 101x1", SORVA_FOURCC_BGR15, 101, 1, {0, 0, 0}, 0x1000},
    {"RGB16 1024x4", SORVA_FOURCC_RGB16, 1024, 4, {0, 0, 0}, 0x2000},
    {"RGB32 100x10", SORVA_FOURCC_RGB32, 100, 10, {0, 0, 0}, 0x1000},
    {"BGR32 1024x1024", SORVA_FOURCC_BGR32, 1024, 1024, {0, 0, 0}, 0x400000},
    {"YUY2 4096x4096, as large as 32 MiB", SORVA_FOURCC_YUY2, 4096, 4096, {0, 0, 0}, 0x2000000},
    // 2^34 bytes: more than 32 bits count, held at the largest page multiple
    {"RGB32 65536x65536", SORVA_FOURCC_RGB32, 65536, 65536, {0, 0, 0}, 0xFFFFF000},
    // What the overlay reads past the picture's bytes belongs to the frame:
    // a packed picture read from 32 bytes into its first line,
    {"YUY2 1024x512 from x 16", SORVA_FOURCC_YUY2, 1024, 512, {0, 0, 0}, 0x101000, 16, 0},
    // the second chroma plane of an odd height, 5 lines from 3520 bytes on,
    {"YV12 256x11, 256-byte lines", SORVA_FOURCC_YV12, 256, 11, {256, 128, 128}, 0x2000},
    // the one chroma line of a picture shorter than one (the line counts
    // once wrapped to their fields' 2048: 0x9000, and 100 KiB for YVU9),
    {"YV12 16x1", SORVA_FOURCC_YV12, 16, 1, {0, 0, 0}, 0x1000},
    {"YVU9 137x1", SORVA_FOURCC_YVU9, 137, 1, {0, 0, 0}, 0x1000},
    {"IF09 137x3", SORVA_FOURCC_IF09, 137, 3, {0, 0, 0}, 0x1000},
    // but an offset within the picture's last page changes nothing,
    {"YV12 720x576 from (16, 8)", SORVA_FOURCC_YV12, 720, 576, {0, 0, 0}, 0x9C000, 16, 8},
    // and one beyond what 32 bits count is held like a large picture.
    {"YUY2 64x64 from x 0xFFFFFF00", SORVA_FOURCC_YUY2, 64, 64, {0, 0, 0}, 0xFFFFF000, 0xFFFFFF00, 0},
};

TEST(RadeonFrameSize, PerFormatClassAlignedLinesAndWholePages)
{
    for (const FrameSizeCase &c : frame_size_cases) {
        sorva_playback_s info;
        std::memset(&info, 0, sizeof info);
        info.fourcc = c.fourcc;
        info.src.x = c.x;
        info.src.y = c.y;
        info.src.w = c.w;
        info.src.h = c.h;
        info.src.pitch = c.pitch;
        radeon_compute_framesize(&info);
        EXPECT_EQ(info.frame_size, c.frame_size) << c.what;
    }
}

TEST(RadeonFrameSize, CountsInSixtyFourBits)
{
    sorva_rect_s src{};
    src.w = 65536;
    src.h = 65536;
    EXPECT_EQ(radeon_frame_bytes(SORVA_FOURCC_RGB32, &src, 16), uint64_t{1} << 34);
    src.w = 0xFFFFFFFFu;
    src.h = 2;
    EXPECT_EQ(radeon_frame_bytes(SORVA_FOURCC_YV12, &src, 32), uint64_t{0x100000000} * 3);
}

struct PlacementCase {
    const char *what;
    uint32_t ram_size;
    uint64_t desktop_bytes;
    uint32_t num_frames;
    uint32_t frame_size;
    uint32_t placed;
    int32_t overlay_off;
};

constexpr uint32_t MiB = 0x100000;

const PlacementCase placement_cases[] = {
    {"four YV12 frames above a 1024x768x32 desktop, ending at the top", 32 * MiB, 0x300000, 4, 0x9C000,
     4, 0x1D90000},
    {"the test program's frame on 32 MiB with a 1280x1024x32 desktop", 32 * MiB, 0x500000, 1, 0x6E000, 1,
     0x1F90000},
    {"4 MiB: one of two fits above the desktop, two fit over it", 4 * MiB, 0x300000, 2, 0x96000, 2,
     0x2D0000},
    {"4 MiB: six of eight fit over the desktop", 4 * MiB, 0x300000, 8, 0x96000, 6, 0x70000},
    {"more than three fit above the desktop: the desktop is kept", 16 * MiB, 0x400000, 8, 0x200000, 6,
     0x400000},
    {"the desktop's end is a place for the frames, one byte more is not", 16 * MiB, 0x400001, 8, 0x200000,
     5, 0x600000},
    {"three above the desktop: seven over it, offset 0 is not a place", 16 * MiB, 0x800001, 8, 0x200000, 7,
     0x200000},
    {"no frame asked for", 32 * MiB, 0x300000, 0, 0x6E000, 0, 0},
    {"a frame as large as video memory", 32 * MiB, 0x500000, 1, 0x2000000, 0, 0},
    {"no video memory", 0, 0x300000, 2, 0x1000, 0, 0},
    {"64 frames of 64 MiB, whose 32-bit product wraps to 0", 32 * MiB, 0x300000, 64, 0x4000000, 0, 0},
    {"a desktop larger than 32 bits count", 32 * MiB, uint64_t{0x100000000}, 8, 0x100000, 8, 0x1800000},
};

TEST(RadeonFramePlacement, AboveTheDesktopOrOverItWhenFewFit)
{
    for (const PlacementCase &c : placement_cases) {
        radeon_frame_placement_s place =
            radeon_place_frames(c.ram_size, c.desktop_bytes, c.num_frames, c.frame_size);
        EXPECT_EQ(place.num_frames, c.placed) << c.what;
        if (c.placed != 0) {
            EXPECT_EQ(place.overlay_off, c.overlay_off) << c.what;
        }
    }
}

// From the first shown line (of subsampled lines) to the source's last,
// at least one: the count behind both the active-line fields and the
// frame size.
TEST(RadeonSourceLines, FromTheFirstShownLineToTheLast)
{
    struct Case {
        uint32_t src_y, src_h, subsample, lines;
    };
    const Case cases[] = {
        {0, 352, 1, 352}, {0, 352, 2, 176}, {0, 352, 4, 88}, {10, 100, 1, 90},
        {10, 100, 2, 45}, {11, 100, 4, 23}, {99, 100, 1, 1}, {200, 100, 1, 1},
        // Pictures shorter than one chroma line have one.
        {0, 1, 4, 1}, {0, 3, 4, 1}, {2, 3, 4, 1}, {0, 1, 2, 1}, {0, 4, 4, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(radeon_source_lines_used(c.src_y, c.src_h, c.subsample), c.lines)
            << c.src_y << " " << c.src_h << " " << c.subsample;
}

// Whole bytes per pixel (15 bits take two), counted past 32 bits.
TEST(RadeonDesktopBytes, WidthTimesHeightTimesWholeBytesPerPixel)
{
    struct Case {
        radeon_desktop_s desktop;
        uint64_t bytes;
    };
    const Case cases[] = {
        {{1024, 768, 32, 6}, 0x300000},      {{1024, 768, 24, 5}, 0x240000}, {{800, 600, 15, 3}, 960000},
        {{800, 600, 16, 4}, 960000},         {{640, 480, 8, 2}, 307200},     {{0, 768, 32, 6}, 0},
        {{65536, 65536, 32, 6}, uint64_t{1} << 34},
    };
    for (const Case &c : cases)
        EXPECT_EQ(radeon_desktop_bytes(&c.desktop), c.bytes)
            << c.desktop.xres << "x" << c.desktop.yres << "x" << c.desktop.bpp;
}

// A graphics desktop the overlay can be keyed into: a known pixel format
// and at least one 8x8 character cell.  A text mode (pixel format 0, QEMU's
// card reads 8x1) and the codes no depth belongs to are refused.
TEST(RadeonDesktopUsable, KnownFormatAndOneCharacterCell)
{
    struct Case {
        radeon_desktop_s desktop;
        int usable;
    };
    const Case cases[] = {
        {{1280, 1024, 32, 6}, 1}, {{640, 480, 8, 2}, 1},   {{8, 8, 16, 4}, 1},  {{1024, 768, 24, 5}, 1},
        {{800, 600, 15, 3}, 1},   {{8, 1, 32, 0}, 0},      {{640, 400, 32, 0}, 0}, {{1024, 768, 32, 1}, 0},
        {{1024, 768, 32, 7}, 0},  {{1024, 768, 32, 15}, 0}, {{1024, 7, 32, 6}, 0}, {{8, 1, 32, 6}, 0},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(radeon_desktop_usable(&c.desktop), c.usable)
            << c.desktop.xres << "x" << c.desktop.yres << " code " << c.desktop.pixel_width_code;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.empty(), c.usable != 0) << printed;
    }
    testing::internal::CaptureStdout();
    const radeon_desktop_s qemu_text = {8, 1, 32, 0};
    radeon_desktop_usable(&qemu_text);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[radeon] no graphics desktop to show the overlay on: the CRTC describes 8x1 with pixel "
              "format 0 (not a graphics format)\n");
}

struct ControlWordCase {
    const char *what;
    bes_registers_s besr;
    uint32_t word;
};

bes_registers_s shadow(uint32_t surf_id, int32_t double_buff, int32_t deinterlace_on, int32_t horz,
                       int32_t vert, int32_t load_prg_start)
{
    bes_registers_s besr;
    std::memset(&besr, 0, sizeof besr);
    besr.surf_id = surf_id;
    besr.double_buff = double_buff;
    besr.deinterlace_on = deinterlace_on;
    besr.horz_pick_nearest = horz;
    besr.vert_pick_nearest = vert;
    besr.load_prg_start = load_prg_start;
    return besr;
}

TEST(RadeonOverlayControlWord, ComposedFromTheShadowRecord)
{
    const ControlWordCase cases[] = {
        {"nothing set", shadow(0, 0, 0, 0, 0, 0), 0x40008003},
        {"YUY2, one buffer", shadow(11, 0, 0, 0, 0, 0), 0x40008B03},
        {"YV12, two buffers", shadow(10, 1, 0, 0, 0, 0), 0x41008A03},
        {"RGB32 loads its program", shadow(6, 0, 0, 0, 0, 1), 0x50008603},
        {"deinterlacing", shadow(12, 0, 1, 0, 0, 0), 0x40009C03},
        {"nearest pixel and line", shadow(3, 0, 0, 1, 1, 0), 0x4000830F},
        {"any nonzero value sets a bit", shadow(9, -1, 2, 0, 0, 7), 0x51009903},
        {"a surface code wider than its field is cut to it", shadow(0x1F, 0, 0, 0, 0, 0), 0x40008F03},
    };
    for (const ControlWordCase &c : cases)
        EXPECT_EQ(radeon_overlay_control_word(&c.besr), c.word) << c.what;
}

} // namespace
