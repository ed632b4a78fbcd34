// sorvasink in pipelines on the virtual cards, run in this process: what
// the screen shows against the frames scaled by libswscale, negotiation,
// a file played back, the controls, and the failures the bus must carry.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <gst/video/colorbalance.h>
#include <gtest/gtest.h>

#include "tests/gst/pipeline_run.h"
#include "tests/gst/reference_image.h"

namespace sorva_gst_test {
namespace {

namespace fs = std::filesystem;

// Window floors, worst channel, of what the virtual cards show against
// libswscale's bicubic scaling of the same frame: the first correct run
// less half a dB.  The moving ball scaled 640x480 to 800x600 on the Radeon
// gives 42.8 dB, a Theora file's frames shown 1:1 37.8 dB; the NVIDIA
// model's 1:1 packed frames 80 dB and more.
constexpr double radeon_scaled_floor = 42.0;
constexpr double radeon_unscaled_floor = 37.0;
constexpr double nvidia_floor = 79.5;

fs::path output_dir()
{
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const fs::path dir = fs::path(SORVA_GST_TEST_OUTPUT) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string shot(const fs::path &dir, unsigned n)
{
    char name[32];
    std::snprintf(name, sizeof name, "shot-%05u.png", n);
    return (dir / name).string();
}

std::string shots(const fs::path &dir)
{
    return " screenshot-location=" + (dir / "shot-%05d.png").string();
}

struct Window {
    unsigned x, y, width, height;
};

// One screenshot per frame, no more.
void expect_shots(const fs::path &dir, unsigned count)
{
    EXPECT_TRUE(fs::exists(shot(dir, count - 1)));
    EXPECT_FALSE(fs::exists(shot(dir, count)));
}

// Every frame against the window of its own screenshot.
void expect_windows_match(const fs::path &dir, const std::vector<RawFrame> &frames, const Window &w, double floor)
{
    expect_shots(dir, static_cast<unsigned>(frames.size()));
    for (size_t n = 0; n < frames.size(); ++n) {
        const RgbImage screen = read_png(shot(dir, static_cast<unsigned>(n)));
        ASSERT_GT(screen.width, 0u) << shot(dir, static_cast<unsigned>(n));
        EXPECT_GE(window_psnr(screen, w.x, w.y, frames[n], w.width, w.height), floor) << "frame " << n;
    }
}

void expect_clean_end(const RunResult &run)
{
    EXPECT_TRUE(run.eos);
    for (const BusError &e : run.errors)
        ADD_FAILURE() << e.source << ": " << e.message << " | " << e.debug;
}

std::string negotiated_format(const RunResult &run)
{
    const std::string key = "format=(string)";
    const size_t at = run.sink_caps.find(key);
    return at == std::string::npos ? "" : run.sink_caps.substr(at + key.size(), run.sink_caps.find(',', at) - at - key.size());
}

TEST(SorvaSink, Yv12OnTheRadeonMatchesEveryFrameScaled)
{
    const fs::path dir = output_dir();
    const std::string source =
        "videotestsrc num-buffers=30 pattern=ball ! video/x-raw,format=YV12,width=640,height=480";
    const RunResult run =
        run_pipeline(source + " ! sorvasink name=sink machine=sim:radeon x=96 y=64 width=800 height=600" + shots(dir));
    expect_clean_end(run);
    const std::vector<RawFrame> frames = pull_frames(source);
    ASSERT_EQ(frames.size(), 30u);
    expect_windows_match(dir, frames, {96, 64, 800, 600}, radeon_scaled_floor);
}

// The NVIDIA driver takes YUY2 and UYVY; from a decoder's I420 videoconvert
// takes the sink's first choice, YUY2, with no caps filter after it.
TEST(SorvaSink, NvidiaNegotiatesYuy2ThroughVideoconvert)
{
    const fs::path dir = output_dir();
    const std::string source = "videotestsrc num-buffers=10 pattern=ball ! video/x-raw,format=I420,width=320,height=240";
    const RunResult run = run_pipeline(source + " ! videoconvert ! sorvasink name=sink machine=sim:nvidia" + shots(dir));
    expect_clean_end(run);
    const std::string format = negotiated_format(run);
    EXPECT_EQ(format, "YUY2") << run.sink_caps;
    const std::vector<RawFrame> frames = pull_frames(source + " ! videoconvert ! video/x-raw,format=" + format);
    ASSERT_EQ(frames.size(), 10u);
    expect_windows_match(dir, frames, {0, 0, 320, 240}, nvidia_floor);
}

// Each screenshot is closest to its own frame of the file: they come in order.
TEST(SorvaSink, FilePlaysBackThroughDecodebinInOrder)
{
    const fs::path dir = output_dir();
    const std::string clip = (dir / "clip.ogg").string();
    expect_clean_end(run_pipeline("videotestsrc num-buffers=12 pattern=ball ! "
                                  "video/x-raw,width=320,height=240,framerate=25/1 ! theoraenc ! oggmux ! "
                                  "filesink location=" + clip));
    const std::string decoded = "filesrc location=" + clip + " ! decodebin ! videoconvert";
    const RunResult run = run_pipeline(decoded + " ! sorvasink name=sink machine=sim:radeon" + shots(dir));
    expect_clean_end(run);
    const std::vector<RawFrame> frames = pull_frames(decoded + " ! video/x-raw,format=" + negotiated_format(run));
    ASSERT_EQ(frames.size(), 12u);
    expect_shots(dir, 12);
    for (size_t n = 0; n < frames.size(); ++n) {
        const RgbImage screen = read_png(shot(dir, static_cast<unsigned>(n)));
        const double own = window_psnr(screen, 0, 0, frames[n], 320, 240);
        EXPECT_GE(own, radeon_unscaled_floor) << "frame " << n;
        for (size_t other = 0; other < frames.size(); ++other) {
            if (other == n)
                continue;
            EXPECT_GT(own, window_psnr(screen, 0, 0, frames[other], 320, 240)) << n << " against " << other;
        }
    }
}

// Every format the Radeon takes at an odd width, scaled: each plane copied
// with its own stride into the driver's layout, chroma by the layout rule
// (the copy itself is checked byte for byte in sink_parts_test).  The
// floors are the first correct run less half a dB: on the sharp edges of
// colour bars scaled by 1.25 the card's four taps and libswscale's
// bicubic part at 23 to 24 dB.  YVYU comes out with luma and chroma
// exchanged, as it does through sorvactl play: the driver gives it the
// UYVY surface code.
struct FormatCase {
    const char *format;
    double floor;
};

class EveryFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormat, ShowsAnOddWidthFrameAsTheReference)
{
    const fs::path dir = output_dir();
    const std::string source = std::string("videotestsrc num-buffers=1 ! video/x-raw,format=") + GetParam().format +
                               ",width=641,height=480";
    expect_clean_end(
        run_pipeline(source + " ! sorvasink machine=sim:radeon x=8 y=8 width=800 height=600" + shots(dir)));
    const std::vector<RawFrame> frames = pull_frames(source);
    ASSERT_EQ(frames.size(), 1u);
    expect_windows_match(dir, frames, {8, 8, 800, 600}, GetParam().floor);
}

INSTANTIATE_TEST_SUITE_P(OnTheRadeon, EveryFormat,
                         testing::Values(FormatCase{"YUY2", 23}, FormatCase{"UYVY", 23}, FormatCase{"YVYU", 0.5},
                                         FormatCase{"YV12", 23}, FormatCase{"I420", 23}, FormatCase{"YVU9", 22.5},
                                         FormatCase{"GRAY8", 23.5}, FormatCase{"RGB16", 23}, FormatCase{"BGR16", 23},
                                         FormatCase{"RGB15", 23}, FormatCase{"BGR15", 23}, FormatCase{"BGRx", 23},
                                         FormatCase{"RGBx", 23}),
                         [](const testing::TestParamInfo<FormatCase> &p) { return std::string(p.param.format); });

// An odd height gives the chroma planes a last line of their own: the
// driver's frame buffers hold it, and the sink shows the frame.
TEST(SorvaSink, Yvu9FrameOfAnOddHeightIsShown)
{
    const RunResult run = run_pipeline("videotestsrc num-buffers=1 ! video/x-raw,format=YVU9,width=641,height=481 ! "
                                       "sorvasink name=sink machine=sim:radeon");
    EXPECT_TRUE(run.errors.empty()) << run.errors[0].message;
    EXPECT_TRUE(run.eos);
}

// The mean of the window's levels, all three colours.
double window_mean(const RgbImage &screen, const Window &w)
{
    double sum = 0;
    for (unsigned y = w.y; y < w.y + w.height; ++y)
        for (unsigned x = w.x; x < w.x + w.width; ++x) {
            const sorva::reference::Rgb c = screen.at(x, y);
            sum += c.r + c.g + c.b;
        }
    return sum / (3.0 * w.width * w.height);
}

const std::string grey_frame = "videotestsrc num-buffers=1 pattern=solid-color foreground-color=0xff808080 ! "
                               "video/x-raw,format=YUY2,width=160,height=120 ! sorvasink machine=sim:radeon x=64 y=64";

TEST(SorvaSink, BrightnessPropertyBrightensTheWindow)
{
    const fs::path neutral = output_dir() / "neutral", bright = neutral.parent_path() / "bright";
    fs::create_directories(neutral);
    fs::create_directories(bright);
    expect_clean_end(run_pipeline(grey_frame + shots(neutral)));
    expect_clean_end(run_pipeline(grey_frame + " brightness=500" + shots(bright)));
    const Window window{64, 64, 160, 120};
    const double before = window_mean(read_png(shot(neutral, 0)), window);
    const double after = window_mean(read_png(shot(bright, 0)), window);
    EXPECT_NEAR(before, 128, 4);
    EXPECT_GT(after, before + 20);
}

TEST(SorvaSink, ColorBalanceInterfaceSetsThePropertiesItsChannelsName)
{
    GstElement *sink = gst_element_factory_make("sorvasink", nullptr);
    ASSERT_NE(sink, nullptr);
    std::vector<std::string> labels;
    int changes = 0;
    g_signal_connect(sink, "value-changed", G_CALLBACK(+[](GstColorBalance *, GstColorBalanceChannel *, gint,
                                                             gpointer count) { ++*static_cast<int *>(count); }),
                     &changes);
    for (const GList *l = gst_color_balance_list_channels(GST_COLOR_BALANCE(sink)); l != nullptr; l = l->next) {
        auto *channel = static_cast<GstColorBalanceChannel *>(l->data);
        labels.push_back(channel->label);
        EXPECT_EQ(channel->min_value, -1000);
        EXPECT_EQ(channel->max_value, 1000);
        gst_color_balance_set_value(GST_COLOR_BALANCE(sink), channel, static_cast<gint>(100 * labels.size()));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"BRIGHTNESS", "CONTRAST", "SATURATION", "HUE"}));
    EXPECT_EQ(changes, 4);
    gint brightness = 0, contrast = 0, saturation = 0, hue = 0;
    g_object_get(sink, "brightness", &brightness, "contrast", &contrast, "saturation", &saturation, "hue", &hue,
                 nullptr);
    EXPECT_EQ(std::vector<int>({brightness, contrast, saturation, hue}), std::vector<int>({100, 200, 300, 400}));
    gst_object_unref(sink);
}

