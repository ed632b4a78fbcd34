// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvasink in pipelines on the virtual cards, run in this process: what
// the screen shows against the frames scaled by libswscale, negotiation,
// a file played back, the controls, and the failures the bus must carry.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include <gst/video/colorbalance.h>
#include <gst/video/navigation.h>
#include <gst/video/videooverlay.h>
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

// The test's own folder, TEST.PID: unique to this process, since several
// runs of the same build tree may test at once.  Those of earlier runs
// whose process has ended are removed.
fs::path output_dir()
{
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const fs::path parent(SORVA_GST_TEST_OUTPUT);
    fs::create_directories(parent);
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator(parent, ignored)) {
        const std::string other = entry.path().filename().string();
        if (other.rfind(name + ".", 0) != 0)
            continue;
        const std::string pid = other.substr(name.size() + 1);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), ignored);
    }
    const fs::path dir = parent / (name + "." + std::to_string(getpid()));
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

// Plays a pipeline built by the test (probes attached) to its end, which
// must be EOS, in a bounded time; the caller takes it back to NULL.
void play_to_end_of_stream(GstElement *pipeline)
{
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(GST_MESSAGE_TYPE(end), GST_MESSAGE_EOS);
    gst_message_unref(end);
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

// The lines of the sorvasink and sorva debug categories while it lives,
// "LEVEL category: text", in place of GStreamer's own output.
class DebugCapture {
public:
    DebugCapture() : was_active_(gst_debug_is_active())
    {
        // The functions themselves, not GStreamer's macros of the same
        // names (which compare a function pointer with a void pointer); to
        // them a null function is the default log function.
        (gst_debug_remove_log_function)(nullptr);
        (gst_debug_add_log_function)(keep_line, this, nullptr);
        gst_debug_set_active(TRUE);
        gst_debug_set_threshold_from_string("sorvasink:5,sorva:6", TRUE);
    }
    ~DebugCapture()
    {
        gst_debug_set_threshold_from_string("sorvasink:0,sorva:0", TRUE);
        gst_debug_set_active(was_active_);
        (gst_debug_remove_log_function)(keep_line);
        (gst_debug_add_log_function)(nullptr, nullptr, nullptr);
    }
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    std::vector<std::string> lines()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        return lines_;
    }

private:
    static void keep_line(GstDebugCategory *category, GstDebugLevel level, const gchar *, const gchar *, gint,
                          GObject *, GstDebugMessage *message, gpointer data)
    {
        const std::string name = gst_debug_category_get_name(category);
        if (name != "sorvasink" && name != "sorva")
            return;
        auto *self = static_cast<DebugCapture *>(data);
        std::string level_name = gst_debug_level_get_name(level);  // padded with blanks
        level_name.erase(level_name.find_last_not_of(' ') + 1);
        const std::lock_guard<std::mutex> hold(self->lock_);
        self->lines_.push_back(level_name + " " + name + ": " + gst_debug_message_get(message));
    }

    gboolean was_active_;
    std::mutex lock_;
    std::vector<std::string> lines_;
};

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
}

// Caps the card cannot show end the stream in negotiation, and the sink
// says at INFO that it refused them.
TEST(SorvaSink, CapsBeyondVideoMemoryAreRefusedInNegotiation)
{
    DebugCapture capture;
    const RunResult run = run_pipeline("videotestsrc num-buffers=1 ! video/x-raw,format=YUY2,width=1920,height=1080 "
                                       "! sorvasink name=sink machine=sim:riva128");
    EXPECT_FALSE(run.eos);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_NE(run.errors[0].debug.find("not-negotiated"), std::string::npos) << run.errors[0].debug;
    const std::vector<std::string> lines = capture.lines();
    EXPECT_GT(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &l) {
                                return l.rfind("INFO sorvasink: refused video/x-raw, format=(string)YUY2, "
                                               "width=(int)1920, height=(int)1080",
                                               0) == 0 &&
                                       l.find(": not among the driver's formats and the sizes its video memory "
                                              "holds") != std::string::npos;
                            }),
              0);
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

