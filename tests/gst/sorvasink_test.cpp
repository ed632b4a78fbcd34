// sorvasink in pipelines on the virtual cards, run in this process: what
// the screen shows against the frames scaled by libswscale, negotiation,
// a file played back, the controls, and the failures the bus must carry.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/gst/pipeline_run.h"
#include "tests/gst/reference_image.h"

namespace sorva_gst_test {
namespace {

namespace fs = std::filesystem;

// Window floors of what the virtual cards show against libswscale's
// bicubic scaling of the same frame.
constexpr double radeon_psnr_floor = 30.0;
constexpr double nvidia_psnr_floor = 30.0;

fs::path output_dir()
{
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(SORVA_GST_TEST_OUTPUT) / (std::string(info->test_suite_name()) + "." + info->name());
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

struct Window {
    unsigned x, y, width, height;
};

// Every screenshot's window against its frame, in order; the PSNR of each.
std::vector<double> window_psnrs(const fs::path &dir, const std::vector<RawFrame> &frames, const Window &w)
{
    std::vector<double> values;
    for (size_t n = 0; n < frames.size(); ++n) {
        const RgbPicture screen = read_png(shot(dir, static_cast<unsigned>(n)));
        values.push_back(psnr(crop(screen, w.x, w.y, w.width, w.height), reference_rgb(frames[n], w.width, w.height)));
    }
    return values;
}

void expect_clean_end(const RunResult &run)
{
    EXPECT_TRUE(run.eos);
    for (const BusError &e : run.errors)
        ADD_FAILURE() << e.source << ": " << e.message << " | " << e.debug;
}

TEST(SorvaSink, Yv12OnTheRadeonMatchesEveryFrameScaled)
{
    const fs::path dir = output_dir();
    const std::string source =
        "videotestsrc num-buffers=30 pattern=ball ! video/x-raw,format=YV12,width=640,height=480";
    const Window window{96, 64, 800, 600};
    const RunResult run = run_pipeline(source + " ! sorvasink name=sink machine=sim:radeon x=96 y=64 width=800 "
                                                "height=600 screenshot-location=" + (dir / "shot-%05d.png").string());
    expect_clean_end(run);
    const std::vector<RawFrame> frames = pull_frames(source);
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_FALSE(fs::exists(shot(dir, 30)));
    const std::vector<double> values = window_psnrs(dir, frames, window);
    for (size_t n = 0; n < values.size(); ++n)
        EXPECT_GE(values[n], radeon_psnr_floor) << "frame " << n;
}

TEST(SorvaSink, NvidiaTakesYuy2ByNegotiationThroughVideoconvert)
{
    const fs::path dir = output_dir();
    const std::string source = "videotestsrc num-buffers=10 pattern=ball ! video/x-raw,width=320,height=240";
    const RunResult run = run_pipeline(source + " ! videoconvert ! sorvasink name=sink machine=sim:nvidia "
                                                "screenshot-location=" + (dir / "shot-%05d.png").string());
    expect_clean_end(run);
    EXPECT_NE(run.sink_caps.find("format=(string)YUY2"), std::string::npos) << run.sink_caps;
    const std::vector<RawFrame> frames = pull_frames(source + " ! videoconvert ! video/x-raw,format=YUY2");
    ASSERT_EQ(frames.size(), 10u);
    const std::vector<double> values = window_psnrs(dir, frames, {0, 0, 320, 240});
    for (size_t n = 0; n < values.size(); ++n)
        EXPECT_GE(values[n], nvidia_psnr_floor) << "frame " << n;
}

// Each screenshot is closest to its own frame of the file: they come in order.
TEST(SorvaSink, FilePlaysBackThroughDecodebinInOrder)
{
    const fs::path dir = output_dir();
    const std::string clip = (dir / "clip.ogg").string();
    const RunResult encoded = run_pipeline("videotestsrc num-buffers=12 pattern=ball ! "
                                           "video/x-raw,width=320,height=240,framerate=25/1 ! theoraenc ! oggmux ! "
                                           "filesink location=" + clip);
    expect_clean_end(encoded);
    const std::string decoded = "filesrc location=" + clip + " ! decodebin ! videoconvert";
    const RunResult run = run_pipeline(decoded + " ! sorvasink name=sink machine=sim:radeon screenshot-location=" +
                                       (dir / "shot-%05d.png").string());
    expect_clean_end(run);
    const std::string format = run.sink_caps.substr(run.sink_caps.find("format=(string)") + 15, 4);
    const std::vector<RawFrame> frames = pull_frames(decoded + " ! video/x-raw,format=" + format);
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_FALSE(fs::exists(shot(dir, 12)));
    for (size_t n = 0; n < frames.size(); ++n) {
        const RgbPicture window = crop(read_png(shot(dir, static_cast<unsigned>(n))), 0, 0, 320, 240);
        const double own = psnr(window, reference_rgb(frames[n], 320, 240));
        EXPECT_GE(own, radeon_psnr_floor) << "frame " << n;
        for (size_t other = 0; other < frames.size(); ++other) {
            if (other == n)
                continue;
            EXPECT_GT(own, psnr(window, reference_rgb(frames[other], 320, 240))) << n << " vs " << other;
        }
    }
}

}  // namespace
}  // namespace sorva_gst_test

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    gst_init(&argc, &argv);
    return RUN_ALL_TESTS();
}