// How many pixels of the window have the colour.
size_t count_colour(const RgbImage &screen, const Window &w, sorva::reference::Rgb colour)
{
    size_t count = 0;
    for (unsigned y = w.y; y < w.y + w.height; ++y)
        for (unsigned x = w.x; x < w.x + w.width; ++x)
            count += screen.at(x, y) == colour;
    return count;
}

// Full screen over the desktop: keyed on the desktop's magenta panel, the
// video shows on the panel only, and none of the panel stays magenta.
TEST(SorvaSink, ColourKeyShowsTheVideoWhereTheDesktopHasTheKey)
{
    const fs::path plain = output_dir() / "plain", keyed = plain.parent_path() / "keyed";
    fs::create_directories(plain);
    fs::create_directories(keyed);
    const std::string frame = "videotestsrc num-buffers=1 pattern=solid-color foreground-color=0xff3060a0 ! "
                              "video/x-raw,format=YUY2,width=320,height=240 ! sorvasink machine=sim:radeon "
                              "fullscreen=true";
    expect_clean_end(run_pipeline(frame + shots(plain)));
    expect_clean_end(run_pipeline(frame + " colorkey=0xFF00FF" + shots(keyed)));
    const Window window{0, 32, 1280, 960};  // 4:3 on the 1280x1024 desktop
    const RgbImage before = read_png(shot(plain, 0)), after = read_png(shot(keyed, 0));
    const sorva::reference::Rgb video = before.at(640, 512);
    const size_t area = size_t{window.width} * window.height;
    EXPECT_EQ(count_colour(before, window, video), area);
    EXPECT_EQ(count_colour(before, {0, 0, 1280, 32}, video), 0u);
    const size_t keyed_pixels = count_colour(after, window, video);
    EXPECT_GT(keyed_pixels, area / 20);
    EXPECT_LT(keyed_pixels, area / 4);
    EXPECT_EQ(count_colour(after, window, {255, 0, 255}), 0u);
}