// The render rectangle set while PLAYING, from a probe at the fifth
// buffer (before the sink takes it): the first four screenshots show the
// video's own window, the next four the new one, 480x360 from x = -120,
// whose left quarter is cut at the desktop's edge.
TEST(SorvaSink, RenderRectangleMovesTheWindowWhilePlaying)
{
    const fs::path dir = output_dir();
    const std::string source = "videotestsrc num-buffers=8 pattern=ball ! video/x-raw,format=YUY2,width=320,height=240";
    GstElement *pipeline =
        gst_parse_launch((source + " ! sorvasink name=sink machine=sim:radeon" + shots(dir)).c_str(), nullptr);
    ASSERT_NE(pipeline, nullptr);
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GstPad *pad = gst_element_get_static_pad(sink, "sink");
    struct Probe {
        GstElement *sink;
        int buffers = 0;
    } probe{sink};
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER,
                      +[](GstPad *, GstPadProbeInfo *, gpointer data) {
                          auto *p = static_cast<Probe *>(data);
                          if (++p->buffers == 5)
                              gst_video_overlay_set_render_rectangle(GST_VIDEO_OVERLAY(p->sink), -120, 100, 480, 360);
                          return GST_PAD_PROBE_OK;
                      },
                      &probe, nullptr);
    ASSERT_NO_FATAL_FAILURE(play_to_end_of_stream(pipeline));
    gint x = 0, y = 0;
    guint width = 0, height = 0;
    g_object_get(sink, "x", &x, "y", &y, "width", &width, "height", &height, nullptr);
    EXPECT_EQ(std::vector<int>({x, y, static_cast<int>(width), static_cast<int>(height)}),
              std::vector<int>({-120, 100, 480, 360}));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pad);
    gst_object_unref(sink);
    gst_object_unref(pipeline);

    const std::vector<RawFrame> frames = pull_frames(source);
    ASSERT_EQ(frames.size(), 8u);
    expect_shots(dir, 8);
    // The ball moves from frame to frame: each screenshot against its own.
    const std::vector<RawFrame> scaled =
        pull_frames(source + " ! videoscale ! video/x-raw,width=480,height=360 ! videobox left=120 ! videoconvert ! "
                             "video/x-raw,format=RGB");
    ASSERT_EQ(scaled.size(), 8u);
    for (unsigned n = 0; n < 8; ++n) {
        const RgbImage screen = read_png(shot(dir, n));
        if (n < 4) {
            EXPECT_GE(window_psnr(screen, 0, 0, frames[n], 320, 240), radeon_unscaled_floor) << "frame " << n;
        } else {
            EXPECT_GE(picture_psnr(screen, {0, 100, 360, 360}, rgb_of(scaled[n])), 33.0) << "frame " << n;
            EXPECT_LT(picture_psnr(screen, {0, 0, 320, 240}, rgb_of(pull_frames(source + " ! videoconvert ! "
                                                                                   "video/x-raw,format=RGB")[n])),
                      radeon_unscaled_floor)
                << "frame " << n << " still in the old window";
        }
    }
}

