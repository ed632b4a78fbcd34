// SPDX-License-Identifier: LGPL-2.1-or-later
// What the virtual cards show, held against the reference scaler: a frame
// of the sharp-edged test pattern goes through a driver session onto a
// virtual card, and the window of the screenshot is compared with
// libswscale scaling the same frame bytes to the same window.  Bicubic
// where the Radeon filters through its four taps, bilinear where a card
// interpolates linearly; BT.601; chroma co-sited across and centred down.
// Every format each card takes, at 1:1, 1.5x, 2x, 0.75x and 0.5x, with a
// source offset, at an odd size and clipped at the screen edges.  Each
// case has a PSNR floor for every channel, set from the first correct run;
// the same rectangle one pixel to the right falls below it, which the test
// checks too.
#include <gtest/gtest.h>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/machine.h"
#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "sim/scanout/frame_pictures.h"
#include "tests/reference/photographs.h"
#include "tests/reference/reference_scaler.h"

namespace {

namespace ref = sorva::reference;
using sorva::sim::RgbImage;

// The desktop of every case: small, so that the screenshots are quick.
constexpr unsigned screen_w = 320, screen_h = 240;

enum class Family { radeon, nvidia };

// Formats that show alike share their floors.
enum Group { luma, yuv410, yuv420, yuv422, rgb16, rgb32, groups };

struct Format {
    const char *name;
    uint32_t fourcc;
    Group group;
    unsigned bytes_per_pixel;     // of plane 0
    unsigned h_shift, v_shift;    // chroma subsampling of the planar formats
    bool planar;
};

const Format formats[] = {
    {"Y800", SORVA_FOURCC_Y800, luma, 1, 0, 0, true},     {"YVU9", SORVA_FOURCC_YVU9, yuv410, 1, 2, 2, true},
    {"IF09", SORVA_FOURCC_IF09, yuv410, 1, 2, 2, true},   {"YV12", SORVA_FOURCC_YV12, yuv420, 1, 1, 1, true},
    {"I420", SORVA_FOURCC_I420, yuv420, 1, 1, 1, true},   {"IYUV", SORVA_FOURCC_IYUV, yuv420, 1, 1, 1, true},
    {"YUY2", SORVA_FOURCC_YUY2, yuv422, 2, 1, 0, false},  {"UYVY", SORVA_FOURCC_UYVY, yuv422, 2, 1, 0, false},
    {"YVYU", SORVA_FOURCC_YVYU, yuv422, 2, 1, 0, false},
    {"RGB15", SORVA_FOURCC_RGB15, rgb16, 2, 0, 0, false}, {"BGR15", SORVA_FOURCC_BGR15, rgb16, 2, 0, 0, false},
    {"RGB16", SORVA_FOURCC_RGB16, rgb16, 2, 0, 0, false}, {"BGR16", SORVA_FOURCC_BGR16, rgb16, 2, 0, 0, false},
    {"RGB32", SORVA_FOURCC_RGB32, rgb32, 4, 0, 0, false}, {"BGR32", SORVA_FOURCC_BGR32, rgb32, 4, 0, 0, false},
};

const Format &format_named(const std::string &name)
{
    return *std::find_if(std::begin(formats), std::end(formats), [&](const Format &f) { return name == f.name; });
}

// One geometry: the source (with its offset) and the window on the screen.
struct Geometry {
    const char *name;
    unsigned src_w, src_h, src_x, src_y;
    int dest_x, dest_y;
    unsigned dest_w, dest_h;
};

const Geometry one_to_one = {"1to1", 64, 48, 0, 0, 16, 16, 64, 48};
const Geometry up_1_5 = {"up1_5", 64, 48, 0, 0, 16, 16, 96, 72};
const Geometry up_2 = {"up2", 64, 48, 0, 0, 16, 16, 128, 96};
const Geometry down_0_75 = {"down0_75", 64, 48, 0, 0, 16, 16, 48, 36};
const Geometry down_0_5 = {"down0_5", 64, 48, 0, 0, 16, 16, 32, 24};
// 0.75 itself takes the Radeon's linear path; below it, its four taps with
// negative outer taps.
const Geometry down_0_7 = {"down0_7", 64, 48, 0, 0, 16, 16, 44, 33};
// Odd window sizes at uneven ratios (the source stays even: libswscale
// stretches the chroma of an odd width to its own rounded-up width).
const Geometry odd = {"odd", 44, 36, 0, 0, 16, 16, 71, 53};
// A source offset: planar formats by both offsets, the packed and RGB ones
// by the left one alone (the rows below move them by both).  At 2x
// (95 lines: the Radeon's vertical ratio counts one more) the offsets are
// whole window pixels.
const Geometry offset_planar = {"offset", 64, 48, 12, 4, 16, 16, 128, 95};
const Geometry offset_packed = {"offset", 64, 48, 12, 0, 16, 16, 128, 95};
// NVIDIA at 2x, offsets on whole window pixels.
const Geometry offset_nvidia = {"offset", 64, 48, 12, 4, 16, 16, 128, 96};
// Source offsets on the Radeon, every format: one pixel and line, two, an
// odd column with an even line, and two short of the far corner.
const Geometry offset_1_1 = {"offset1_1", 64, 48, 1, 1, 16, 16, 128, 95};
const Geometry offset_2_2 = {"offset2_2", 64, 48, 2, 2, 16, 16, 128, 95};
const Geometry offset_odd_even = {"offset13_6", 64, 48, 13, 6, 16, 16, 128, 95};
const Geometry offset_far = {"offset62_46", 64, 48, 62, 46, 16, 16, 128, 95};
// And on the four-tap path, shrunk to exactly 0.5 (31x23: the ratios count
// 32x24), where the offsets are whole window pixels too; the whole source
// at that ratio beside them.  At exactly 0.5 every window pixel and line
// samples the source halfway between two, at one phase of the card's four
// taps down and across, so these lie below down0_5 (32x24, steps of 64/33,
// every phase) and at one level with and without an offset.
const Geometry down_0_5_exact = {"down0_5_exact", 64, 48, 0, 0, 16, 16, 31, 23};
const Geometry down_0_5_offset_2_2 = {"down0_5_offset2_2", 64, 48, 2, 2, 16, 16, 31, 23};
const Geometry down_0_5_offset_4_6 = {"down0_5_offset4_6", 64, 48, 4, 6, 16, 16, 31, 23};
const Geometry clip_right = {"clip_right", 64, 48, 0, 0, int(screen_w) - 64, 16, 128, 96};
const Geometry clip_bottom = {"clip_bottom", 64, 48, 0, 0, 16, int(screen_h) - 48, 128, 96};
const Geometry clip_left = {"clip_left", 64, 48, 0, 0, -64, 16, 128, 96};
const Geometry clip_top = {"clip_top", 64, 48, 0, 0, 16, -48, 128, 96};

struct Case {
    const char *preset;
    Family family;
    const char *format;
    Geometry geometry;
    double floor;  // dB, every channel
};

std::string case_name(const testing::TestParamInfo<Case> &info)
{
    std::string preset = info.param.preset + 4;  // past "sim:"
    return preset + "_" + info.param.format + "_" + info.param.geometry.name;
}

// A client session on a fresh machine: the frame written, playback on.
class Session {
public:
    explicit Session(const char *preset)
        : machine_(sorva::sim::build_preset(
              preset, sorva::sim::parse_overrides(
                          {"--mode", std::to_string(screen_w) + "x" + std::to_string(screen_h) + "x32"})))
    {
        machine_.attach(sorva::sim::Road::direct);
    }
    ~Session()
    {
        if (ctx_) {
            svlPlaybackOff(ctx_);
            svlClose(ctx_);
        }
    }