// A window the RIVA 128's scaler cannot shrink to: the driver's refusal
// with its own words, and the pipeline ends; the overlay is free again
// for the next one.
TEST(SorvaSink, RefusedConfigurationPostsTheDriversTextAndEnds)
{
    const RunResult run = run_pipeline("videotestsrc num-buffers=3 ! video/x-raw,format=YUY2,width=100,height=50 "
                                       "! sorvasink name=sink machine=sim:riva128 force-aspect-ratio=false width=1 "
                                       "height=1");
    EXPECT_FALSE(run.eos);
    ASSERT_FALSE(run.errors.empty());
    const BusError &e = run.errors.front();
    EXPECT_EQ(e.domain, GST_RESOURCE_ERROR);
    EXPECT_EQ(e.code, GST_RESOURCE_ERROR_SETTINGS);
    EXPECT_EQ(e.source, "sink");
    EXPECT_EQ(e.message, "svlConfigPlayback refused 100x50 YUY2 in a 1x1+0+0 window, 3 buffers: Invalid argument "
                         "(22) (driver: [nvidia_vid] cannot show a 100x50 source in a 1x1 window)");
    EXPECT_EQ(e.debug.substr(e.debug.find('\n') + 1), "[nvidia_vid] cannot show a 100x50 source in a 1x1 window");
    // The place is where the element met the refusal, not where it posts.
    EXPECT_NE(e.debug.find("sorva_sink.cpp("), std::string::npos) << e.debug;
    EXPECT_NE(e.debug.find("): set_caps ()"), std::string::npos) << e.debug;
    expect_clean_end(run_pipeline("videotestsrc num-buffers=1 ! sorvasink machine=sim:nvidia"));
}

