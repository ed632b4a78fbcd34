// SPDX-License-Identifier: LGPL-2.1-or-later
// The element's pieces without a pipeline: the frame layout a client
// paints by and the copy into it for every format at odd sizes, file name
// patterns, window placement and the machine property.
#include <gtest/gtest.h>

#include <sorva/fourcc.h>

#include "gst/frame_copy.h"
#include "gst/frame_layout.h"
#include "gst/location_pattern.h"
#include "gst/video_formats.h"
#include "gst/window_placement.h"

namespace sorva_gst {
namespace {

// GStreamer's types (buffers, frames) are there once it is initialised.
class GstreamerReady : public testing::Environment {
    void SetUp() override { gst_init(nullptr, nullptr); }
    void TearDown() override { gst_deinit(); }
};
// Registered during static initialisation, so SetUp runs before the first test. gtest owns the
// object and deletes it.
testing::Environment *const gstreamer_ready = testing::AddGlobalTestEnvironment(new GstreamerReady);

// Fields not named here stay zero. The line alignment travels in dest.pitch.y, and 0 asks for
// none.
sorva_playback_s playback(uint32_t fourcc, uint32_t w, uint32_t h, uint32_t align, sorva_yuv_s offset,
                          uint32_t frame_size)
{
    sorva_playback_s play{};
    play.fourcc = fourcc;
    play.src.w = w;
    play.src.h = h;
    play.dest.pitch.y = align;
    play.offset = offset;
    play.frame_size = frame_size;
    return play;
}

// Plane values run offset, pitch, row bytes, rows, component. Component -1 marks a packed format,
// whose one plane holds everything, and only the first count planes are compared.
struct LayoutCase {
    uint32_t fourcc;
    uint32_t align;
    PlaneLayout planes[3];
    unsigned count;
};

class Layouts : public testing::TestWithParam<LayoutCase> {};

// 641 x 481 frames: the line is the width in bytes per pixel rounded up
// to the alignment, chroma planes at that pitch shifted by the subsampling.
TEST_P(Layouts, FollowTheClientRule)
{
    const LayoutCase &c = GetParam();
    // The offsets are spread out and the buffer is 4 MiB, so even the largest table entry, 2624 x
    // 481 bytes, fits.
    const FrameLayout layout = frame_layout(playback(c.fourcc, 641, 481, c.align, {0, 400000, 500000}, 1u << 22));
    ASSERT_EQ(layout.count, c.count);
    for (unsigned i = 0; i < c.count; ++i) {
        EXPECT_EQ(layout.planes[i].offset, c.planes[i].offset) << i;
        EXPECT_EQ(layout.planes[i].pitch, c.planes[i].pitch) << i;
        EXPECT_EQ(layout.planes[i].row_bytes, c.planes[i].row_bytes) << i;
        EXPECT_EQ(layout.planes[i].rows, c.planes[i].rows) << i;
        EXPECT_EQ(layout.planes[i].component, c.planes[i].component) << i;
    }
}

// YV12 at alignment 64: 641 rounds up to 704, and chroma gets 704 / 2 = 352 with 321 bytes in 241
// rows. YVU9 divides by four instead: 176, 161, 121. YUY2 needs 321 whole pairs, 1284 bytes, in a
// pitch of 1282 rounded up to 1344.
INSTANTIATE_TEST_SUITE_P(
    Table, Layouts,
    testing::Values(
        LayoutCase{SORVA_FOURCC_YV12, 64, {{0, 704, 641, 481, 0}, {400000, 352, 321, 241, 1}, {500000, 352, 321, 241, 2}}, 3},
        LayoutCase{SORVA_FOURCC_I420, 16, {{0, 656, 641, 481, 0}, {400000, 328, 321, 241, 1}, {500000, 328, 321, 241, 2}}, 3},
        LayoutCase{SORVA_FOURCC_YVU9, 64, {{0, 704, 641, 481, 0}, {400000, 176, 161, 121, 1}, {500000, 176, 161, 121, 2}}, 3},
        LayoutCase{SORVA_FOURCC_YUY2, 64, {{0, 1344, 1284, 481, -1}}, 1},
        LayoutCase{SORVA_FOURCC_UYVY, 0, {{0, 1282, 1282, 481, -1}}, 1},  // no alignment: the last pair cut at the pitch
        LayoutCase{SORVA_FOURCC_Y800, 16, {{0, 656, 641, 481, -1}}, 1},
        LayoutCase{SORVA_FOURCC_BGR16, 32, {{0, 1312, 1282, 481, -1}}, 1},
        LayoutCase{SORVA_FOURCC_RGB32, 64, {{0, 2624, 2564, 481, -1}}, 1}));

TEST(Layouts, ThatRunPastTheFrameBufferAreNamed)
{
    // The last row counts only its picture bytes, not its pitch: 423328 + 240 * 352 + 321 =
    // 508129, one byte more than this buffer has. The second case adds that byte.
    const sorva_playback_s play = playback(SORVA_FOURCC_YV12, 641, 481, 64, {0, 338624, 423328}, 508128);
    EXPECT_EQ(layout_misfit(frame_layout(play), play), "plane 2 ends at byte 508129, past the frame buffer of 508128 bytes");
    const sorva_playback_s fits = playback(SORVA_FOURCC_YV12, 641, 481, 64, {0, 338624, 423328}, 508129);
    EXPECT_EQ(layout_misfit(frame_layout(fits), fits), "");
    const uint32_t unlisted = 0x30303030;  // "0000"
    // The playback passed along is a valid YV12 one, so the complaint comes from the layout alone.
    EXPECT_EQ(layout_misfit(frame_layout(playback(unlisted, 8, 8, 0, {}, 4096)), fits),
              "no frame layout is known for this format");
}

// A frame of every format at 161 x 121, each byte numbered by its plane,
// line and column, copied into a buffer laid out with planes out of
// order: every picture byte lands where the rule puts it, nothing else
// is written.
class Copies : public testing::TestWithParam<VideoFormat> {};

TEST_P(Copies, PutEveryPlaneLineAtItsPitchAndNothingElse)
{
    const VideoFormat format = GetParam();
    GstVideoInfo info;
    ASSERT_TRUE(gst_video_info_set_format(&info, format.format, 161, 121));
    std::vector<uint8_t> source(GST_VIDEO_INFO_SIZE(&info));
    // The value depends on the byte's position. The division keeps the pattern from repeating
    // every 256 bytes: byte 0 holds 0, byte 256 holds 1793 cut to 1.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 7 + i / 251);
    // The buffer borrows the vector's storage and has no free function, so source must outlive it.
    GstBuffer *buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, source.data(), source.size(), 0,
                                                    source.size(), nullptr, nullptr);
    GstVideoFrame frame;
    ASSERT_TRUE(gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ));

