// SPDX-License-Identifier: LGPL-2.1-or-later
// A Radeon whose memory BAR is shorter than the video memory the card
// reports: on both roads the driver cannot map what it would touch, so
// svlOpen fails and leaves nothing held.  On the OS/2 road the linear-address
// packet cannot describe a shorter mapping, so the request fails whole.
#include <gtest/gtest.h>

#include <sorva/host.h>
#include <sorva/sim.h>
#include <sorva/sorva.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Opens the library on simulated Radeons whose memory BAR is cut down to a few MiB and checks that
// the open is refused cleanly. Each BarCase names a preset, a BAR size and a road; the generator
// at the end combines them, and the test builds, attaches and destroys a fresh machine for each.
// The refusal is recognised by the text printed on stdout, which differs between the roads, and by
// the host's counts of open handles and mappings.
struct BarCase {
    const char *preset;
    const char *bar_mib;
    int road;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its settings and
// not raw bytes.
void PrintTo(const BarCase &c, std::ostream *os)
{
    *os << c.preset << " memory-bar=" << c.bar_mib << (c.road == SORVA_SIM_ROAD_OS2 ? " os2" : " direct");
}

std::string case_name(const ::testing::TestParamInfo<BarCase> &info)
{
    // Skips the "sim:" prefix. GoogleTest accepts letters, digits and underscores in these names,
    // so sim:mobility-m6 with 1 MiB on the OS/2 road becomes mobility_m6_bar_1_os2.
    std::string name = std::string(info.param.preset + 4) + "_bar_" + info.param.bar_mib +
                       (info.param.road == SORVA_SIM_ROAD_OS2 ? "_os2" : "_direct");
    for (char &c : name)
        if (c == '-')
            c = '_';
    return name;
}

class ShortMemoryBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(ShortMemoryBar, OpenFailsAndHoldsNothing)
{
    const BarCase &c = GetParam();
    // Kept in a named string because args holds a pointer into it until the machine is created.
    const std::string fault = std::string("memory-bar=") + c.bar_mib;
    const char *args[] = {"--fault", fault.c_str()};
    sorva_sim_error_s error{};
    sorva_sim_machine *machine = sorva_sim_create(c.preset, 2, args, &error);
    ASSERT_NE(machine, nullptr) << error.text;
    ASSERT_EQ(sorva_sim_attach(machine, c.road, &error), SORVA_SIM_OK) << error.text;

    // Text still buffered from earlier would otherwise land in the capture.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    SVXContext *ctx = svlOpen(".", "radeon", 0, 1);
    std::fflush(stdout);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ctx, nullptr) << printed;
    // If the open succeeds after all, the handle is closed, since an open handle would make the
    // destroy below answer busy.
    if (ctx)
        svlClose(ctx);
    const std::string refusal = c.road == SORVA_SIM_ROAD_OS2 ? "error 487 getting linear address\n"
                                                             : "video memory mapping covers ";
    EXPECT_NE(printed.find(refusal), std::string::npos) << printed;
    EXPECT_NE(printed.find("sorvalib: Can't init driver\n"), std::string::npos) << printed;

    // Read before the machine is destroyed, so the counts show what the failed open itself left
    // behind.
    const sorva_host_use_s use = sorva_host_use();
    EXPECT_EQ(use.open_handles, 0u);
    EXPECT_EQ(use.live_mappings, 0u);
    EXPECT_EQ(sorva_sim_destroy(machine, &error), SORVA_SIM_OK) << error.text;
}

std::vector<BarCase> every_radeon_preset_and_bar()
{
    // Six presets, three sizes and two roads make 36 cases. The strings are literals, so the
    // stored pointers stay valid.
    std::vector<BarCase> cases;
    for (const char *preset : {"sim:radeon", "sim:radeon9200", "sim:radeon9800", "sim:igp", "sim:mobility-m6",
                               "sim:xpress200"})
        for (const char *bar : {"1", "2", "4"})
            for (int road : {SORVA_SIM_ROAD_DIRECT, SORVA_SIM_ROAD_OS2})
                cases.push_back({preset, bar, road});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RadeonPresets, ShortMemoryBar, ::testing::ValuesIn(every_radeon_preset_and_bar()),
                         case_name);

}  // namespace