    // Configures the geometry; first without the source offset, which gives
    // the planes' places for the whole source picture.
    void configure(const Format &format, const Geometry &g)
    {
        testing::internal::CaptureStdout();
        ctx_ = svlOpen(".", nullptr, 0, 0);
        play_.fourcc = format.fourcc;
        play_.src.w = g.src_w;
        play_.src.h = g.src_h;
        play_.dest.x = uint32_t(g.dest_x);
        play_.dest.y = uint32_t(g.dest_y);
        play_.dest.w = g.dest_w;
        play_.dest.h = g.dest_h;
        play_.num_frames = 1;
        int result = ctx_ ? svlConfigPlayback(ctx_, &play_) : -1;
        whole_ = play_;
        if (result == 0 && (g.src_x != 0 || g.src_y != 0)) {
            play_.src.x = g.src_x;
            play_.src.y = g.src_y;
            result = svlConfigPlayback(ctx_, &play_);
        }
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, 0);
        ASSERT_NE(whole_.dga_addr, nullptr);
    }

    // The whole source picture's planes in the frame buffer.
    sorva::sim::FrameLayout layout(const Format &format) const
    {
        sorva::sim::FrameLayout f;
        f.fourcc = format.fourcc;
        f.width = whole_.src.w;
        f.height = whole_.src.h;
        f.offset[0] = whole_.offset.y;
        f.offset[1] = whole_.offset.u;
        f.offset[2] = whole_.offset.v;
        const uint32_t align = std::max(whole_.dest.pitch.y, 1u);
        f.pitch[0] = (whole_.src.w * format.bytes_per_pixel + align - 1) / align * align;
        f.pitch[1] = f.pitch[2] = f.pitch[0] >> format.h_shift;
        return f;
    }
    sorva::sim::MemorySpan frame() const
    {
        return {static_cast<uint8_t *>(whole_.dga_addr) + whole_.offsets[0], whole_.frame_size};
    }
    void show() { ASSERT_EQ(svlPlaybackOn(ctx_), 0); }
    RgbImage shot() { return machine_.screenshot(0); }
    bool card_filters_four_tap() { return !machine_.card(0).screen().overlay.four_tap_weights.empty(); }

private:
    sorva::sim::Machine machine_;
    SVXContext *ctx_ = nullptr;
    sorva_playback_s play_{};
    sorva_playback_s whole_{};
};

