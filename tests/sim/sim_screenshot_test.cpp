// SPDX-License-Identifier: LGPL-2.1-or-later
// Screenshots through the C simulation API: the size first, the pixels into
// a buffer that holds them, the same bytes in a PNG file each time.
#include <gtest/gtest.h>

#include <sorva/sim.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Takes pictures of a simulated nvidia machine, into memory and into PNG files, without ever
// attaching it: the simulator paints the desktop by itself and the library is not involved.
// MachineFixture creates the machine and destroys it at the end of the test, also when an ASSERT
// leaves early. The buffer calls follow a two-step protocol in which a first call without a buffer
// reports the size and a second brings the pixels.
struct MachineFixture {
    sorva_sim_machine *machine = sorva_sim_create("sim:nvidia", 0, nullptr, nullptr);
    ~MachineFixture() { sorva_sim_destroy(machine, nullptr); }
};

std::vector<char> file_bytes(const std::string &path)
{
    // A file that cannot be opened reads as an empty vector.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SimScreenshot, AskForTheSizeThenTakeThePixels)
{
    MachineFixture m;
    ASSERT_NE(m.machine, nullptr);
    unsigned width = 0, height = 0;
    sorva_sim_error_s error{};
    // The size query reports a bad argument, yet still fills in width and height. At 3 bytes a
    // pixel, 1024 * 768 * 3 = 2359296.
    EXPECT_EQ(sorva_sim_screenshot(m.machine, 0, nullptr, 0, &width, &height, &error), SORVA_SIM_BAD_ARGUMENT);
    EXPECT_STREQ(error.text, "sorva_sim_screenshot: the picture needs 2359296 bytes");
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(height, 768u);

    // One byte short of the need and filled with 7, so a partial write would show in the first
    // byte.
    std::vector<unsigned char> rgb(size_t{width} * height * 3 - 1, 7);
    EXPECT_EQ(sorva_sim_screenshot(m.machine, 0, rgb.data(), rgb.size(), nullptr, nullptr, nullptr),
              SORVA_SIM_BAD_ARGUMENT);
    EXPECT_EQ(rgb[0], 7);  // a buffer too small is left alone

    // Now exactly the size asked for, which must be enough.
    rgb.resize(rgb.size() + 1);
    EXPECT_EQ(sorva_sim_screenshot(m.machine, 0, rgb.data(), rgb.size(), nullptr, nullptr, &error), SORVA_SIM_OK);
    // The painted desktop: a grid line in the corner, the mode's white digits.
    EXPECT_EQ(std::vector<unsigned char>(rgb.begin(), rgb.begin() + 3), (std::vector<unsigned char>{224, 224, 224}));
    // Rows are packed without padding, so pixel (20, 12) starts at (12 * 1024 + 20) * 3 = 36924.
    const size_t ink = (size_t{12} * width + 20) * 3;  // top row of the "1" of "1024x768x32"
    EXPECT_EQ(std::vector<unsigned char>(rgb.begin() + long(ink), rgb.begin() + long(ink) + 3),
              (std::vector<unsigned char>{255, 255, 255}));
}

TEST(SimScreenshot, BadCardsAndPathsAreRefused)
{
    MachineFixture m;
    sorva_sim_error_s error{};
    unsigned width = 0;
    // Cards count from 0 and this machine has one, so 1 is the first bad number.
    EXPECT_EQ(sorva_sim_screenshot(m.machine, 1, nullptr, 0, &width, nullptr, &error), SORVA_SIM_BAD_ARGUMENT);
    EXPECT_STREQ(error.text, "sorva_sim_screenshot: the machine has no card 1");
    EXPECT_EQ(sorva_sim_screenshot(nullptr, 0, nullptr, 0, nullptr, nullptr, &error), SORVA_SIM_BAD_ARGUMENT);
    EXPECT_STREQ(error.text, "sorva_sim_screenshot: no machine");
    EXPECT_EQ(sorva_sim_write_png(m.machine, -1, "x.png", &error), SORVA_SIM_BAD_ARGUMENT);
    EXPECT_EQ(sorva_sim_write_png(m.machine, 0, nullptr, &error), SORVA_SIM_BAD_ARGUMENT);
    // A path the system refuses has a status of its own, apart from the bad arguments above, and
    // the text carries the system's reason.
    EXPECT_EQ(sorva_sim_write_png(m.machine, 0, "/nonexistent-folder/x.png", &error), SORVA_SIM_NO_RESOURCES);
    EXPECT_STREQ(error.text, "cannot write /nonexistent-folder/x.png: No such file or directory");

    // A machine without a display card refuses even card 0.
    sorva_sim_machine *none = sorva_sim_create("sim:none", 0, nullptr, nullptr);
    EXPECT_EQ(sorva_sim_write_png(none, 0, "x.png", &error), SORVA_SIM_BAD_ARGUMENT);
    EXPECT_STREQ(error.text, "sorva_sim_write_png: the machine has no card 0");
    sorva_sim_destroy(none, nullptr);
}

TEST(SimScreenshot, TheSameScreenGivesTheSameFile)
{
    MachineFixture m;
    const std::string a = testing::TempDir() + "sim_a.png", b = testing::TempDir() + "sim_b.png";
    ASSERT_EQ(sorva_sim_write_png(m.machine, 0, a.c_str(), nullptr), SORVA_SIM_OK);
    ASSERT_EQ(sorva_sim_write_png(m.machine, 0, b.c_str(), nullptr), SORVA_SIM_OK);
    const std::vector<char> first = file_bytes(a);
    EXPECT_EQ(first, file_bytes(b));
    const std::string all(first.begin(), first.end());
    // The lengths, 18 and 16, count the NUL between keyword and value. Finding both texts also
    // rules out that two empty files passed as equal.
    EXPECT_NE(all.find(std::string("Machine\0sim:nvidia", 18)), std::string::npos);
    // The literal is split because \0 followed by the digits 10 would be read as the single octal
    // escape \010.
    EXPECT_NE(all.find(std::string("Mode\0" "1024x768x32", 16)), std::string::npos);
}

}  // namespace