// Properties the stream holds refuse a change while it plays, with a
// warning, and keep the value in force; the window's may change.
TEST(SorvaSink, PropertiesHeldByTheStreamRefuseChangesWhilePlaying)
{
    GstElement *pipeline = gst_parse_launch("videotestsrc is-live=true ! sorvasink name=sink machine=sim:radeon", nullptr);
    ASSERT_NE(pipeline, nullptr);
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    ASSERT_EQ(gst_element_get_state(pipeline, nullptr, nullptr, 30 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
    g_object_set(sink, "machine", "sim:nvidia", "driver", "nvidia", "buffers", 5u, "screenshot-location", "a.png",
                 "trace-location", "a.trace", "x", 10, nullptr);
    gchar *machine = nullptr, *driver = nullptr, *screenshots = nullptr, *trace = nullptr;
    guint buffers = 0;
    gint x = 0;
    g_object_get(sink, "machine", &machine, "driver", &driver, "buffers", &buffers, "screenshot-location",
                 &screenshots, "trace-location", &trace, "x", &x, nullptr);
    EXPECT_STREQ(machine, "sim:radeon");
    EXPECT_STREQ(driver, "");
    EXPECT_EQ(buffers, 3u);
    EXPECT_EQ(screenshots, nullptr);
    EXPECT_EQ(trace, nullptr);
    EXPECT_EQ(x, 10);
    g_free(machine);
    g_free(driver);
    g_free(screenshots);
    g_free(trace);
    std::vector<std::string> warnings;
    GstBus *bus = gst_element_get_bus(pipeline);
    while (GstMessage *m = gst_bus_pop_filtered(bus, GST_MESSAGE_WARNING)) {
        GError *error = nullptr;
        gst_message_parse_warning(m, &error, nullptr);
        warnings.emplace_back(error->message);
        g_error_free(error);
        gst_message_unref(m);
    }
    const std::string tail = " can only change in the NULL or READY state: it keeps the value in force";
    EXPECT_EQ(warnings, (std::vector<std::string>{"machine" + tail, "driver" + tail, "buffers" + tail,
                                                  "screenshot-location" + tail, "trace-location" + tail}));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
}

// The trace's writes to OV0_SCALE_CNTL (0x420) and
// OV0_DEINTERLACE_PATTERN (0x474), "OFFSET VALUE" each, in order.
std::vector<std::string> deinterlace_writes(const fs::path &trace)
{
    std::vector<std::string> writes;
    std::FILE *file = std::fopen(trace.c_str(), "r");
    if (file == nullptr)
        return writes;
    for (char line[256]; std::fgets(line, sizeof line, file) != nullptr;)
        if (std::strncmp(line, "W32 000420 ", 11) == 0 || std::strncmp(line, "W32 000474 ", 11) == 0)
            writes.emplace_back(line + 4, 15);
    std::fclose(file);
    return writes;
}

// Interlaced caps set the Radeon's deinterlacing by themselves: the
// deinterlace bit (12) of OV0_SCALE_CNTL and the field pattern, 0x900AAAAA
// for the top (even) field first, 0x00055555 for the bottom field first,
// which the playback start loads again.  The driver's own default, from
// its start, is the even-first pattern with the bit on; progressive caps
// leave it so.  The property overrides the caps.  Before them: the
// driver's start, the overlay-off writes of the sink's one trial layout at
// open and of the configuration; after them the start of playback and its
// end.
struct InterlaceCase {
    const char *name;
    const char *caps;
    const char *properties;
    std::vector<std::string> set;  // what deinterlacing writes between configuration and start
    const char *pattern;           // the pattern playback starts with
};

class InterlacedCaps : public testing::TestWithParam<InterlaceCase> {};

TEST_P(InterlacedCaps, SetTheDeinterlaceRegisters)
{
    const InterlaceCase &c = GetParam();
    const fs::path trace = output_dir() / "trace.txt";
    expect_clean_end(run_pipeline(std::string("videotestsrc num-buffers=2 ! video/x-raw,format=YUY2,width=64,height=48") +
                                  c.caps + " ! sorvasink machine=sim:radeon " + c.properties +
                                  " trace-location=" + trace.string()));
    std::vector<std::string> expected{"000474 900AAAAA", "000420 80000000", "000420 80000000"};
    expected.insert(expected.end(), c.set.begin(), c.set.end());
    expected.insert(expected.end(), {std::string("000474 ") + c.pattern, "000420 41009B03", "000420 80000000"});
    EXPECT_EQ(deinterlace_writes(trace), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterlacedCaps,
    testing::Values(
        InterlaceCase{"Progressive", "", "", {}, "900AAAAA"},
        InterlaceCase{"TopFieldFirst", ",interlace-mode=interleaved,field-order=top-field-first", "",
                      {"000420 80001000", "000474 900AAAAA"}, "900AAAAA"},
        InterlaceCase{"BottomFieldFirst", ",interlace-mode=interleaved,field-order=bottom-field-first", "",
                      {"000420 80001000", "000474 00055555"}, "00055555"},
        InterlaceCase{"MixedBottomFieldFirst", ",interlace-mode=mixed,field-order=bottom-field-first", "",
                      {"000420 80001000", "000474 00055555"}, "00055555"},
        InterlaceCase{"PropertyOverridesTheCaps", ",interlace-mode=interleaved,field-order=top-field-first",
                      "deinterlace=odd-even", {"000420 80001000", "000474 00055555"}, "00055555"}),
    [](const testing::TestParamInfo<InterlaceCase> &p) { return std::string(p.param.name); });

TEST(SorvaSink, ContradictoryDeinterlaceFlagsAreRefused)
{
    GstElement *sink = gst_element_factory_make("sorvasink", nullptr);
    ASSERT_NE(sink, nullptr);
    GstBus *bus = gst_bus_new();
    gst_element_set_bus(sink, bus);
    gst_util_set_object_arg(G_OBJECT(sink), "deinterlace", "odd-even");
    gst_util_set_object_arg(G_OBJECT(sink), "deinterlace", "even-odd+odd-even");
    guint flags = 0;
    g_object_get(sink, "deinterlace", &flags, nullptr);
    EXPECT_EQ(flags, 4u);  // odd-even, as before
    GstMessage *m = gst_bus_pop_filtered(bus, GST_MESSAGE_WARNING);
    ASSERT_NE(m, nullptr);
    GError *error = nullptr;
    gst_message_parse_warning(m, &error, nullptr);
    EXPECT_STREQ(error->message, "deinterlace: even-odd and odd-even contradict each other: it keeps the value in force");
    g_error_free(error);
    gst_message_unref(m);
    gst_element_set_bus(sink, nullptr);
    gst_object_unref(bus);
    gst_object_unref(sink);
}

// The colour balance channels of the open driver: those its equalizer
// query names (the RIVA 128's NV04 overlay: brightness alone).
std::vector<std::string> channels_on(const std::string &properties)
{
    std::vector<std::string> labels;
    GstElement *sink = gst_parse_launch(("sorvasink " + properties).c_str(), nullptr);
    if (sink == nullptr || gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE)
        return {"(no READY)"};
    for (const GList *l = gst_color_balance_list_channels(GST_COLOR_BALANCE(sink)); l != nullptr; l = l->next)
        labels.emplace_back(static_cast<GstColorBalanceChannel *>(l->data)->label);
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return labels;
}

TEST(SorvaSink, ColorBalanceListsTheChannelsOfTheCard)
{
    const std::vector<std::string> all{"BRIGHTNESS", "CONTRAST", "SATURATION", "HUE"};
    EXPECT_EQ(channels_on("machine=sim:radeon"), all);
    EXPECT_EQ(channels_on("machine=sim:nvidia"), (std::vector<std::string>{"BRIGHTNESS", "CONTRAST", "SATURATION", "HUE"}));
    EXPECT_EQ(channels_on("machine=sim:riva128"), std::vector<std::string>{"BRIGHTNESS"});
}

// The picture controls read back are those the driver holds: on the
// RIVA 128, whose overlay has brightness alone, a contrast asked for stays
// neutral with a warning.
TEST(SorvaSink, PictureControlsReadBackAreThoseInEffect)
{
    const RunResult run = run_pipeline("videotestsrc num-buffers=1 ! video/x-raw,format=YUY2,width=64,height=48 ! "
                                       "sorvasink name=sink machine=sim:riva128 brightness=300 contrast=-200");
    expect_clean_end(run);
    EXPECT_EQ(run.warnings, std::vector<std::string>{"contrast: the driver \"NVIDIA RIVA OVERLAY DRIVER\" has no "
                                                     "such control: it stays neutral"});
    GstElement *pipeline = gst_parse_launch("videotestsrc ! video/x-raw,format=YUY2,width=64,height=48 ! "
                                            "sorvasink name=sink machine=sim:riva128", nullptr);
    ASSERT_NE(pipeline, nullptr);
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    ASSERT_EQ(gst_element_get_state(pipeline, nullptr, nullptr, 30 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
    g_object_set(sink, "brightness", 250, "hue", 90, nullptr);
    gint brightness = 0, hue = 1;
    g_object_get(sink, "brightness", &brightness, "hue", &hue, nullptr);
    EXPECT_EQ(brightness, 250);
    EXPECT_EQ(hue, 0);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
}

// A machine changed in READY is the one the stream starts on.
TEST(SorvaSink, MachineChangedInReadyTakesEffectAtPaused)
{
    GstElement *pipeline = gst_parse_launch("videotestsrc ! video/x-raw,format=YUY2,width=64,height=48 ! "
                                            "sorvasink name=sink machine=sim:radeon", nullptr);
    ASSERT_NE(pipeline, nullptr);
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_READY), GST_STATE_CHANGE_FAILURE);
    EXPECT_EQ(g_list_length(const_cast<GList *>(gst_color_balance_list_channels(GST_COLOR_BALANCE(sink)))), 4u);
    g_object_set(sink, "machine", "sim:riva128", nullptr);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    ASSERT_EQ(gst_element_get_state(pipeline, nullptr, nullptr, 30 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
    std::vector<std::string> labels;
    for (const GList *l = gst_color_balance_list_channels(GST_COLOR_BALANCE(sink)); l != nullptr; l = l->next)
        labels.emplace_back(static_cast<GstColorBalanceChannel *>(l->data)->label);
    EXPECT_EQ(labels, std::vector<std::string>{"BRIGHTNESS"});
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
}

// On a machine with both cards the NVIDIA driver's probe comes first; the
// driver property picks the Radeon, whose screen the screenshots show.
TEST(SorvaSink, DriverPropertyPicksTheCardOfAMachineWithTwo)
{
    EXPECT_EQ(channels_on("machine=sim:both driver=radeon"), channels_on("machine=sim:radeon"));
    EXPECT_EQ(channels_on("machine=sim:both"), channels_on("machine=sim:nvidia"));
    const fs::path dir = output_dir();
    const std::string source = "videotestsrc num-buffers=2 pattern=ball ! video/x-raw,format=YV12,width=320,height=240";
    expect_clean_end(run_pipeline(source + " ! sorvasink machine=sim:both driver=radeon x=64 y=32" + shots(dir)));
    const std::vector<RawFrame> frames = pull_frames(source);
    ASSERT_EQ(frames.size(), 2u);
    expect_windows_match(dir, frames, {64, 32, 320, 240}, radeon_unscaled_floor);
    const RunResult wrong = run_pipeline("videotestsrc num-buffers=1 ! sorvasink name=sink machine=sim:nvidia "
                                         "driver=radeon");
    ASSERT_EQ(wrong.errors.size(), 1u);
    EXPECT_EQ(wrong.errors[0].message, "svlOpen of driver \"radeon\" on sim:nvidia: No such device (19)");
}

// Each configuration posts what it got (the Radeon rounds a frame buffer
// up to 4 KiB: 54 pixels of YUY2 take a 128-byte line, 48 of them 6 KiB);
// the window off the desktop is a warning and no error.
TEST(SorvaSink, LayoutGrantedIsPostedAndReadBack)
{
    const RunResult run = run_pipeline("videotestsrc num-buffers=1 ! video/x-raw,format=YUY2,width=64,height=48 ! "
                                       "sorvasink name=sink machine=sim:radeon x=-10 y=20 buffers=2");
    expect_clean_end(run);
    EXPECT_EQ(run.element_messages,
              std::vector<std::string>{"sorvasink-layout, buffers=(uint)2, frame-size=(uint)8192, x=(uint)0, "
                                       "y=(uint)20, width=(uint)54, height=(uint)48, visible=(boolean)true;"});
    const RunResult off = run_pipeline("videotestsrc num-buffers=2 ! video/x-raw,format=YUY2,width=64,height=48 ! "
                                       "sorvasink name=sink machine=sim:radeon x=1280 y=20");
    expect_clean_end(off);
    EXPECT_EQ(off.warnings, std::vector<std::string>{"the window at 1280,20 lies wholly off the desktop: nothing is "
                                                     "shown until it moves onto it"});
    EXPECT_EQ(off.element_messages,
              std::vector<std::string>{"sorvasink-layout, buffers=(uint)0, frame-size=(uint)0, x=(uint)0, "
                                       "y=(uint)0, width=(uint)0, height=(uint)0, visible=(boolean)false;"});
}

// The render-rectangle property, as gst-launch-1.0 gives it, places the
// window as set_render_rectangle does (-1 for both width and height: the
// video's own size).
TEST(SorvaSink, RenderRectanglePropertyPlacesTheWindow)
{
    const RunResult run = run_pipeline("videotestsrc num-buffers=1 ! video/x-raw,format=YUY2,width=64,height=48 ! "
                                       "sorvasink name=sink machine=sim:radeon render-rectangle=\"<100, 50, -1, "
                                       "-1>\"");
    expect_clean_end(run);
    EXPECT_EQ(run.element_messages,
              std::vector<std::string>{"sorvasink-layout, buffers=(uint)3, frame-size=(uint)8192, x=(uint)100, "
                                       "y=(uint)50, width=(uint)64, height=(uint)48, visible=(boolean)true;"});
    GstElement *sink = gst_element_factory_make("sorvasink", nullptr);
    ASSERT_NE(sink, nullptr);
    gst_util_set_object_arg(G_OBJECT(sink), "render-rectangle", "<-20, 30, 640, 360>");
    gint x = 0, y = 0;
    guint width = 0, height = 0;
    g_object_get(sink, "x", &x, "y", &y, "width", &width, "height", &height, nullptr);
    EXPECT_EQ(std::vector<int>({x, y, static_cast<int>(width), static_cast<int>(height)}),
              std::vector<int>({-20, 30, 640, 360}));
    gst_object_unref(sink);
}

TEST(SorvaSink, BuffersGrantedIsReadOnlyAndFollowsTheConfiguration)
{
    GstElement *pipeline = gst_parse_launch("videotestsrc ! video/x-raw,format=YUY2,width=64,height=48 ! "
                                            "sorvasink name=sink machine=sim:radeon buffers=2", nullptr);
    ASSERT_NE(pipeline, nullptr);
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GParamSpec *param = g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "buffers-granted");
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->flags & G_PARAM_WRITABLE, 0u);
    guint granted = 9;
    g_object_get(sink, "buffers-granted", &granted, nullptr);
    EXPECT_EQ(granted, 0u);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    ASSERT_EQ(gst_element_get_state(pipeline, nullptr, nullptr, 30 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
    g_object_get(sink, "buffers-granted", &granted, nullptr);
    EXPECT_EQ(granted, 2u);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    g_object_get(sink, "buffers-granted", &granted, nullptr);
    EXPECT_EQ(granted, 0u);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
}

// Output files that cannot be written are element errors, and a run
// leaves no temporary file beside its outputs.
TEST(SorvaSink, OutputsThatCannotBeWrittenAreErrors)
{
    const RunResult trace = run_pipeline("videotestsrc num-buffers=1 ! sorvasink name=sink machine=sim:radeon "
                                         "trace-location=/dev/full");
    ASSERT_EQ(trace.errors.size(), 1u);
    EXPECT_EQ(trace.errors[0].code, GST_RESOURCE_ERROR_OPEN_WRITE);
    EXPECT_EQ(trace.errors[0].message, "trace-location \"/dev/full\": not a regular file");
    const RunResult shot = run_pipeline("videotestsrc num-buffers=1 ! sorvasink name=sink machine=sim:radeon "
                                        "screenshot-location=/dev/full");
    ASSERT_FALSE(shot.errors.empty());
    EXPECT_EQ(shot.errors[0].code, GST_RESOURCE_ERROR_OPEN_WRITE);
    EXPECT_EQ(shot.errors[0].source, "sink");
    EXPECT_EQ(shot.errors[0].message, "screenshot \"/dev/full\": cannot write /dev/full: not a regular file");

    const fs::path dir = output_dir();
    expect_clean_end(run_pipeline("videotestsrc num-buffers=2 ! sorvasink machine=sim:radeon trace-location=" +
                                  (dir / "trace.txt").string() + shots(dir)));
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"shot-00000.png", "shot-00001.png", "trace.txt"}));
}

size_t lines_with(const std::vector<std::string> &lines, const std::string &start, const std::string &part)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string &l) {
        return l.rfind(start, 0) == 0 && l.find(part) != std::string::npos;
    }));
}