// The whole source picture in the frame buffer.
ref::SourceFrame source_picture(const sorva::sim::FrameLayout &f, const sorva::sim::MemorySpan &frame)
{
    ref::SourceFrame s;
    s.fourcc = f.fourcc;
    s.width = f.width;
    s.height = f.height;
    for (unsigned p = 0; p < 3; ++p) {
        s.plane[p] = frame.data + f.offset[p];
        s.stride[p] = f.pitch[p];
    }
    return s;
}

struct Size {
    unsigned width, height;
};

// What the source is scaled to.  The Radeon driver scales it onto a window
// one line taller than asked (unless source and window are as tall), and
// on the four-tap path one pixel wider too (its ratios count dest + 1
// pixels); the window shows the part of that picture from its top left
// corner.
Size scaled_size(Family family, bool four_tap, const Geometry &g)
{
    if (family == Family::nvidia)
        return {g.dest_w, g.dest_h};
    return {g.dest_w + (four_tap ? 1 : 0), g.dest_h + (g.src_h == g.dest_h ? 0 : 1)};
}

struct Measure {
    ref::ChannelPsnr at_window, one_pixel_off;
};

Measure measure(const Case &c)
{
    const Format &format = format_named(c.format);
    const Geometry &g = c.geometry;
    Session session(c.preset);
    session.configure(format, g);
    if (testing::Test::HasFatalFailure())
        return {};
    const sorva::sim::FrameLayout layout = session.layout(format);
    EXPECT_TRUE(sorva::sim::store_frame(layout, ref::test_pattern(g.src_w, g.src_h), session.frame()));
    session.show();
    if (testing::Test::HasFatalFailure())
        return {};
    const RgbImage screen = session.shot();

    // The reference scales the whole source; a source offset shows it from
    // the offset on, scaled, and the window ends where the source does.
    const Size scaled = scaled_size(c.family, session.card_filters_four_tap(), g);
    ref::ScaleRequest request;
    request.width = scaled.width;
    request.height = scaled.height;
    request.filter = session.card_filters_four_tap() ? ref::Filter::bicubic : ref::Filter::bilinear;
    request.horizontal_siting = ref::ChromaSiting::co_sited;
    const RgbImage reference = ref::scale_to_rgb(source_picture(layout, session.frame()), request);
    const unsigned offset_x = g.src_x * scaled.width / g.src_w, offset_y = g.src_y * scaled.height / g.src_h;
    EXPECT_EQ(offset_x * g.src_w, g.src_x * scaled.width) << "the offset lands between window pixels";
    EXPECT_EQ(offset_y * g.src_h, g.src_y * scaled.height) << "the offset lands between window lines";
    const unsigned shown_w = std::min(g.dest_w, scaled.width - offset_x);
    const unsigned shown_h = std::min(g.dest_h, scaled.height - offset_y);

    // What of it lies on the screen, and the same rectangle one pixel to
    // the right in the screenshot.
    const int left = std::max(g.dest_x, 0), top = std::max(g.dest_y, 0);
    const int right = std::min(g.dest_x + int(shown_w), int(screen_w) - 1);
    const int bottom = std::min(g.dest_y + int(shown_h), int(screen_h));
    const unsigned w = unsigned(right - left), h = unsigned(bottom - top);
    const RgbImage expected = ref::crop(reference, offset_x + unsigned(left - g.dest_x),
                                        offset_y + unsigned(top - g.dest_y), w, h);
    return {ref::psnr(ref::crop(screen, unsigned(left), unsigned(top), w, h), expected),
            ref::psnr(ref::crop(screen, unsigned(left) + 1, unsigned(top), w, h), expected)};
}