// The sink's caps in READY, as a string.
std::string ready_caps(const std::string &properties)
{
    GstElement *sink = gst_parse_launch(("sorvasink " + properties).c_str(), nullptr);
    if (sink == nullptr || gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE)
        return "";
    GstPad *pad = gst_element_get_static_pad(sink, "sink");
    GstCaps *caps = gst_pad_query_caps(pad, nullptr);
    gchar *text = gst_caps_to_string(caps);
    std::string result = text;
    g_free(text);
    gst_caps_unref(caps);
    gst_object_unref(pad);
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return result;
}

// The RIVA 128 of 4 MiB keeps 1 MiB for the overlay (sources from 4x4): a line of a
// quarter, a half, three quarters or all of 2046 pixels is 1024, 2048,
// 3072 or 4096 bytes (64-byte pitch), so 1024, 512, 341 and 256 lines
// fit.  A 1920x1080 frame is not offered; the GeForce2's 32 MiB hold the
// largest source.
TEST(SorvaSink, CapsOfferOnlySizesVideoMemoryHolds)
{
    const std::string band = ", framerate=(fraction)[ 0/1, 2147483647/1 ]; ";
    std::string expected;
    for (const char *format : {"YUY2", "UYVY"})
        for (const char *sizes : {"width=(int)[ 4, 511 ], height=(int)[ 4, 1024 ]",
                                  "width=(int)[ 512, 1023 ], height=(int)[ 4, 512 ]",
                                  "width=(int)[ 1024, 1534 ], height=(int)[ 4, 341 ]",
                                  "width=(int)[ 1535, 2046 ], height=(int)[ 4, 256 ]"})
            expected += std::string("video/x-raw, format=(string){ ") + format + " }, " + sizes + band;
    expected.resize(expected.size() - 2);
    EXPECT_EQ(ready_caps("machine=sim:riva128"), expected);
    EXPECT_EQ(ready_caps("machine=sim:nvidia"),
              "video/x-raw, format=(string){ YUY2, UYVY }, width=(int)[ 4, 2046 ], height=(int)[ 4, 2046 ], "
              "framerate=(fraction)[ 0/1, 2147483647/1 ]");
    const RunResult run = run_pipeline("videotestsrc num-buffers=1 ! video/x-raw,format=YUY2,width=1920,height=1080 "
                                       "! sorvasink name=sink machine=sim:riva128");
    EXPECT_FALSE(run.eos);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_NE(run.errors[0].debug.find("not-negotiated"), std::string::npos) << run.errors[0].debug;
}

