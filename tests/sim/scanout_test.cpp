// SPDX-License-Identifier: LGPL-2.1-or-later
// The compositor, the desktop painter, the frame writer and the PNG file,
// on a screen description built by hand (no card model).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sorva/fourcc.h>

#include "sim/scanout/compositor.h"
#include "sim/scanout/desktop_painter.h"
#include "sim/scanout/desktop_pixels.h"
#include "sim/scanout/png_file.h"
#include "sim/scanout/frame_pictures.h"
#include "sim/scanout/source_formats.h"
#include "sim/sim_error.h"

namespace sorva::sim {
namespace {

// Each test fills a 4 MiB block standing for video memory, composes a picture from it and checks
// chosen pixels, or writes the picture to a PNG file. Screen paints the desktop at offset 0. Its
// frame() lays a source buffer out at frame_base and describes the same buffer in state.overlay,
// so the frame writer and the compositor work from one set of addresses. Tests then move or scale
// the window by editing the overlay before compose(). After a change to the increments of plane 0
// of a packed YUV source, pair_chroma() must run again, because the chroma planes are derived
// copies.
constexpr uint32_t frame_base = 0x100000;

// BT.601 studio range to RGB 0..1.
std::array<std::array<float, 4>, 3> bt601()
{
    // Columns are the factors for Y, Cb and Cr and then a constant, for sample bytes 0 to 255. The
    // constant folds in the offsets of 16 and 128. All samples at 0 give green (-18.624 + 154.24)
    // / 255, or 136 as a byte, while red and blue fall below 0.
    const float k = 1.164f / 255, off = -16 * 1.164f / 255;
    return {{{k, 0, 1.596f / 255, off - 128 * 1.596f / 255},
             {k, -0.392f / 255, -0.813f / 255, off + 128 * (0.392f + 0.813f) / 255},
             {k, 2.017f / 255, 0, off - 128 * 2.017f / 255}}};
}

struct Screen {
    // Declared before state and filled with zeros before the constructor body paints into it.
    // Several tests rely on buffers they never wrote reading as zero.
    std::vector<uint8_t> memory = std::vector<uint8_t>(4u << 20);
    ScreenState state;

    explicit Screen(unsigned width = 320, unsigned height = 240, unsigned bpp = 32)
    {
        // The desktop starts at offset 0 with no padding between lines. At the default 320x240x32
        // it takes 307200 bytes and so ends below frame_base.
        state.desktop = {width, height, bpp, 0, width * bytes_per_desktop_pixel(bpp)};
        paint_desktop(state.desktop, vram());
    }
    MemorySpan vram() { return {memory.data(), memory.size()}; }

    // A frame of the source format at frame_base, shown 1:1 unless scaled.
    FrameLayout frame(uint32_t fourcc, unsigned width, unsigned height)
    {
        // The layout starts as a single plane; planar formats fill in the other two offsets and
        // pitches below.
        FrameLayout f{fourcc, width, height, {frame_base, 0, 0}, {0, 0, 0}};
        const bool yvu9 = fourcc == SORVA_FOURCC_YVU9 || fourcc == SORVA_FOURCC_IF09;
        const bool planar = yvu9 || fourcc == SORVA_FOURCC_YV12 || fourcc == SORVA_FOURCC_I420 ||
                            fourcc == SORVA_FOURCC_IYUV || fourcc == SORVA_FOURCC_Y800;
        const unsigned sub = yvu9 ? 4 : 2;
        if (planar) {
            f.pitch[0] = width;
            f.pitch[1] = f.pitch[2] = width / sub;
            // The planes follow each other without gaps. A 256x64 YV12 frame has plane 1 at
            // frame_base + 16384 and plane 2 another 128 * 32 = 4096 bytes on. The divisions
            // truncate, so width and height should be multiples of sub.
            f.offset[1] = frame_base + width * height;
            f.offset[2] = f.offset[1] + (width / sub) * (height / sub);
        } else {
            // A packed code whose top byte is 32 is laid out with 4 bytes a pixel, any other with
            // 2.
            const unsigned bytes = fourcc >> 24 == 32 ? 4 : 2;
            f.pitch[0] = width * bytes;
        }
        OverlayView &o = state.overlay;
        o.on = true;
        o.fourcc = fourcc;
        o.width = width;
        o.height = height;
        o.yuv_to_rgb = bt601();
        for (size_t p = 0; p < 3; ++p) {
            const unsigned s = p == 0 || !planar ? 1 : sub;
            OverlayPlane &plane = o.planes[p];
            plane = {};
            plane.address = f.offset[p];
            plane.pitch = f.pitch[p];
            // Increments are 16.16 fixed point, in plane samples per window pixel. 0x10000 steps
            // one sample; a plane halved in both directions gets 0x8000, so its chroma spans the
            // same window as the luma.
            plane.h_inc = plane.v_inc = 0x10000 / s;
            plane.last_pixel = width / s - 1;
            plane.lines = height / s;
        }
        // Until this runs, planes 1 and 2 of a packed frame carry offset 0, which is the desktop.
        // For a packed YUV source they are replaced by views of plane 0.
        pair_chroma();
        return f;
    }