class ReferenceImage : public testing::TestWithParam<Case> {};

TEST_P(ReferenceImage, WindowMatchesTheReferenceScaler)
{
    const Case &c = GetParam();
    const Measure m = measure(c);
    const std::string figures =
        "window " + ref::describe(m.at_window) + "; one pixel off " + ref::describe(m.one_pixel_off);
    EXPECT_GE(m.at_window.worst(), c.floor) << figures;
    EXPECT_LT(m.one_pixel_off.worst(), c.floor) << figures;
    RecordProperty("psnr", figures);
}

// The floors, from the first correct run less half a dB.  Where they are
// low, the card's filter differs from the reference's: four taps on a pre-
// decimated line against libswscale's kernel widened to the ratio when
// shrinking, linear steps against a widened bilinear filter on NVIDIA, and
// the NV04 class's steps of (w - 1) / (window - 1), which map the first and
// last pixels onto the window's first and last where libswscale maps pixel
// centres.  YVU9 shows its chroma half a pixel right at 1:1 and above: the
// driver starts the 4:1:0 chroma with the 4:2:x half increment.  NVIDIA
// clipped at the top or left, or shown from a source offset, enters the
// source at that pixel and line with no phase of its own: its first column
// and line, which libswscale blends with the pixels before, differ.
// The Radeon filters its chroma, across and down, with the taps its luma ratio
// chose: at 0.5 to 0.7 a 4:2:x chroma plane is hardly shrunk but as soft
// as the luma, so its chroma channels lie lowest.
struct RadeonFloors {
    const Geometry &geometry;
    double floor[groups];  // luma, yuv410, yuv420, yuv422, rgb16, rgb32
};
const RadeonFloors radeon_floors[] = {
    {one_to_one, {43.5, 28.5, 44.0, 43.5, 54.0, 54.0}},
    {up_1_5, {36.0, 32.5, 36.0, 36.0, 35.5, 36.0}},
    {up_2, {43.5, 34.5, 44.0, 44.0, 62.5, 62.5}},
    {down_0_75, {24.5, 22.5, 24.5, 24.0, 22.5, 22.5}},
    {down_0_5, {28.5, 19.0, 17.5, 18.0, 25.5, 23.0}},
    {down_0_7, {28.5, 21.0, 18.5, 19.0, 27.0, 20.5}},
    {odd, {36.5, 35.5, 35.5, 34.5, 36.0, 36.0}},
    {offset_planar, {39.5, 35.0, 39.0, 38.5, 37.0, 0 /* no case, below */}},
    {clip_right, {44.5, 32.0, 44.5, 44.5, 62.5, 64.0}},
    {clip_bottom, {43.5, 32.0, 43.5, 43.5, 63.5, 63.5}},
};