TEST(SorvaSink, SecondSinkOfTheProcessPostsEbusy)
{
    GstElement *first = gst_parse_launch("videotestsrc is-live=true ! sorvasink machine=sim:radeon", nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(gst_element_set_state(first, GST_STATE_READY), GST_STATE_CHANGE_FAILURE);
    const RunResult second = run_pipeline("videotestsrc num-buffers=1 ! sorvasink name=sink machine=sim:radeon");
    gst_element_set_state(first, GST_STATE_NULL);
    gst_object_unref(first);
    ASSERT_EQ(second.errors.size(), 1u);
    EXPECT_EQ(second.errors[0].code, GST_RESOURCE_ERROR_BUSY);
    EXPECT_EQ(second.errors[0].source, "sink");
    EXPECT_EQ(second.errors[0].message, "another sorvasink of this process drives the overlay, and the library "
                                        "drives one card per process: Device or resource busy (EBUSY)");
    expect_clean_end(run_pipeline("videotestsrc num-buffers=1 ! sorvasink machine=sim:radeon"));
}

// A control the driver lacks is a warning once asked for, and nothing
// at its default.
TEST(SorvaSink, DeinterlaceTheDriverLacksIsAWarning)
{
    const std::string frame = "videotestsrc num-buffers=1 ! video/x-raw,format=YUY2,width=64,height=48 ! sorvasink ";
    const RunResult radeon = run_pipeline(frame + "machine=sim:radeon deinterlace=interlaced+unique "
                                                  "deinterlace-pattern=0x55555");
    expect_clean_end(radeon);
    EXPECT_TRUE(radeon.warnings.empty());
    const RunResult plain = run_pipeline(frame + "machine=sim:nvidia");
    expect_clean_end(plain);
    EXPECT_TRUE(plain.warnings.empty());
    const RunResult nvidia = run_pipeline(frame + "machine=sim:nvidia deinterlace=interlaced");
    expect_clean_end(nvidia);
    EXPECT_EQ(nvidia.warnings, std::vector<std::string>{"deinterlace: the driver \"NVIDIA RIVA OVERLAY DRIVER\" has "
                                                        "no deinterlacing: svlPlaybackSetDeint: Function not "
                                                        "implemented (38)"});
}

struct StartRefusal {
    const char *properties;
    GstResourceError code;
    const char *message;
};

class StartRefusals : public testing::TestWithParam<StartRefusal> {};

TEST_P(StartRefusals, PostOneErrorNamingTheCause)
{
    const RunResult run =
        run_pipeline(std::string("videotestsrc num-buffers=1 ! sorvasink name=sink ") + GetParam().properties);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].code, GetParam().code);
    EXPECT_EQ(run.errors[0].message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartRefusals,
    testing::Values(
        StartRefusal{"machine=sim:bogus", GST_RESOURCE_ERROR_SETTINGS,
                     "machine \"sim:bogus\": unknown machine \"sim:bogus\" (presets: sim:none sim:nvidia sim:geforce6 "
                     "sim:tnt sim:riva128 sim:radeon sim:radeon9200 sim:radeon9800 sim:igp sim:mobility-m6 "
                     "sim:xpress200 sim:both)"},
        StartRefusal{"machine=\"sim:radeon --vram x\"", GST_RESOURCE_ERROR_SETTINGS,
                     "machine \"sim:radeon --vram x\": --vram: \"x\" is not a size in MiB from 1 to 1024"},
        StartRefusal{"machine=sim:none", GST_RESOURCE_ERROR_NOT_FOUND,
                     "svlOpen on sim:none: No such device (19)"},
        StartRefusal{"machine=sim:radeon screenshot-location=shot-%s.png", GST_RESOURCE_ERROR_SETTINGS,
                     "screenshot-location: \"shot-%s.png\" holds a conversion other than %d (with an optional 0 and "
                     "width) or %%"},
        StartRefusal{"machine=sim:radeon screenshot-location=%d-%d.png", GST_RESOURCE_ERROR_SETTINGS,
                     "screenshot-location: \"%d-%d.png\" holds more than one number"},
        StartRefusal{"screenshot-location=shot-%05d.png", GST_RESOURCE_ERROR_SETTINGS,
                     "screenshot-location and trace-location need a virtual machine"},
        StartRefusal{"machine=sim:radeon trace-location=/nonexistent/trace.txt", GST_RESOURCE_ERROR_OPEN_WRITE,
                     "trace-location \"/nonexistent/trace.txt\": No such file or directory"}));

