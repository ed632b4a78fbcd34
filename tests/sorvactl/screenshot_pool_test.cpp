// SPDX-License-Identifier: LGPL-2.1-or-later
// Screenshots handed to the worker pool: each file holds the screen as it was
// when it was asked for, and a file that cannot be written ends the series.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/machine.h"
#include "sim/presets/presets.h"
#include "sim/scanout/png_file.h"
#include "sim/screenshot.h"
#include "tools/sorvactl/screenshot_pool.h"

namespace sorvactl {
namespace {

// Hands screenshots of a changing simulated screen to a ScreenshotPool and compares the files with
// PNGs encoded on the test's own thread at the same moments. Radeon owns the machine, draws the
// next picture and encodes the expected file. The files are read after finish has returned. The
// second test puts a path that cannot be opened in the middle of a series and checks what was
// written before it, what is missing after it and what is reported.
std::vector<uint8_t> file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool exists(const std::string &path)
{
    return std::ifstream(path).good();
}

struct Radeon {
    sorva::sim::Machine machine{sorva::sim::build_preset("sim:radeon", {})};

    // A desktop that differs from the one before: a line of pixels in its
    // own grey.
    void draw(unsigned n)
    {
        const sorva::sim::MemorySpan vram = machine.video_memory(0);
        // Offsets assume 1280 pixels a line and 4 bytes a pixel: for n = 2 the first byte written
        // is 4 * 2560 = 10240 and its value is 26. Earlier lines stay as they are, and the largest
        // value, 11 * 13 = 143, still fits a byte.
        for (unsigned x = 0; x < 64; ++x)
            vram.data[4 * (n * 1280 + x)] = static_cast<uint8_t>(n * 13);
    }
    std::vector<uint8_t> png() const
    {
        const sorva::sim::Screenshot shot = sorva::sim::take_screenshot(machine, 0, "sim:radeon");
        return sorva::sim::encode_png(shot.image, shot.text);
    }
};

TEST(ScreenshotPool, EachFileShowsTheScreenWhenItWasAskedFor)
{
    Radeon radeon;
    ScreenshotPool pool(3);
    std::vector<std::vector<uint8_t>> expected;
    for (unsigned n = 0; n < 12; ++n) {
        radeon.draw(n);
        // The expected file is encoded before the submit, and the next round draws into the same
        // memory. A pool that read the screen late would show a later line.
        expected.push_back(radeon.png());
        ASSERT_TRUE(pool.submit(radeon.machine, "sim:radeon", testing::TempDir() + "pool-" + std::to_string(n) + ".png"));
    }
    ASSERT_TRUE(pool.finish());
    for (unsigned n = 0; n < 12; ++n)
        EXPECT_TRUE(file_bytes(testing::TempDir() + "pool-" + std::to_string(n) + ".png") == expected[n]) << n;
}

TEST(ScreenshotPool, AFileThatCannotBeWrittenEndsTheSeries)
{
    Radeon radeon;
    const std::string dir = testing::TempDir();
    const std::vector<std::string> paths = {dir + "series-0.png", dir + "series-1.png", "/nonexistent-dir/series-2.png",
                                            dir + "series-3.png", dir + "series-4.png"};
    // Files left by an earlier run would spoil the checks of which ones exist.
    for (const std::string &path : paths)
        std::remove(path.c_str());
    testing::internal::CaptureStderr();
    ScreenshotPool pool(2);
    // What submit returns is left open here; a refusal is expected once finish has reported the
    // failure.
    for (const std::string &path : paths)
        pool.submit(radeon.machine, "sim:radeon", path);
    EXPECT_FALSE(pool.finish());
    // The whole text is compared, so the paths after the failed one must add no lines of their
    // own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "sorvactl: cannot write /nonexistent-dir/series-2.png: No such file or directory\n");
    EXPECT_TRUE(exists(paths[0]));
    EXPECT_TRUE(exists(paths[1]));
    EXPECT_FALSE(exists(paths[3]));
    EXPECT_FALSE(exists(paths[4]));
    EXPECT_FALSE(pool.submit(radeon.machine, "sim:radeon", paths[3]));
}

}  // namespace
}  // namespace sorvactl