// Negotiation, configuration and layout at INFO, each frame at DEBUG, with
// a resolution change from a probe after the second frame; the library's
// own lines once prefixed.
TEST(SorvaSink, DebugCategoryLogsNegotiationLayoutAndFrames)
{
    DebugCapture capture;
    GstElement *pipeline = gst_parse_launch("videotestsrc num-buffers=4 ! capsfilter name=f "
                                            "caps=video/x-raw,format=YUY2,width=64,height=48 ! "
                                            "sorvasink name=sink machine=sim:radeon", nullptr);
    ASSERT_NE(pipeline, nullptr);
    GstElement *filter = gst_bin_get_by_name(GST_BIN(pipeline), "f");
    GstPad *pad = gst_element_get_static_pad(filter, "src");
    int buffers = 0;
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER,
                      +[](GstPad *p, GstPadProbeInfo *, gpointer data) {
                          if (++*static_cast<int *>(data) == 2) {
                              GstElement *f = gst_pad_get_parent_element(p);
                              GstCaps *caps = gst_caps_from_string("video/x-raw,format=YUY2,width=80,height=60");
                              g_object_set(f, "caps", caps, nullptr);
                              gst_caps_unref(caps);
                              gst_object_unref(f);
                          }
                          return GST_PAD_PROBE_OK;
                      },
                      &buffers, nullptr);
    ASSERT_NO_FATAL_FAILURE(play_to_end_of_stream(pipeline));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pad);
    gst_object_unref(filter);
    gst_object_unref(pipeline);
    const std::vector<std::string> lines = capture.lines();
    EXPECT_EQ(lines_with(lines, "INFO sorvasink: ", "opened the driver \"BES driver for Radeon cards\" (1002:5144)"), 1u);
    EXPECT_EQ(lines_with(lines, "INFO sorvasink: negotiated video/x-raw", "format=(string)YUY2"), 2u);
    EXPECT_EQ(lines_with(lines, "INFO sorvasink: 64x48 YUY2 in a 64x48+0+0 window, 3 buffers: granted 3 buffers",
                         ""),
              1u);
    EXPECT_EQ(lines_with(lines, "INFO sorvasink: 80x60 YUY2 in a 80x60+0+0 window, 3 buffers: granted 3 buffers",
                         ""),
              1u);
    EXPECT_EQ(lines_with(lines, "DEBUG sorvasink: frame at ", ""), 4u);
    EXPECT_GT(lines_with(lines, "LOG sorva: sorvalib: ", ""), 0u);
    EXPECT_EQ(lines_with(lines, "", "sorvalib: sorvalib:"), 0u);
    EXPECT_EQ(lines_with(lines, "", "radeon: [radeon]"), 0u);
}