// Source offsets on every format, the packed and RGB ones included (the
// driver moves every plane by both offsets).  The far corner shows two
// source pixels and lines: RGB exactly, and 4:2:0 its last chroma pixel.
const RadeonFloors radeon_offset_floors[] = {
    {offset_1_1, {33.0, 33.0, 33.0, 32.5, 32.0, 32.0}},
    {offset_2_2, {42.0, 43.0, 41.0, 41.5, 46.5, 46.5}},
    {offset_odd_even, {37.0, 37.5, 37.5, 37.0, 38.0, 38.0}},
    {offset_far, {41.5, 42.5, 29.0, 37.5, 60.0, 60.0}},
    {down_0_5_exact, {28.0, 18.5, 15.5, 17.0, 25.0, 22.5}},
    {down_0_5_offset_2_2, {27.5, 18.5, 15.0, 17.0, 24.5, 22.5}},
    {down_0_5_offset_4_6, {27.5, 19.0, 15.0, 17.0, 24.5, 22.5}},
};

struct NvidiaFloors {
    const Geometry &geometry;
    double nv10, nv04;
};
const NvidiaFloors nvidia_floors[] = {
    {one_to_one, 68.5, 68.5}, {up_1_5, 54.5, 18.0},     {up_2, 62.0, 17.0},
    {down_0_75, 23.5, 17.5},  {down_0_5, 19.5, 14.5},   {down_0_7, 21.5, 18.5},
    {odd, 58.0, 16.5},        {clip_right, 64.5, 20.0}, {clip_bottom, 64.5, 17.5},
    {clip_left, 38.5, 18.5},  {clip_top, 34.5, 21.0},     {offset_nvidia, 40.0, 24.0},
};

// The cases: every format a family takes in each geometry.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Format &f : formats)
        for (const RadeonFloors &g : radeon_floors) {
            const bool offset = &g.geometry == &offset_planar;
            // The driver moves a packed source by two bytes a pixel, which
            // for 32-bit RGB is half the offset: not the card's fault.
            if (offset && f.bytes_per_pixel == 4)
                continue;
            all.push_back({"sim:radeon", Family::radeon, f.name, offset && !f.planar ? offset_packed : g.geometry,
                           g.floor[f.group]});
        }
    for (const Format &f : formats)
        for (const RadeonFloors &g : radeon_offset_floors)
            all.push_back({"sim:radeon", Family::radeon, f.name, g.geometry, g.floor[f.group]});
    for (const char *format : {"YUY2", "UYVY"})
        for (const NvidiaFloors &g : nvidia_floors) {
            all.push_back({"sim:nvidia", Family::nvidia, format, g.geometry, g.nv10});
            all.push_back({"sim:tnt", Family::nvidia, format, g.geometry, g.nv04});
        }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cards, ReferenceImage, testing::ValuesIn(cases()), case_name);

// ---- Natural photographs ---------------------------------------------------
// A part of a photograph (a face, text, fur, grass) shown at 0.5 to 2x on
// both families, against the same reference: the cards must be as close to
// it on pictures as on the pattern, and in the right place, which the best
// of the shifts around the window's top left quarter tells.

constexpr unsigned photo_w = 128, photo_h = 96;

const ref::Photograph photographs[] = {
    {"astronaut", 176, 72},  // a face
    {"text", 96, 40},        // printed text on paper
    {"chelsea", 150, 40},    // a cat's face and fur
    {"grass", 192, 192},     // fine texture
};

// Besides the five ratios, 0.3 both ways, where the Radeon averages pairs
// of luma pixels before its four taps, and 0.5 across with the lines 1:1.
struct Ratio {
    const char *name;
    unsigned dest_w, dest_h;
};
const Ratio ratios[] = {
    {"0_5", 64, 48},    {"0_7", 90, 67},   {"1_0", 128, 96},      {"1_5", 192, 144},
    {"2_0", 256, 192},  {"0_3", 38, 29},   {"across0_5", 64, 96},
};

