// SPDX-License-Identifier: LGPL-2.1-or-later
// The frame layout a client paints by (svlGetFramePlanes) on the virtual
// Radeon, for every planar format, odd and even heights, every line-pitch
// request and 1 to 64 frames: no plane reaches into another plane or
// another frame, every plane lies inside its frame and every frame inside
// video memory.
#include <gtest/gtest.h>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include <cstdint>
#include <string>
#include <vector>

#include "overlay_drivers/radeon/radeon_drv.h"
#include "sim/address_space.h"
#include "tests/drivers/driver_fixture.h"

namespace {

struct Range {
    uint64_t begin, end; // bytes from the frame's start, end one past
};

bool overlap(const Range &a, const Range &b) { return a.begin < b.end && b.begin < a.end; }

// The bytes a plane's lines cover: every line but the last at the pitch,
// the last one its own bytes.
Range extent(const sorva_plane_s &plane)
{
    if (plane.lines == 0)
        return {plane.offset, plane.offset};
    return {plane.offset, plane.offset + uint64_t(plane.lines - 1) * plane.pitch + plane.line_bytes};
}

std::string describe(uint32_t fourcc, uint32_t w, uint32_t h, const sorva_yuv_s &pitch, uint32_t frames)
{
    return std::string(reinterpret_cast<const char *>(&fourcc), 4) + " " + std::to_string(w) + "x" +
           std::to_string(h) + " pitch " + std::to_string(pitch.y) + "/" + std::to_string(pitch.u) + "/" +
           std::to_string(pitch.v) + ", " + std::to_string(frames) + " frames";
}

TEST(RadeonFramePlanes, NoPlaneReachesIntoAnotherPlaneOrFrame)
{
    const uint32_t planar_formats[] = {SORVA_FOURCC_Y800, SORVA_FOURCC_YVU9, SORVA_FOURCC_IF09,
                                       SORVA_FOURCC_YV12, SORVA_FOURCC_I420, SORVA_FOURCC_IYUV};
    const uint32_t heights[] = {1, 2, 3, 4, 5, 7, 11, 480, 481, 482, 483};
    const uint32_t widths[] = {64, 641};
    // No request, every alignment the scaler takes with chroma at a half
    // and a quarter of it, and requests it does not take.
    const sorva_yuv_s pitches[] = {{0, 0, 0},       {16, 8, 8},     {32, 16, 16},  {64, 32, 32},
                                   {128, 64, 64},   {256, 128, 128}, {64, 16, 16},  {128, 32, 32},
                                   {256, 64, 64},   {256, 256, 256}, {48, 24, 24}, {16, 16, 16}};
    const uint32_t frame_counts[] = {1, 2, 3, 17, 64};

    drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
    uint64_t vram_begin = 0, vram_end = 0;
    for (const sorva::sim::Region &region : fx.machine().address_space().regions())
        if (region.kind == sorva::sim::RegionKind::video_memory) {
            vram_begin = region.linear;
            vram_end = region.linear + region.size;
        }
    ASSERT_NE(vram_end, 0u);
    SVXContext *ctx = nullptr;
    drivertest::captured_stdout([&] { ctx = svlOpen(".", "radeon", 0, 0); });
    ASSERT_NE(ctx, nullptr);

    for (uint32_t fourcc : planar_formats)
        for (uint32_t w : widths)
            for (uint32_t h : heights)
                for (const sorva_yuv_s &pitch : pitches)
                    for (uint32_t frames : frame_counts) {
                        const std::string what = describe(fourcc, w, h, pitch, frames);
                        sorva_playback_s p = drivertest::playback_request(fourcc, w, h, 0, 0, 320, 240, frames);
                        p.src.pitch = pitch;
                        ASSERT_EQ(svlConfigPlayback(ctx, &p), 0) << what;
                        sorva_plane_s planes[3] = {};
                        const unsigned count = svlGetFramePlanes(&p, planes);
                        ASSERT_EQ(count, fourcc == SORVA_FOURCC_Y800 ? 1u : 3u) << what;
                        for (unsigned i = 0; i < count; ++i) {
                            const Range r = extent(planes[i]);
                            EXPECT_LE(r.end, p.frame_size) << what << ": plane " << i << " leaves its frame";
                            for (unsigned j = 0; j < i; ++j) {
                                EXPECT_FALSE(overlap(r, extent(planes[j])))
                                    << what << ": planes " << j << " and " << i << " overlap";
                            }
                        }
                        const uint64_t first = reinterpret_cast<uintptr_t>(p.dga_addr);
                        for (uint32_t f = 0; f < p.num_frames; ++f) {
                            const uint64_t begin = first + p.offsets[f];
                            EXPECT_GE(begin, vram_begin) << what << ": frame " << f;
                            EXPECT_LE(begin + p.frame_size, vram_end) << what << ": frame " << f;
                            if (f > 0) {
                                EXPECT_GE(p.offsets[f], p.offsets[f - 1] + uint64_t(p.frame_size))
                                    << what << ": frames " << f - 1 << " and " << f << " overlap";
                            }
                        }
                    }
    drivertest::captured_stdout([&] { svlClose(ctx); });
}

// The case that overlapped: YV12 640x481, the second chroma plane after
// the whole first one (241 lines of 320 bytes), not after 240.5 lines.
TEST(RadeonFramePlanes, AnOddHeightKeepsTheChromaPlanesApart)
{
    drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
    SVXContext *ctx = nullptr;
    drivertest::captured_stdout([&] { ctx = svlOpen(".", "radeon", 0, 0); });
    ASSERT_NE(ctx, nullptr);
    sorva_playback_s p = drivertest::playback_request(SORVA_FOURCC_YV12, 640, 481, 0, 0, 640, 481, 1);
    ASSERT_EQ(svlConfigPlayback(ctx, &p), 0);
    sorva_plane_s planes[3] = {};
    ASSERT_EQ(svlGetFramePlanes(&p, planes), 3u);
    EXPECT_EQ(planes[0].offset, 0u);
    EXPECT_EQ(planes[2].offset, 640u * 481);             // V after Y
    EXPECT_EQ(planes[1].offset, 640u * 481 + 241 * 320); // U after V
    EXPECT_EQ(planes[1].lines, 241u);
    EXPECT_GE(p.frame_size, 640u * 481 + 2 * 241 * 320);
    drivertest::captured_stdout([&] { svlClose(ctx); });
}

// A source offset chooses the first shown pixel of the picture; the picture
// the client paints lies where it lies without one: every format's planes
// are those of the same request from (0, 0).
TEST(RadeonFramePlanes, ASourceOffsetLeavesThePlanesWhereTheyAre)
{
    const uint32_t formats[] = {SORVA_FOURCC_Y800, SORVA_FOURCC_YVU9,  SORVA_FOURCC_IF09,  SORVA_FOURCC_YV12,
                                SORVA_FOURCC_I420, SORVA_FOURCC_IYUV,  SORVA_FOURCC_UYVY,  SORVA_FOURCC_YUY2,
                                SORVA_FOURCC_YVYU, SORVA_FOURCC_RGB15, SORVA_FOURCC_BGR16, SORVA_FOURCC_RGB32};
    struct Offset {
        uint32_t x, y;
    };
    const Offset offsets[] = {{1, 1}, {13, 6}, {62, 46}, {0, 47}};
    drivertest::DriverFixture fx(radeon_drv, "sim:radeon");
    SVXContext *ctx = nullptr;
    drivertest::captured_stdout([&] { ctx = svlOpen(".", "radeon", 0, 0); });
    ASSERT_NE(ctx, nullptr);
    for (uint32_t fourcc : formats) {
        sorva_playback_s whole = drivertest::playback_request(fourcc, 64, 48, 0, 0, 128, 96, 2);
        ASSERT_EQ(svlConfigPlayback(ctx, &whole), 0);
        sorva_plane_s want[3] = {};
        const unsigned count = svlGetFramePlanes(&whole, want);
        for (const Offset &o : offsets) {
            const std::string what = describe(fourcc, 64, 48, whole.src.pitch, 2) + " from (" +
                                     std::to_string(o.x) + ", " + std::to_string(o.y) + ")";
            sorva_playback_s cropped = drivertest::playback_request(fourcc, 64, 48, 0, 0, 128, 96, 2);
            cropped.src.x = o.x;
            cropped.src.y = o.y;
            ASSERT_EQ(svlConfigPlayback(ctx, &cropped), 0) << what;
            sorva_plane_s got[3] = {};
            ASSERT_EQ(svlGetFramePlanes(&cropped, got), count) << what;
            for (unsigned i = 0; i < count; ++i) {
                EXPECT_EQ(got[i].offset, want[i].offset) << what << ": plane " << i;
                EXPECT_EQ(got[i].pitch, want[i].pitch) << what << ": plane " << i;
                EXPECT_LE(extent(got[i]).end, cropped.frame_size) << what << ": plane " << i;
            }
        }
    }
    drivertest::captured_stdout([&] { svlClose(ctx); });
}

} // namespace