    // Luma lies last and chroma below it, without overlap. The largest case, four bytes per pixel,
    // has a pitch of 672 and ends before 100000 + 672 * 121 = 181312, inside the buffer.
    const sorva_playback_s play = playback(format.fourcc, 161, 121, 32, {100000, 40000, 10000}, 200000);
    const FrameLayout layout = frame_layout(play);
    // This must hold before the copies below, which write at the layout's offsets without a bounds
    // check of their own.
    ASSERT_EQ(layout_misfit(layout, play), "");
    // Both buffers start with this filler, so a write into padding or between planes shows up as a
    // difference.
    constexpr uint8_t untouched = 0xA5;
    std::vector<uint8_t> target(play.frame_size, untouched);
    copy_frame(frame, layout, target.data());

    std::vector<uint8_t> expected(play.frame_size, untouched);
    for (unsigned i = 0; i < layout.count; ++i) {
        const PlaneLayout &p = layout.planes[i];
        const bool packed = p.component < 0;
        const auto *data = static_cast<const uint8_t *>(packed ? GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)
                                                               : GST_VIDEO_FRAME_COMP_DATA(&frame, p.component));
        const int stride = packed ? GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0) : GST_VIDEO_FRAME_COMP_STRIDE(&frame, p.component);
        // For packed formats this is pixels, not bytes, and goes unused: the row_bytes check then
        // compares the value with itself. The Layouts table holds the packed widths.
        const unsigned width = packed ? 161 : GST_VIDEO_FRAME_COMP_WIDTH(&frame, p.component);
        const unsigned height = packed ? 121 : GST_VIDEO_FRAME_COMP_HEIGHT(&frame, p.component);
        EXPECT_EQ(p.rows, height) << i;
        EXPECT_EQ(p.row_bytes, packed ? p.row_bytes : width) << i;
        // Copies row_bytes, not the pitch, so the padding keeps its filler. The source rows are
        // read through the mapping, hence before the unmap.
        for (unsigned row = 0; row < p.rows; ++row)
            std::copy_n(data + size_t(row) * stride, p.row_bytes, expected.begin() + p.offset + size_t(row) * p.pitch);
    }
    gst_video_frame_unmap(&frame);
    gst_buffer_unref(buffer);
    EXPECT_TRUE(target == expected);
}

