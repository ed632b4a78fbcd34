// SPDX-License-Identifier: LGPL-2.1-or-later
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

// Small synthetic clips are written to the temporary directory, the play command is run in process
// on them, and its exit status, captured output and PNG files are judged. Each frame is one flat
// grey, brighter than the one before, so a single pixel tells which frame a picture shows. The
// parameterized tests repeat the same checks for two presets, each with its own FourCC and chroma
// layout; the plain tests after them cover refusals and colour space names. Every capture of an
// output stream has to be fetched before that stream is captured again.
constexpr unsigned width = 32, height = 16, frames = 7;

// The luma of frame f: a flat grey, darker to lighter.
unsigned char luma(unsigned f)
{
    // With 7 frames the values run from 40 to 40 + 25 * 6 = 190, so they fit in a byte. The step
    // of 25 leaves room for the margin of 20 that the order test asks for on screen.
    return static_cast<unsigned char>(40 + 25 * f);
}

// A clip of flat grey frames in a colour space of 4:2:0, 4:2:2 or mono
// samples, the last frame short of cut bytes.
std::string write_clip_in(const std::string &name, const std::string &colour_space, size_t cut = 0)
{
    const std::string path = testing::TempDir() + name;
    std::string bytes = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F25:1 Ip A1:1 C" +
                        colour_space + "\n";
    // rfind with position 0 is a prefix test, so 422p8 counts as 4:2:2 and mono8 as mono. Any
    // other name gets the 4:2:0 layout.
    const bool c422 = colour_space.rfind("422", 0) == 0;
    const bool mono = colour_space.rfind("mono", 0) == 0;
    // Bytes in one chroma plane: 16 * 8 = 128 for 4:2:0, 16 * 16 = 256 for 4:2:2 and none for
    // mono. A 4:2:0 frame is thus 6 + 512 + 2 * 128 = 774 bytes with its FRAME line.
    const size_t chroma = mono ? 0 : size_t{width / 2} * (c422 ? height : height / 2);
    for (unsigned f = 0; f < frames; ++f)
        bytes += "FRAME\n" + std::string(width * height, char(luma(f))) + std::string(2 * chroma, char(128));
    // The cut comes off the end of the whole clip, so it shortens the last plane of the last
    // frame. It must not exceed the size, as the unsigned subtraction would wrap.
    bytes.resize(bytes.size() - cut);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller uses the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string write_clip(const std::string &name, bool c422)
{
    return write_clip_in(name, c422 ? "422" : "420jpeg");
}

// The green of the screen's pixel at x, y of a PNG file.
int green_at(const std::string &path, unsigned x, unsigned y)
{
    png_image image{};
    // libpng requires the version before the read begins. A failure gives -1, which no pixel can
    // have.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return -1;
    // The format has to be set between begin and finish: it makes libpng convert to three bytes
    // per pixel, and PNG_IMAGE_SIZE is computed from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which the index below relies on; its + 1 picks
    // green out of red, green and blue.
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
        // The name of a parameterized test contains a slash, as in ARangeOfTheClip/YV12, which
        // would be taken for a directory in the path.
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string clip = write_clip(name + ".y4m", GetParam().c422);
        // Pictures of an earlier run would be listed with the new ones and break the comparison of
        // names.
        std::filesystem::remove_all(dir);
        // Seven frames go through three buffers, so buffers have to be used again while the clip
        // plays.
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
    // The FourCC in the name keeps the two families apart when their tests run at the same time.
    const std::string dir = testing::TempDir() + "play_all_" + GetParam().fourcc;
    ASSERT_EQ(play(dir, {}), 0);
    std::vector<std::string> expected;
    for (unsigned f = 0; f < frames; ++f) {
        char name[32];
        // Six digits with leading zeros make the name order equal to the frame order, which the
        // sorted listing depends on.
        std::snprintf(name, sizeof name, "frame-%06u.png", f);
        expected.push_back(name);
    }
    ASSERT_EQ(files_of(dir), expected);
    // Grey brightens frame by frame: each picture shows the next frame.
    int previous = -1;
    for (const std::string &name : expected) {
        // The picture lies at 100,50 and is 64x32, so its centre is 100 + 32, 50 + 16.
        const int green = green_at(dir + "/" + name, 132, 66);
        // An unreadable picture gives -1 and fails here too, since the bound is at least 19.
        EXPECT_GT(green, previous + 20) << name;
        previous = green;
    }
}

TEST_P(PlayClip, ARangeOfTheClip)
{
    const std::string dir = testing::TempDir() + "play_range_" + GetParam().fourcc;
    ASSERT_EQ(play(dir, {"--input-frames", "2-4"}), 0);
    // Both ends of the range are included, and the files keep the clip's frame numbers instead of
    // starting from 0.
    EXPECT_EQ(files_of(dir), (std::vector<std::string>{"frame-000002.png", "frame-000003.png", "frame-000004.png"}));
}

TEST_P(PlayClip, ARangePastTheClipFailsAfterItsLastFrame)
{
    const std::string dir = testing::TempDir() + "play_past_" + GetParam().fourcc;
    testing::internal::CaptureStderr();
    // Frames 5 and 6 exist and are shown before the end of the clip is met, so this is a failure
    // at run time, not a usage error, and their two pictures stay.
    EXPECT_EQ(play(dir, {"--input-frames", "5-9"}), exit_failure);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(": has 7 frames, --input-frames asks for frames 5 to 9\n"), std::string::npos) << errors;
    EXPECT_EQ(files_of(dir), (std::vector<std::string>{"frame-000005.png", "frame-000006.png"}));
}

