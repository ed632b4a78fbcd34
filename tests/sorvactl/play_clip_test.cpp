// play --input CLIP --play on both card families: each frame of the clip is
// shown in turn, one picture per frame shown, through the buffers a player
// flips between.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sorvactl/command.h"

namespace sorvactl {
namespace {

constexpr unsigned width = 32, height = 16, frames = 7;

// The luma of frame f: a flat grey, darker to lighter.
unsigned char luma(unsigned f)
{
    return static_cast<unsigned char>(40 + 25 * f);
}

// A clip of flat grey frames, 4:2:0 or 4:2:2.
std::string write_clip(const std::string &name, bool c422)
{
    const std::string path = testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary);
    out << "YUV4MPEG2 W" << width << " H" << height << " F25:1 Ip A1:1 C" << (c422 ? "422" : "420jpeg") << "\n";
    const size_t chroma = size_t{width / 2} * (c422 ? height : height / 2);
    for (unsigned f = 0; f < frames; ++f)
        out << "FRAME\n" << std::string(width * height, char(luma(f))) << std::string(2 * chroma, char(128));
    return path;
}

// The green of the screen's pixel at x, y of a PNG file.
int green_at(const std::string &path, unsigned x, unsigned y)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return -1;
    return pixels[(size_t{y} * image.width + x) * 3 + 1];
}

struct Family {
    const char *preset;
    const char *fourcc;
    bool c422;
};

class PlayClip : public testing::TestWithParam<Family> {
protected:
    static const testing::TestInfo *test_info() { return testing::UnitTest::GetInstance()->current_test_info(); }

    // Plays the clip with extra arguments; the exit status.
    int play(const std::string &dir, const Arguments &extra)
    {
        // CTest runs the cases in parallel: each writes its own clip.
        std::string name = test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string clip = write_clip(name + ".y4m", GetParam().c422);
        std::filesystem::remove_all(dir);
        Arguments args = {"play",    "--machine", GetParam().preset, "--fourcc", GetParam().fourcc, "--src",
                          "32x16",   "--dest",    "64x32+100+50",    "--frames", "3",               "--input",
                          clip,      "--play",    "--screenshot-each", dir};
        args.insert(args.end(), extra.begin(), extra.end());
        testing::internal::CaptureStdout();
        const int status = run_command_line(args);
        testing::internal::GetCapturedStdout();
        return status;
    }

    // The files of dir, in name order.
    static std::vector<std::string> files_of(const std::string &dir)
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(PlayClip, EveryFrameIsShownInOrder)
{
    const std::string dir = testing::TempDir() + "play_all_" + GetParam().fourcc;
    ASSERT_EQ(play(dir, {}), 0);
    std::vector<std::string> expected;
    for (unsigned f = 0; f < frames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06u.png", f);
        expected.push_back(name);
    }
    ASSERT_EQ(files_of(dir), expected);
    // Grey brightens frame by frame: each picture shows the next frame.
    int previous = -1;
    for (const std::string &name : expected) {
        const int green = green_at(dir + "/" + name, 132, 66);
        EXPECT_GT(green, previous + 20) << name;
        previous = green;
    }
}

TEST_P(PlayClip, ARangeOfTheClip)
{
    const std::string dir = testing::TempDir() + "play_range_" + GetParam().fourcc;
    ASSERT_EQ(play(dir, {"--input-frames", "2-4"}), 0);
    EXPECT_EQ(files_of(dir), (std::vector<std::string>{"frame-000002.png", "frame-000003.png", "frame-000004.png"}));
}

TEST_P(PlayClip, ARangePastTheClipFailsAfterItsLastFrame)
{
    const std::string dir = testing::TempDir() + "play_past_" + GetParam().fourcc;
    testing::internal::CaptureStderr();
    EXPECT_EQ(play(dir, {"--input-frames", "5-9"}), exit_failure);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(": has 7 frames, --input-frames asks for frames 5 to 9\n"), std::string::npos) << errors;
    EXPECT_EQ(files_of(dir), (std::vector<std::string>{"frame-000005.png", "frame-000006.png"}));
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, PlayClip,
                         testing::Values(Family{"sim:radeon", "YV12", false}, Family{"sim:nvidia", "YUY2", true}),
                         [](const testing::TestParamInfo<Family> &family) { return std::string(family.param.fourcc); });

TEST(PlayClipOptions, AreCheckedBeforeTheSession)
{
    struct Case {
        Arguments args;
        std::string error;
    };
    const std::string clip = write_clip("grey_checks.y4m", false);
    const Arguments base = {"play", "--machine", "sim:radeon", "--fourcc", "YV12", "--dest", "64x32+0+0"};
    const Case cases[] = {
        {{"--src", "32x16", "--play"}, "--play needs --input"},
        {{"--src", "32x16", "--input-frames", "1-2"}, "--input-frames needs --input"},
        {{"--src", "32x16", "--input", clip, "--play", "--frames", "1"}, "--play needs --frames 2 or more"},
        {{"--src", "32x16", "--input", clip, "--input-frames", "3-1"},
         "bad --input-frames \"3-1\" (A-B, frame numbers from 0, A not after B)"},
        {{"--src", "64x16", "--input", clip},
         clip + ": its frames are 32x16, the source is 64x16 (give --src 32x16)"},
    };
    for (const Case &c : cases) {
        Arguments args = base;
        args.insert(args.end(), c.args.begin(), c.args.end());
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_command_line(args), exit_usage);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("sorvactl play: ") + c.error + "; see 'sorvactl play --help'\n");
    }
}

}  // namespace
}  // namespace sorvactl