// Several FourCCs may share a GStreamer format, and the first listed is kept. fourcc_for gives 0
// for a format not in the list so far, which serves as the duplicate test.
std::vector<VideoFormat> one_per_gst_format()
{
    std::vector<VideoFormat> formats;
    for (const VideoFormat &f : known_formats())
        if (fourcc_for(f.format, formats) == 0)
            formats.push_back(f);
    return formats;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, Copies, testing::ValuesIn(one_per_gst_format()),
                         [](const testing::TestParamInfo<VideoFormat> &p) {
                             // gtest needs unique test names, which the filtering by format
                             // provides.
                             return std::string(gst_video_format_to_string(p.param.format));
                         });

TEST(Patterns, HoldOneNumberAtMost)
{
    EXPECT_EQ(pattern_path("shot-%05d.png", 42), "shot-00042.png");
    EXPECT_EQ(pattern_path("%d.png", 7), "7.png");
    // A width without a leading 0 pads with spaces, and %% becomes one percent sign.
    EXPECT_EQ(pattern_path("%4u-100%%.png", 7), "   7-100%.png");
    EXPECT_EQ(pattern_path("same.png", 3), "same.png");
    EXPECT_EQ(pattern_fault("shot-%05d.png"), "");
    EXPECT_EQ(pattern_fault(""), "an empty file name");
    EXPECT_EQ(pattern_fault("%s"), "\"%s\" holds a conversion other than %d (with an optional 0 and width) or %%");
    // A percent sign with nothing after it counts as a bad conversion. An empty result means the
    // pattern is usable.
    EXPECT_EQ(pattern_fault("a%"), "\"a%\" holds a conversion other than %d (with an optional 0 and width) or %%");
    EXPECT_EQ(pattern_fault("%d%d"), "\"%d%d\" holds more than one number");
    EXPECT_EQ(pattern_fault("%099d"), "\"%099d\" holds a field width above 20");
}

TEST(Windows, ComeFromThePropertiesOrFillTheDesktopKeepingTheAspect)
{
    const auto rect = [](const WindowRequest &r, const VideoShape &v, const DesktopSize &d) {
        const WindowRect w = place_window(r, v, d);
        return std::vector<uint32_t>{static_cast<uint32_t>(w.x), static_cast<uint32_t>(w.y), w.w, w.h};
    };
    EXPECT_EQ(rect({}, {640, 480}, {}), (std::vector<uint32_t>{0, 0, 640, 480}));
    EXPECT_EQ(rect({10, 20, 800, 0, false}, {640, 480}, {}), (std::vector<uint32_t>{10, 20, 800, 480}));
    EXPECT_EQ(rect({10, 20, 0, 0, true}, {640, 480}, {1280, 1024}), (std::vector<uint32_t>{0, 32, 1280, 960}));
    EXPECT_EQ(rect({}, {1920, 1080}, {1024, 768}).size(), 4u);
    EXPECT_EQ(rect({0, 0, 0, 0, true}, {1920, 1080}, {1024, 768}), (std::vector<uint32_t>{0, 96, 1024, 576}));
    EXPECT_EQ(rect({0, 0, 0, 0, true}, {720, 576, 64, 45}, {1280, 1024}), (std::vector<uint32_t>{0, 152, 1280, 720}));
    EXPECT_EQ(rect({0, 0, 0, 0, true}, {480, 640}, {1280, 1024}), (std::vector<uint32_t>{256, 0, 768, 1024}));
}

// The video's own size follows its pixel aspect ratio (the height kept
// where the display ratio divides it), and a window of both sides given
// letterboxes it, centred, unless force_aspect is off.
struct PlacementCase {
    WindowRequest request;
    VideoShape video;
    std::vector<int64_t> rect;  // x, y, w, h
};