// A test name suffix may hold only letters, digits and underscores, so the FourCC is used; the
// presets contain a colon.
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
    const std::string truncated = write_clip_in("grey_truncated.y4m", "420jpeg", 5);
    const std::string unframed = testing::TempDir() + "grey_unframed.y4m";
    // The 6000 bytes are far more than one frame needs, so the refusal comes from the absent FRAME
    // line right after the 41-byte header and not from a lack of data.
    std::ofstream(unframed, std::ios::binary) << "YUV4MPEG2 W32 H16 F25:1 Ip A1:1 C420jpeg\n" << std::string(6000, '\x10');
    // --src is left out because each case brings its own.
    const Arguments base = {"play", "--machine", "sim:radeon", "--fourcc", "YV12", "--dest", "64x32+0+0"};
    const Case cases[] = {
        {{"--src", "32x16", "--play"}, "--play needs --input"},
        {{"--src", "32x16", "--input-frames", "1-2"}, "--input-frames needs --input"},
        {{"--src", "32x16", "--input", clip, "--play", "--frames", "1"}, "--play needs --frames 2 or more"},
        {{"--src", "32x16", "--input", clip, "--input-frames", "3-1"},
         "bad --input-frames \"3-1\" (A-B, frame numbers from 0, A not after B)"},
        {{"--src", "64x16", "--input", clip},
         clip + ": its frames are 32x16, the source is 64x16 (give --src 32x16)"},
        // Frame 6's Cr plane (at 41 + 6 * 774 + 6 + 512 + 128: a header of 41 bytes,
        // frames of 774) lacks 5 of its 128 bytes.
        {{"--src", "32x16", "--input", truncated, "--frames", "2", "--play"},
         truncated + ": frame 6 is truncated: its Cr plane at byte 5331 has 123 of 128 bytes"},
        {{"--src", "32x16", "--input", truncated}, truncated + ": frame 6 is truncated: its Cr plane at byte 5331 has 123 of 128 bytes"},
        {{"--src", "32x16", "--input", unframed}, unframed + ": expected FRAME at byte 41"},
        // Pitch alignments are the listed ones only.
        {{"--src", "32x16", "--src-pitch", "48,32,32"}, "bad --src-pitch \"48,32,32\" (each 16, 32, 64, 128, 256 or 0)"},
        {{"--src", "32x16", "--src-pitch", "64,512,0"}, "bad --src-pitch \"64,512,0\" (each 16, 32, 64, 128, 256 or 0)"},
        {{"--src", "32x16", "--src-pitch", "0,0,8"}, "bad --src-pitch \"0,0,8\" (each 16, 32, 64, 128, 256 or 0)"},
        {{"--src", "32x16", "--src-pitch", "4294967295,16,16"},
         "bad --src-pitch \"4294967295,16,16\" (each 16, 32, 64, 128, 256 or 0)"},
    };
    for (const Case &c : cases) {
        Arguments args = base;
        args.insert(args.end(), c.args.begin(), c.args.end());
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_command_line(args), exit_usage);
        // The whole text is compared, so a second message or a missing hint at the help would fail
        // as well.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("sorvactl play: ") + c.error + "; see 'sorvactl play --help'\n");
    }
}

// Colour spaces that name their 8-bit samples play as the plain ones do.
TEST(PlayClipColourSpaces, EightBitSamplesNamedPlay)
{
    struct Case {
        const char *colour_space;
        const char *preset;
        const char *fourcc;
    };
    const Case cases[] = {
        {"420p8", "sim:radeon", "YV12"},
        {"422p8", "sim:nvidia", "YUY2"},
        {"mono8", "sim:radeon", "Y800"},
        {"mono", "sim:radeon", "Y800"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour_space);
        // The colour space in the file name gives each case a clip of its own.
        const std::string clip = write_clip_in(std::string("grey_") + c.colour_space + ".y4m", c.colour_space);
        const Arguments args = {"play", "--machine", c.preset, "--fourcc", c.fourcc, "--src", "32x16",
                                "--dest", "64x32+100+50", "--frames", "2", "--input", clip, "--play"};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = run_command_line(args);
        testing::internal::GetCapturedStdout();
        // Reading a named sample depth must not even cause a warning, so standard error has to
        // stay empty besides the status being 0.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(status, 0);
    }
}

}  // namespace
}  // namespace sorvactl