struct PhotoCase {
    const char *preset;
    Family family;
    const char *format;
    const char *photograph;
    const char *ratio;
    double floor;  // dB, every channel
};

const ref::Photograph &photograph_named(const std::string &name)
{
    return *std::find_if(std::begin(photographs), std::end(photographs),
                         [&](const ref::Photograph &p) { return name == p.name; });
}

const Ratio &ratio_named(const std::string &name)
{
    return *std::find_if(std::begin(ratios), std::end(ratios), [&](const Ratio &r) { return name == r.name; });
}

std::string photo_case_name(const testing::TestParamInfo<PhotoCase> &info)
{
    std::string preset = info.param.preset + 4;  // past "sim:"
    return preset + "_" + info.param.format + "_" + info.param.photograph + "_" + info.param.ratio;
}

// The window's PSNR against the reference with the screenshot moved by
// (dx, dy), over its top left quarter.
struct ShiftedMeasure {
    int dx, dy;
    ref::ChannelPsnr psnr;
};

struct PhotoMeasure {
    ref::ChannelPsnr at_window, one_pixel_off;
    ShiftedMeasure best{};
};

PhotoMeasure measure_photograph(const PhotoCase &c, const RgbImage &picture)
{
    const Format &format = format_named(c.format);
    const Ratio &ratio = ratio_named(c.ratio);
    const Geometry g = {c.ratio, photo_w, photo_h, 0, 0, 16, 16, ratio.dest_w, ratio.dest_h};
    Session session(c.preset);
    session.configure(format, g);
    if (testing::Test::HasFatalFailure())
        return {};
    const sorva::sim::FrameLayout layout = session.layout(format);
    EXPECT_TRUE(sorva::sim::store_frame(layout, picture, session.frame()));
    session.show();
    if (testing::Test::HasFatalFailure())
        return {};
    const RgbImage screen = session.shot();

    const bool four_tap = session.card_filters_four_tap();
    const Size scaled = scaled_size(c.family, four_tap, g);
    ref::ScaleRequest request;
    request.width = scaled.width;
    request.height = scaled.height;
    request.filter = four_tap ? ref::Filter::bicubic : ref::Filter::bilinear;
    request.horizontal_siting = ref::ChromaSiting::co_sited;
    const RgbImage reference = ref::scale_to_rgb(source_picture(layout, session.frame()), request);
    const unsigned w = g.dest_w, h = g.dest_h;
    const RgbImage expected = ref::crop(reference, 0, 0, w, h);
    PhotoMeasure m;
    m.at_window = ref::psnr(ref::crop(screen, unsigned(g.dest_x), unsigned(g.dest_y), w, h), expected);
    m.one_pixel_off = ref::psnr(ref::crop(screen, unsigned(g.dest_x) + 1, unsigned(g.dest_y), w, h), expected);
    const RgbImage quarter = ref::crop(reference, 0, 0, w / 2, h / 2);
    m.best = {0, 0, {}};
    double best = -1;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const ref::ChannelPsnr p = ref::psnr(
                ref::crop(screen, unsigned(g.dest_x + dx), unsigned(g.dest_y + dy), w / 2, h / 2), quarter);
            const double mean = (p.red + p.green + p.blue) / 3;
            if (mean > best) {
                best = mean;
                m.best = {dx, dy, p};
            }
        }
    return m;
}

class PhotographImage : public testing::TestWithParam<PhotoCase> {};