class Placements : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placements, KeepTheDisplayAspectRatio)
{
    const WindowRect w = place_window(GetParam().request, GetParam().video, {1280, 1024});
    EXPECT_EQ((std::vector<int64_t>{w.x, w.y, w.w, w.h}), GetParam().rect);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Placements,
    testing::Values(
        PlacementCase{{}, {320, 240, 2, 1}, {0, 0, 640, 240}},
        PlacementCase{{}, {720, 480, 8, 9}, {0, 0, 640, 480}},      // 4:3 from 720x480
        PlacementCase{{}, {720, 480, 32, 27}, {0, 0, 720, 405}},    // 16:9: 9 does not divide 480, the width kept
        PlacementCase{{5, 6, 0, 0, false, false}, {320, 240, 2, 1}, {5, 6, 640, 240}},
        PlacementCase{{10, 20, 640, 480, false, true}, {320, 240, 2, 1}, {10, 140, 640, 240}},
        PlacementCase{{10, 20, 640, 480, false, false}, {320, 240, 2, 1}, {10, 20, 640, 480}},
        PlacementCase{{0, 0, 640, 480, false, true}, {720, 480, 32, 27}, {0, 60, 640, 360}},
        PlacementCase{{-100, -50, 400, 400, false, true}, {320, 240, 1, 1}, {-100, 0, 400, 300}},
        PlacementCase{{0, 0, 400, 0, false, true}, {320, 240, 1, 1}, {0, 0, 400, 240}},  // one side: stretched
        PlacementCase{{}, {0, 0, 1, 1}, {0, 0, 0, 0}}));  // no picture: no window, no division by zero

// The window cut at the desktop's edges: the source from the pixel the
// edge meets, rounded down to the chroma subsampling, and no more than
// what shows.
struct CutCase {
    WindowRect window;
    uint32_t align;
    bool visible;
    std::vector<uint32_t> src, dest;  // x, y, w, h
};

class Cuts : public testing::TestWithParam<CutCase> {};

TEST_P(Cuts, ShowThePartOnTheDesktop)
{
    const CutCase &c = GetParam();
    const ShownWindow shown = shown_window(c.window, {320, 240}, {1024, 768}, c.align, c.align);
    ASSERT_EQ(shown.visible, c.visible);
    if (!c.visible)
        return;
    EXPECT_EQ((std::vector<uint32_t>{shown.src.x, shown.src.y, shown.src.w, shown.src.h}), c.src);
    EXPECT_EQ((std::vector<uint32_t>{shown.dest.x, shown.dest.y, shown.dest.w, shown.dest.h}), c.dest);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cuts,
    testing::Values(CutCase{{10, 20, 640, 480}, 2, true, {0, 0, 320, 240}, {10, 20, 640, 480}},
                    CutCase{{-100, -40, 640, 480}, 1, true, {50, 20, 270, 220}, {0, 0, 540, 440}},
                    CutCase{{-101, 0, 640, 480}, 2, true, {50, 0, 270, 240}, {0, 0, 539, 480}},  // 50.5 down to 50
                    CutCase{{-6, 0, 320, 240}, 4, true, {4, 0, 316, 240}, {0, 0, 314, 240}},
                    CutCase{{800, 600, 640, 480}, 1, true, {0, 0, 112, 84}, {800, 600, 224, 168}},
                    CutCase{{-640, 0, 640, 480}, 1, false, {}, {}},
                    CutCase{{1024, 0, 640, 480}, 1, false, {}, {}},
                    CutCase{{0, 768, 640, 480}, 1, false, {}, {}}));

// A frame copied from a source pixel on: each plane from its own
// subsampled line and column.
TEST(Copies, StartAtTheCutSourcePixel)
{
    GstVideoInfo info;
    ASSERT_TRUE(gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, 16, 8));
    std::vector<uint8_t> source(GST_VIDEO_INFO_SIZE(&info));
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i);
    GstBuffer *buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, source.data(), source.size(), 0,
                                                    source.size(), nullptr, nullptr);
    GstVideoFrame frame;
    ASSERT_TRUE(gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ));
    FrameLayout layout;
    layout.count = 3;
    layout.planes[0] = {0, 12, 12, 4, 0};
    layout.planes[1] = {48, 6, 6, 2, 1};
    layout.planes[2] = {60, 6, 6, 2, 2};
    std::vector<uint8_t> target(72, 0xEE);
    copy_frame(frame, layout, target.data(), 4, 4);
    gst_video_frame_unmap(&frame);
    gst_buffer_unref(buffer);
    // I420 16x8: Y at 0 (stride 16), U at 128 (stride 8), V at 160.
    std::vector<uint8_t> expected;
    for (int row = 4; row < 8; ++row)
        for (int col = 4; col < 16; ++col)
            expected.push_back(static_cast<uint8_t>(row * 16 + col));
    for (int base : {128, 160})
        for (int row = 2; row < 4; ++row)
            for (int col = 2; col < 8; ++col)
                expected.push_back(static_cast<uint8_t>(base + row * 8 + col));
    EXPECT_EQ(target, expected);
}

}  // namespace
}  // namespace sorva_gst