// The Radeon's overlay control register (OV0_SCALE_CNTL, 0x420) in the
// trace: the overlay went on for the frames and off at the end.
TEST(SorvaSink, TraceLocationHoldsTheRegisterTraceAtStop)
{
    const fs::path trace = output_dir() / "trace.txt";
    expect_clean_end(run_pipeline("videotestsrc num-buffers=2 ! video/x-raw,format=YUY2,width=64,height=48 ! "
                                  "sorvasink machine=sim:radeon trace-location=" + trace.string()));
    std::vector<std::string> control_writes;
    std::FILE *file = std::fopen(trace.c_str(), "r");
    ASSERT_NE(file, nullptr);
    for (char line[256]; std::fgets(line, sizeof line, file) != nullptr;)
        if (std::strncmp(line, "W32 000420 ", 11) == 0)
            control_writes.emplace_back(line + 11, 8);
    std::fclose(file);
    ASSERT_GE(control_writes.size(), 2u);
    EXPECT_NE(control_writes[control_writes.size() - 2], "80000000");
    EXPECT_EQ(control_writes.back(), "80000000");
}

// A frame of packed RGB from GStreamer, its stride dropped.
RgbImage rgb_of(const RawFrame &frame)
{
    const GstVideoInfo &info = frame.info;
    RgbImage picture(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
    const auto stride = static_cast<size_t>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
    for (unsigned y = 0; y < picture.height; ++y)
        std::copy_n(frame.bytes.data() + GST_VIDEO_INFO_PLANE_OFFSET(&info, 0) + y * stride, picture.width * 3,
                    picture.pixels.begin() + size_t{y} * picture.width * 3);
    return picture;
}

// The first frame of the source through GStreamer's own elements, in RGB.
RgbImage gstreamer_picture(const std::string &source, const std::string &elements)
{
    const std::vector<RawFrame> frames =
        pull_frames(source + " ! " + elements + " ! videoconvert ! video/x-raw,format=RGB");
    return frames.empty() ? RgbImage{} : rgb_of(frames.front());
}

double picture_psnr(const RgbImage &screen, const Window &w, const RgbImage &reference)
{
    if (reference.width != w.width || reference.height != w.height || screen.width < w.x + w.width ||
        screen.height < w.y + w.height)
        return 0;
    return sorva::reference::psnr(sorva::reference::crop(screen, w.x, w.y, w.width, w.height), reference).worst();
}

// Anamorphic sources: the window's size from the pixel aspect ratio, and
// inside a window of given size either letterboxed (force-aspect-ratio, the
// default) or stretched, against GStreamer's videoscale (with add-borders
// for the letterbox) and videobox cutting the borders off.  The rectangles
// are worked out by hand: 320x240 at 2/1 is 8:3, 720x480 at 8/9 is 4:3 and
// at 32/27 16:9.  Floors: the first correct run less half a dB; a picture
// misplaced by two pixels each way parts at 24 to 28 dB.
struct AspectCase {
    const char *name;
    const char *caps;
    const char *properties;
    Window shown;
    const char *reference;  // videoscale's caps and videobox's cut
    double floor;
};

class Anamorphic : public testing::TestWithParam<AspectCase> {};

TEST_P(Anamorphic, ShowsAsGStreamerScalesIt)
{
    const AspectCase &c = GetParam();
    const fs::path dir = output_dir();
    const std::string source = std::string("videotestsrc num-buffers=1 pattern=ball ! video/x-raw,format=YUY2,") +
                               c.caps;
    expect_clean_end(run_pipeline(source + " ! sorvasink machine=sim:radeon " + c.properties + shots(dir)));
    const RgbImage reference = gstreamer_picture(source, c.reference);
    ASSERT_EQ(reference.width, c.shown.width);
    ASSERT_EQ(reference.height, c.shown.height);
    const RgbImage screen = read_png(shot(dir, 0));
    EXPECT_GE(picture_psnr(screen, c.shown, reference), c.floor);
    const Window shifted{c.shown.x + 2, c.shown.y + 2, c.shown.width, c.shown.height};
    EXPECT_LT(picture_psnr(screen, shifted, reference), c.floor);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Anamorphic,
    testing::Values(
        AspectCase{"Par2to1OwnSize", "width=320,height=240,pixel-aspect-ratio=2/1", "", {0, 0, 640, 240},
                   "videoscale ! video/x-raw,width=640,height=240,pixel-aspect-ratio=1/1", 40.2},
        AspectCase{"Par2to1Letterboxed", "width=320,height=240,pixel-aspect-ratio=2/1",
                   "x=32 y=16 width=640 height=480", {32, 136, 640, 240},
                   "videoscale add-borders=true ! video/x-raw,width=640,height=480,pixel-aspect-ratio=1/1 ! "
                   "videobox top=120 bottom=120", 40.2},
        AspectCase{"Par2to1Stretched", "width=320,height=240,pixel-aspect-ratio=2/1",
                   "x=32 y=16 width=640 height=480 force-aspect-ratio=false", {32, 16, 640, 480},
                   "videoscale add-borders=false ! video/x-raw,width=640,height=480,pixel-aspect-ratio=1/1", 46.5},
        AspectCase{"Par8to9OwnSize", "width=720,height=480,pixel-aspect-ratio=8/9", "", {0, 0, 640, 480},
                   "videoscale ! video/x-raw,width=640,height=480,pixel-aspect-ratio=1/1", 46.3},
        AspectCase{"Par8to9Pillarboxed", "width=720,height=480,pixel-aspect-ratio=8/9",
                   "x=100 y=50 width=800 height=480", {180, 50, 640, 480},
                   "videoscale add-borders=true ! video/x-raw,width=800,height=480,pixel-aspect-ratio=1/1 ! "
                   "videobox left=80 right=80", 46.3},
        AspectCase{"Par32to27OwnSize", "width=720,height=480,pixel-aspect-ratio=32/27", "", {0, 0, 720, 405},
                   "videoscale ! video/x-raw,width=720,height=405,pixel-aspect-ratio=1/1", 45.7},
        AspectCase{"Par32to27Letterboxed", "width=720,height=480,pixel-aspect-ratio=32/27",
                   "width=640 height=480", {0, 60, 640, 360},
                   "videoscale add-borders=true ! video/x-raw,width=640,height=480,pixel-aspect-ratio=1/1 ! "
                   "videobox top=60 bottom=60", 44.4},
        AspectCase{"Par32to27Stretched", "width=720,height=480,pixel-aspect-ratio=32/27",
                   "width=640 height=480 force-aspect-ratio=false", {0, 0, 640, 480},
                   "videoscale add-borders=false ! video/x-raw,width=640,height=480,pixel-aspect-ratio=1/1", 46.3}),
    [](const testing::TestParamInfo<AspectCase> &p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sorva_gst_test

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery, at build time) needs no
    // GStreamer, and must not be the process that scans a new registry.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // The plugin of this build, and a registry of the build tree's own,
    // scanned in this process (the scanner helper cannot load a sanitized
    // plugin).
    g_setenv("GST_PLUGIN_PATH", SORVA_GST_PLUGIN_PATH, TRUE);
    g_setenv("GST_REGISTRY", SORVA_GST_REGISTRY, TRUE);
    g_setenv("GST_REGISTRY_FORK", "no", TRUE);
    gst_init(&argc, &argv);
    const int result = RUN_ALL_TESTS();
    gst_deinit();
    return result;
}