TEST_P(PhotographImage, WindowMatchesTheReferenceScaler)
{
    const PhotoCase &c = GetParam();
    std::string missing;
    const RgbImage picture = ref::photograph(photograph_named(c.photograph), photo_w, photo_h, &missing);
    if (picture.pixels.empty()) {
        if (ref::missing_input_fails())
            FAIL() << missing;
        GTEST_SKIP() << missing << " (the photographs come with python3-skimage)";
    }
    const PhotoMeasure m = measure_photograph(c, picture);
    const std::string figures = "window " + ref::describe(m.at_window) + "; one pixel off " +
                                ref::describe(m.one_pixel_off) + "; best shift (" + std::to_string(m.best.dx) +
                                ", " + std::to_string(m.best.dy) + ")";
    EXPECT_GE(m.at_window.worst(), c.floor) << figures;
    EXPECT_LT(m.one_pixel_off.worst(), c.floor) << figures;
    EXPECT_EQ(m.best.dx, 0) << figures;
    EXPECT_EQ(m.best.dy, 0) << figures;
    RecordProperty("psnr", figures);
}

// The floors, from the first correct run less half a dB: per card and
// format, per photograph, per ratio (0.5, 0.7, 1.0, 1.5, 2.0, 0.3, 0.5
// across).  The Radeon's lie near 43 dB at 1:1 and above, where NVIDIA's
// lie near 59: the Radeon driver's neutral colour words (from its init)
// show every level one to two darker than BT.601 gives.  Shrunk across
// alone, the Radeon filters down with the soft taps chosen for across, and
// with the lines 1:1 every line at their phase 0, which weighs the lines
// above and below in: fine grass loses most.  YV12 at 1:1 steps its lines
// exactly one a line, where the reference interpolates the 4:2:0 chroma
// down its own way.
struct PhotoFloors {
    const char *preset;
    Family family;
    const char *format;
    const char *photograph;
    double floor[std::size(ratios)];
};
const PhotoFloors photo_floors[] = {
    {"sim:radeon", Family::radeon, "YUY2", "astronaut", {36.0, 37.0, 42.5, 42.5, 42.5, 33.0, 33.5}},
    {"sim:radeon", Family::radeon, "YUY2", "text", {39.0, 40.0, 43.0, 43.0, 43.0, 36.0, 35.5}},
    {"sim:radeon", Family::radeon, "YUY2", "chelsea", {38.5, 39.0, 43.5, 43.0, 43.5, 35.5, 35.5}},
    {"sim:radeon", Family::radeon, "YUY2", "grass", {33.5, 34.0, 43.5, 42.0, 43.0, 29.5, 26.0}},
    {"sim:radeon", Family::radeon, "YV12", "astronaut", {35.5, 36.5, 42.0, 42.5, 42.5, 33.5, 33.5}},
    {"sim:radeon", Family::radeon, "YV12", "text", {39.0, 40.0, 43.0, 43.0, 43.0, 36.0, 35.5}},
    {"sim:radeon", Family::radeon, "YV12", "chelsea", {38.0, 38.5, 42.5, 43.0, 43.5, 35.5, 35.5}},
    {"sim:radeon", Family::radeon, "YV12", "grass", {33.5, 34.0, 43.5, 42.0, 43.0, 29.5, 26.0}},
    {"sim:nvidia", Family::nvidia, "YUY2", "astronaut", {35.5, 39.5, 58.0, 59.0, 59.0, 27.5, 39.0}},
    {"sim:nvidia", Family::nvidia, "YUY2", "text", {38.5, 42.0, 57.5, 59.0, 59.5, 30.5, 45.0}},
    {"sim:nvidia", Family::nvidia, "YUY2", "chelsea", {36.5, 39.0, 60.5, 60.0, 60.0, 29.0, 38.5}},
    {"sim:nvidia", Family::nvidia, "YUY2", "grass", {29.0, 32.0, 58.5, 58.0, 60.0, 21.5, 32.5}},
};

std::vector<PhotoCase> photo_cases()
{
    std::vector<PhotoCase> all;
    for (const PhotoFloors &f : photo_floors)
        for (size_t r = 0; r < std::size(ratios); ++r)
            all.push_back({f.preset, f.family, f.format, f.photograph, ratios[r].name, f.floor[r]});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cards, PhotographImage, testing::ValuesIn(photo_cases()), photo_case_name);
// ---- end of natural photographs --------------------------------------------

}  // namespace