// The sorvasink column of the comparison with GStreamer's own sinks in
// docs/sorvasink.md, row by row (the layout test above holds that no
// prepare-window-handle message is posted: its element messages are
// exactly the layout).
TEST(SorvaSink, KeepsTheConventionsTheDocsCompare)
{
    GstElementFactory *factory = gst_element_factory_find("sorvasink");
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory)), static_cast<guint>(GST_RANK_NONE));
    GstElement *sink = gst_element_factory_create(factory, nullptr);
    gst_object_unref(factory);
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(GST_IS_VIDEO_SINK(sink));
    EXPECT_TRUE(GST_IS_VIDEO_OVERLAY(sink));
    EXPECT_TRUE(GST_IS_COLOR_BALANCE(sink));
    EXPECT_FALSE(G_TYPE_CHECK_INSTANCE_TYPE(sink, GST_TYPE_NAVIGATION));
    EXPECT_EQ(gst_color_balance_get_balance_type(GST_COLOR_BALANCE(sink)), GST_COLOR_BALANCE_HARDWARE);
    gboolean force_aspect = FALSE, fullscreen = TRUE;
    gint colorkey = 0;
    g_object_get(sink, "force-aspect-ratio", &force_aspect, "fullscreen", &fullscreen, "colorkey", &colorkey, nullptr);
    EXPECT_TRUE(force_aspect);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(colorkey, -1);
    EXPECT_EQ(g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "pixel-aspect-ratio"), nullptr);
    EXPECT_EQ(gst_base_sink_get_max_lateness(GST_BASE_SINK(sink)), 5 * static_cast<gint64>(GST_MSECOND));
    EXPECT_TRUE(gst_base_sink_is_qos_enabled(GST_BASE_SINK(sink)));
    std::vector<std::string> categories;
    GSList *all = gst_debug_get_all_categories();
    for (const GSList *c = all; c != nullptr; c = c->next) {
        const std::string name = gst_debug_category_get_name(static_cast<GstDebugCategory *>(c->data));
        if (name.rfind("sorva", 0) == 0)
            categories.push_back(name);
    }
    g_slist_free(all);
    std::sort(categories.begin(), categories.end());
    EXPECT_EQ(categories, (std::vector<std::string>{"sorva", "sorvasink"}));

    // Upstream is offered GstVideoMeta and no pool: frames are copied.
    g_object_set(sink, "machine", "sim:radeon", nullptr);
    ASSERT_NE(gst_element_set_state(sink, GST_STATE_READY), GST_STATE_CHANGE_FAILURE);
    GstPad *pad = gst_element_get_static_pad(sink, "sink");
    GstCaps *caps = gst_caps_from_string("video/x-raw,format=YUY2,width=64,height=48,framerate=30/1");
    GstQuery *query = gst_query_new_allocation(caps, TRUE);
    EXPECT_TRUE(gst_pad_query(pad, query));
    guint index = 0;
    EXPECT_TRUE(gst_query_find_allocation_meta(query, GST_VIDEO_META_API_TYPE, &index));
    EXPECT_EQ(gst_query_get_n_allocation_pools(query), 0u);
    gst_query_unref(query);
    gst_caps_unref(caps);
    gst_object_unref(pad);
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
}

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
    // plugin), of GStreamer's core, base and good plugins and this one
    // (tests/gst/CMakeLists.txt says why).
    g_setenv("GST_PLUGIN_PATH", SORVA_GST_PLUGIN_PATH, TRUE);
    g_setenv("GST_REGISTRY", SORVA_GST_REGISTRY, TRUE);
    g_setenv("GST_REGISTRY_FORK", "no", TRUE);
    g_setenv("GST_PLUGIN_LOADING_WHITELIST", SORVA_GST_PLUGIN_SOURCES, TRUE);
    gst_init(&argc, &argv);
    const int result = RUN_ALL_TESTS();
    gst_deinit();
    return result;
}