    // A packed 4:2:2 source's chroma: pair k at luma pixel 2k.
    void pair_chroma()
    {
        SourceFormat format;
        // RGB, planar and unknown formats keep the planes that frame() gave them.
        if (!source_format(state.overlay.fourcc, format) || format.kind != SourceKind::packed_yuv)
            return;
        const OverlayPlane &luma = state.overlay.planes[0];
        for (size_t p = 1; p < 3; ++p) {
            OverlayPlane &pairs = state.overlay.planes[p];
            // The copy brings over address, pitch, vertical increment and line count, since 4:2:2
            // chroma has a sample on every line. Just the horizontal values are halved: a last
            // pixel of 639 becomes pair 319.
            pairs = luma;
            pairs.h_inc = luma.h_inc / 2;
            pairs.h_accum = luma.h_accum / 2;
            pairs.first_pixel = luma.first_pixel / 2;
            pairs.last_pixel = luma.last_pixel / 2;
        }
    }

    RgbImage compose() { return sorva::sim::compose(state, vram()); }
};

// The colour bars, left to right.
const Rgb bar_colours[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                            {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};

// The largest difference in any one channel, so a tolerance bounds each channel and not their sum:
// (255, 0, 0) against (250, 3, 0) is 5.
int distance(Rgb a, Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST(Desktop, EveryDepthShowsTheGradientGridAndMode)
{
    for (unsigned bpp : {8u, 15u, 16u, 24u, 32u}) {
        SCOPED_TRACE(bpp);
        Screen screen(320, 240, bpp);
        const RgbImage image = screen.compose();
        ASSERT_EQ(image.width, 320u);
        // A 5-bit channel has steps of about 8, so the 15 and 16 bit desktops cannot hit the
        // gradient more closely than that.
        const int tolerance = bpp == 16 || bpp == 15 ? 8 : 1;
        // A grid line passes through x = 128. The expected grey takes the same trip through the
        // depth's pixel value, so it must match exactly at each depth.
        EXPECT_LE(distance(image.at(128, 100), desktop_colour(bpp, desktop_value(bpp, {224, 224, 224}))), 0);
        if (bpp != 8) {
            // Red rises with x and green with y while blue stays at 96, so (300, 200) should be
            // (239, 213, 96). The 8 bit desktop is left out of this check.
            EXPECT_LE(distance(image.at(300, 200), {255 * 300 / 319, 255 * 200 / 239, 96}), tolerance);
        }
        // The "3" of "320x240x..": its top row is ink from column 12.
        EXPECT_EQ(image.at(13, 13), (Rgb{255, 255, 255}));
        // The magenta panel for colour-keyed video, lower right.
        const KeyPanel panel = key_panel(screen.state.desktop);
        EXPECT_EQ(panel.left, 192u);
        EXPECT_EQ(panel.bottom, 216u);
        const Rgb magenta = desktop_colour(bpp, desktop_value(bpp, key_panel_colour));
        EXPECT_EQ(image.at(panel.left, panel.top), magenta);
        // The panel's right and bottom are exclusive: right - 1 and bottom - 1 are still magenta,
        // while left - 1 and bottom are already outside.
        EXPECT_EQ(image.at(panel.right - 1, panel.bottom - 1), magenta);
        EXPECT_NE(image.at(panel.left - 1, panel.top), magenta);
        EXPECT_NE(image.at(panel.right - 1, panel.bottom), magenta);
    }
}

TEST(Overlay, UniformSourceFillsExactlyItsWindow)
{
    Screen screen(1024, 768);
    screen.frame(SORVA_FOURCC_YUY2, 640, 352);
    // Y, Cb and Cr are all 1, so scaling and interpolation cannot change the colour and the checks
    // below depend on the window's edges alone.
    for (uint32_t i = 0; i < 640 * 352 * 2; i += 2)
        screen.memory[frame_base + i] = screen.memory[frame_base + i + 1] = 1;
    OverlayView &o = screen.state.overlay;
    o.x = 64;
    o.y = 132;
    o.width = 256;
    o.height = 128;
    // 640 source pixels over 256 window pixels is a step of 2.5, and 352 lines over 128 a step of
    // 2.75.
    o.planes[0].h_inc = 640 * 0x10000 / 256;
    o.planes[0].v_inc = 352 * 0x10000 / 128;
    screen.pair_chroma();
    const RgbImage image = screen.compose();
    // Green is 1.164 * (1 - 16) + (0.392 + 0.813) * 127 = 135.6, rounded to 136. Red and blue come
    // out negative and clamp to 0.
    const Rgb dark_green{0, 136, 0};
    EXPECT_EQ(image.at(64, 132), dark_green);
    EXPECT_EQ(image.at(319, 259), dark_green);
    EXPECT_NE(image.at(63, 132), dark_green);
    EXPECT_NE(image.at(64, 131), dark_green);
    EXPECT_NE(image.at(320, 259), dark_green);
    EXPECT_NE(image.at(319, 260), dark_green);
}

TEST(Overlay, ColourKeyShowsItOnlyOnTheKeyColour)
{
    Screen screen;
    const FrameLayout f = screen.frame(SORVA_FOURCC_BGR32, 100, 100);
    store_frame(f, colour_bars(100, 100, 0), screen.vram());
    // The key patch covers x 50 to 149 and y 20 to 39, and the window x 0 to 99 and y 0 to 99. The
    // overlay may show just where they overlap, x 50 to 99 on those lines.
    for (unsigned y = 20; y < 40; ++y)
        for (unsigned x = 50; x < 150; ++x)
            store_desktop_raw(screen.state.desktop, screen.vram(), x, y, 0x00FF00FF);
    OverlayView &o = screen.state.overlay;
    o.key = KeyMode::colour_key;
    o.key_colour = 0xFF00FF;
    o.key_mask = 0xFFFFFF;
    const RgbImage image = screen.compose();
    // Bars are 12.5 pixels wide here, so x = 70 falls in bar 5 and x = 99 in bar 7.
    EXPECT_EQ(image.at(70, 30), (Rgb{255, 0, 0}));     // red bar, through the key
    EXPECT_EQ(image.at(99, 39), (Rgb{0, 0, 0}));       // last bar
    EXPECT_EQ(image.at(120, 30), (Rgb{255, 0, 255}));  // key colour outside the window
    EXPECT_NE(image.at(70, 50), (Rgb{255, 0, 0}));     // window, no key: desktop
}

TEST(Overlay, ScaledBarsLandWhereTheIncrementsSay)
{
    struct Case {
        unsigned source, window, step_by;
    };
    for (const Case c : {Case{640, 256, 0}, Case{160, 300, 0}, Case{256, 256, 0}, Case{640, 160, 1}, Case{640, 100, 2}}) {
        SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.window) + " step " + std::to_string(c.step_by));
        Screen screen(400, 100);
        store_frame(screen.frame(SORVA_FOURCC_YUY2, c.source, 16), colour_bars(c.source, 16, 0), screen.vram());
        OverlayView &o = screen.state.overlay;
        o.y = 50;
        o.width = c.window;
        // The increment counts the pixels left after the line is thinned by step_by. 640 pixels at
        // step 2 leave 160, and over a window of 100 that is 1.6 source pixels per window pixel.
        o.planes[0].h_inc = (c.source >> c.step_by) * 0x10000 / c.window;
        o.planes[0].step_by = c.step_by;
        // Needed after the two changes above, or the chroma would still move at the 1:1 rate and
        // without the step.
        screen.pair_chroma();
        const RgbImage image = screen.compose();
        // Interpolation blurs an edge over two source pixels (chroma pairs
        // of the packed source): solid colour from there on either side.
        const unsigned blur = c.window > c.source ? 2 * c.window / c.source : 1;
        for (unsigned bar = 1; bar < 8; ++bar) {
            // The edge is rounded down: for a window of 100, bar 1 starts at 12.5 and is checked
            // at 13 and 10.
            const unsigned edge = bar * c.window / 8;
            EXPECT_LE(distance(image.at(edge + blur, 60), bar_colours[bar]), 3) << "bar " << bar;
            EXPECT_LE(distance(image.at(edge - 1 - blur, 60), bar_colours[bar - 1]), 3) << "bar " << bar;
        }
    }
}

TEST(Overlay, WindowClippedAtTheScreenEdges)
{
    Screen screen(200, 100);
    store_frame(screen.frame(SORVA_FOURCC_BGR32, 160, 80), colour_bars(160, 80, 0), screen.vram());
    OverlayView &o = screen.state.overlay;
    o.x = -100;   // bars 0-4 off the screen, bar 5 (red) from screen x 0
    o.y = 60;     // the lower 40 lines off the bottom
    const RgbImage image = screen.compose();
    // Screen x 1 is source column 101, in the red bar of columns 100 to 119. Column 159, the last,
    // lands on x 59, so x 60 must be desktop again.
    EXPECT_EQ(image.at(1, 70), (Rgb{255, 0, 0}));
    EXPECT_EQ(image.at(59, 99), (Rgb{0, 0, 0}));
    EXPECT_NE(image.at(60, 70), (Rgb{0, 0, 0}));
}

TEST(Overlay, EveryFormatShowsTheSameBars)
{
    const uint32_t formats[] = {SORVA_FOURCC_YVU9, SORVA_FOURCC_IF09, SORVA_FOURCC_YV12, SORVA_FOURCC_I420,
                                SORVA_FOURCC_IYUV, SORVA_FOURCC_UYVY, SORVA_FOURCC_YUY2, SORVA_FOURCC_YVYU,
                                SORVA_FOURCC_RGB15, SORVA_FOURCC_BGR15, SORVA_FOURCC_RGB16, SORVA_FOURCC_BGR16,
                                SORVA_FOURCC_RGB32, SORVA_FOURCC_BGR32};
    for (uint32_t fourcc : formats) {
        SCOPED_TRACE(fourcc);
        Screen screen;
        const FrameLayout f = screen.frame(fourcc, 256, 64);
        ASSERT_TRUE(store_frame(f, colour_bars(256, 64, 0), screen.vram()));
        const RgbImage image = screen.compose();
        for (unsigned bar = 0; bar < 8; ++bar)
            EXPECT_LE(distance(image.at(bar * 32 + 16, 48), bar_colours[bar]), 8) << "bar " << bar;
    }
}

TEST(Overlay, LumaOnlySourceIsGrey)
{
    Screen screen;
    store_frame(screen.frame(SORVA_FOURCC_Y800, 64, 16), colour_bars(64, 16, 0), screen.vram());
    const RgbImage image = screen.compose();
    const Rgb white = image.at(4, 12), blue = image.at(52, 12);
    // White luma of 235 gives 1.164 * 219 = 254.9, which rounds to full white. For the blue bar
    // the test asks for equal channels and leaves the grey level open.
    EXPECT_EQ(white, (Rgb{255, 255, 255}));
    EXPECT_EQ(blue.r, blue.g);
    EXPECT_EQ(blue.g, blue.b);
}

TEST(Overlay, AlphaKeyBlendsRgb32ByItsTopByte)
{
    Screen screen;
    // Taken before frame() switches the overlay on, so it is the plain desktop at that pixel.
    const Rgb desktop = screen.compose().at(44, 60);
    const FrameLayout f = screen.frame(SORVA_FOURCC_BGR32, 64, 64);
    store_frame(f, colour_bars(64, 64, 0), screen.vram());
    screen.state.overlay.alpha_key = true;
    // Must follow store_frame, which writes the whole pixel. The pitch is 64 * 4 bytes, and byte 3
    // is the top byte of a little-endian pixel. The blue pixel at (52, 60) keeps the opaque top
    // byte that store_frame gave it.
    screen.memory[frame_base + 60 * 64 * 4 + 44 * 4 + 3] = 0;  // pixel (44, 60) transparent
    EXPECT_EQ(screen.compose().at(44, 60), desktop);
    EXPECT_EQ(screen.compose().at(52, 60), (Rgb{0, 0, 255}));
}

TEST(Overlay, OffOrUnknownFormatShowsTheDesktop)
{
    Screen screen;
    const RgbImage desktop = screen.compose();
    // The buffer stays zero, which would show as dark green, so an overlay drawn by mistake could
    // not match the desktop.
    screen.frame(SORVA_FOURCC_YUY2, 64, 64);
    screen.state.overlay.on = false;
    EXPECT_EQ(screen.compose().pixels, desktop.pixels);
    screen.state.overlay.on = true;
    screen.state.overlay.fourcc = 0x12345678;
    EXPECT_EQ(screen.compose().pixels, desktop.pixels);
}

TEST(Overlay, BuffersOutsideVideoMemoryReadAsZeroWithoutFaulting)
{
    Screen screen;
    screen.frame(SORVA_FOURCC_YUY2, 64, 64);
    screen.state.overlay.planes[0].address = 0xFFFFFF00;
    const RgbImage image = screen.compose();
    EXPECT_EQ(image.at(10, 10), (Rgb{0, 136, 0}));  // Y, Cb, Cr all 0
}

TEST(Frames, YuvPicturesGoOnlyIntoBuffersOfTheirSubsampling)
{
    // A 4:2:0 picture of uniform (Y, Cb, Cr) = (81, 90, 240): pure red.
    const std::vector<uint8_t> y(64 * 16, 81), cb(32 * 8, 90), cr(32 * 8, 240);
    // The two 1s are the chroma shifts, across and down: 64x16 luma goes with 32x8 chroma. YUY2
    // has chroma on every line and YVU9 a quarter in both directions, so both refuse it.
    YuvPicture picture{64, 16, true, 1, 1, y.data(), cb.data(), cr.data()};
    Screen screen;
    EXPECT_FALSE(store_yuv_frame(screen.frame(SORVA_FOURCC_YUY2, 64, 16), picture, screen.vram()));
    EXPECT_FALSE(store_yuv_frame(screen.frame(SORVA_FOURCC_YVU9, 64, 16), picture, screen.vram()));
    ASSERT_TRUE(store_yuv_frame(screen.frame(SORVA_FOURCC_I420, 64, 16), picture, screen.vram()));
    // Red is 1.164 * 65 + 1.596 * 112 = 254.4, not quite 255, hence the tolerance.
    EXPECT_LE(distance(screen.compose().at(40, 10), {255, 0, 0}), 2);

    // The same as 4:2:2 into a packed buffer.
    const std::vector<uint8_t> cb422(32 * 16, 90), cr422(32 * 16, 240);
    YuvPicture packed{64, 16, true, 1, 0, y.data(), cb422.data(), cr422.data()};
    ASSERT_TRUE(store_yuv_frame(screen.frame(SORVA_FOURCC_UYVY, 64, 16), packed, screen.vram()));
    EXPECT_LE(distance(screen.compose().at(40, 10), {255, 0, 0}), 2);
}

std::vector<char> file_bytes(const std::string &path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector,
    // not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Png, SameScreenSameBytes)
{
    Screen screen;
    const std::string a = testing::TempDir() + "scanout_a.png", b = testing::TempDir() + "scanout_b.png";
    const PngText text = {{"Machine", "sim:test"}, {"Mode", "320x240x32"}};
    write_png(a, screen.compose(), text);
    write_png(b, screen.compose(), text);
    const std::vector<char> first = file_bytes(a);
    // Two missing files would compare equal below, so the first must hold more than the 8 byte PNG
    // signature.
    ASSERT_GT(first.size(), 8u);
    EXPECT_EQ(std::string(first.data() + 1, 3), "PNG");
    EXPECT_EQ(first, file_bytes(b));
    const std::string all(first.begin(), first.end());
    // A PNG text chunk separates keyword and value by a NUL. The explicit length, 7 + 1 + 8, keeps
    // the string from ending there.
    EXPECT_NE(all.find(std::string("Machine\0sim:test", 16)), std::string::npos);
}

TEST(Png, UnwritablePathIsAnError)
{
    Screen screen;
    EXPECT_THROW(write_png("/nonexistent-folder/x.png", screen.compose(), {}), SimError);
}

}  // namespace
}  // namespace sorva::sim
