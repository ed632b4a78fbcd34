// SPDX-License-Identifier: LGPL-2.1-or-later
// Taking a card into use: its messages, the registers it reads and writes,
// the state it leaves, and the cards and failures it refuses.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include <sorva/fourcc.h>

#include "overlay_drivers/nvidia/nv_equalizer.h"
#include "overlay_drivers/nvidia/nv_operations.h"
#include "overlay_drivers/nvidia/nvidia_drv.h"
#include "sim/cards/nvidia/nvidia_card.h"
#include "sim/presets/presets.h"
#include "tests/drivers/driver_fixture.h"

using namespace nvidia_vid;
using namespace drivertest;
namespace sim = sorva::sim;

namespace {

// Brings the driver up on simulated machines and compares its messages, register accesses and
// mappings with what is expected. The usual path builds a fixture from a preset, alters a
// register, a base address or a fault where the case needs it, and then calls probe_and_init. The
// probe has to come first, because nv_init refuses to run without a probed chip. Several failure
// cases also count the live shared blocks, so a mapping made before the error must have been given
// back.
std::string pointer_text(uintptr_t address)
{
    char text[32];
    // Uses %p because the aperture's address is known only at run time, and the expected text must
    // spell it the way the driver prints it.
    std::snprintf(text, sizeof text, "%p", reinterpret_cast<void *>(address));
    return text;
}

struct InitResult {
    int result;
    std::string out;
};

// Runs both calls under one capture, so out holds the probe's lines followed by those of init.
InitResult probe_and_init(DriverFixture &m)
{
    InitResult r{};
    r.out = captured_stdout([&] {
        EXPECT_EQ(nv_probe(0, 0), 0);
        r.result = nv_init();
    });
    // Only a successful init is reported to the fixture; after a refusal there is no open session
    // to close.
    if (r.result == 0)
        m.opened();
    return r;
}

} // namespace

// One card of each register layout: the GeForce unlocks through the CRTC,
// the RIVA 128 through the sequencer and reads its depth bit from PRAMDAC.
TEST(NvInit, MessagesAndAccessesOfEachArchitecture)
{
    struct Case {
        const char *preset;
        // The text is split where the register base goes, since that address can't be written into
        // the table.
        std::string head, arch, rest; // out: head, arch + register base, rest
        std::vector<std::string> trace;
    };
    // The mode lines follow from the CRTC values by the VGA rules. Index 0x01 holds the width in
    // characters of 8 pixels less one: 0x7F gives 128 * 8 = 1024. Index 0x12 holds the low 8 bits
    // of the height less one, and index 0x07 adds bit 8 from its bit 1 and bit 9 from its bit 6:
    // 0xFF with 0x40 gives 255 + 512 + 1 = 768, and 0xDF with 0x02 gives 223 + 256 + 1 = 480.
    const Case cases[] = {
        {"sim:nvidia", "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\nmapping phys: fd000000, size: 12615680\n",
         "[nvidia_vid] arch 10 register base ",
         "mapping phys: 80000000, size: 33554432\n"
         "[nvidia_vid] detected memory size 32 MB\n"
         "[nvidia_vid] MTRR set up\n"
         "[nvidia_vid] video mode: 1024x768@32\n",
         {
             r32(0x10020C, 0x02000003),
             // unlock, then the mode
             w8(0x6013C4, 0x06), w8(0x6013C5, 0x57), w8(0x6013D4, 0x1F), w8(0x6013D5, 0x57),
             w8(0x6013D4, 0x28), r8(0x6013D5, 0x03),
             w8(0x6013D4, 0x01), r8(0x6013D5, 0x7F),
             w8(0x6013D4, 0x12), r8(0x6013D5, 0xFF),
             w8(0x6013D4, 0x07), r8(0x6013D5, 0x40), r8(0x6013D5, 0x40),
             w8(0x6013D4, 0x13), r8(0x6013D5, 0x00),
             w8(0x6013D4, 0x19), r8(0x6013D5, 0x40),
             w8(0x6013D4, 0x25), r8(0x6013D5, 0x00),
             // units already enabled; the colour key is saved
             r32(0x000200, 0x11111111),
             r32(0x008B00, 0x00000000),
         }},
        {"sim:riva128", "[nvidia_vid] Found chip: Riva128\nmapping phys: fd000000, size: 12615680\n",
         "[nvidia_vid] arch 3 register base ",
         "mapping phys: 80000000, size: 4194304\n"
         "[nvidia_vid] detected memory size 4 MB\n"
         "[nvidia_vid] MTRR set up\n"
         "[nvidia_vid] video mode: 640x480@16\n",
         {
             r32(0x100000, 0x00000022), r32(0x000000, 0x00030122),
             w8(0x0C03C4, 0x06), w8(0x0C03C5, 0x57),
             w8(0x6013D4, 0x28), r8(0x6013D5, 0x02), r32(0x680600, 0x00001000),
             w8(0x6013D4, 0x01), r8(0x6013D5, 0x4F),
             w8(0x6013D4, 0x12), r8(0x6013D5, 0xDF),
             w8(0x6013D4, 0x07), r8(0x6013D5, 0x02), r8(0x6013D5, 0x02),
             w8(0x6013D4, 0x13), r8(0x6013D5, 0xA0),
             w8(0x6013D4, 0x19), r8(0x6013D5, 0x00),
             w8(0x6013D4, 0x25), r8(0x6013D5, 0x00),
             r32(0x000200, 0x11111111),
             r32(0x680240, 0x00000000),
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        DriverFixture m(nvidia_drv, c.preset);
        InitResult r = probe_and_init(m);
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.out, c.head + c.arch + pointer_text(m.aperture()) + "\n" + c.rest);
        // The whole trace is compared, so an added, missing or reordered register access fails
        // here.
        EXPECT_EQ(m.trace(), c.trace);
    }
}

TEST(NvInit, ScreenModes)
{
    struct Case {
        const char *preset;
        std::vector<std::string> overrides;
        int pixel_format; // CRTC 0x28 forced, or -1
        const char *line;
    };
    const Case cases[] = {
        {"sim:tnt", {}, -1, "[nvidia_vid] video mode: 800x600@16\n"},
        {"sim:tnt", {"--mode", "800x600x15"}, -1, "[nvidia_vid] video mode: 800x600@15\n"},
        {"sim:nvidia", {"--mode", "1280x1024x8"}, -1, "[nvidia_vid] video mode: 1280x1024@8\n"},
        {"sim:geforce6", {"--mode", "640x480x32"}, -1, "[nvidia_vid] video mode: 640x480@32\n"},
        {"sim:nvidia", {"--mode", "1024x768x16"}, 0, "[nvidia_vid] video mode: 1024x768@4\n"},
    };
    for (const Case &c : cases) {
        DriverFixture m(nvidia_drv, c.preset, c.overrides);
        // Forced after the machine is built, to replace the value belonging to the 16-bit mode.
        // The driver then reports depth 4, which shows that it goes by this register.
        if (c.pixel_format >= 0)
            m.card<sorva::sim::NvidiaCard>().set_crtc(0x28, static_cast<uint8_t>(c.pixel_format));
        InitResult r = probe_and_init(m);
        ASSERT_EQ(r.result, 0);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.preset << "\n" << r.out;
    }
}

TEST(NvInit, EnablesTheMediaUnitsWhenAnyIsOff)
{
    sim::MachineDescription pc = sim::build_preset("sim:tnt", {});
    pc.cards[0].registers[0x000200] = 0x00100011; // PFB and PMEDIA on, PVIDEO off
    pc.cards[0].registers[0x680240] = 0x00001234; // key left by the desktop
    DriverFixture m(nvidia_drv, pc);
    InitResult r = probe_and_init(m);
    ASSERT_EQ(r.result, 0);
    EXPECT_NE(r.out.find("[nvidia_vid] video mode: 800x600@16\nPVIDEO and PFB disabled, enabling...\n"),
              std::string::npos);
    const std::vector<std::string> lines = m.trace();
    // The last three accesses are the ones of interest: the unit register is read, written back
    // with bit 28 added and its other bits kept, and then the colour key is read.
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{r32(0x000200, 0x00100011), w32(0x000200, 0x10100011),
                                              r32(0x680240, 0x00001234)}));
    // Also looks at the card itself, to show that the traced write took effect.
    EXPECT_EQ(m.card<sorva::sim::NvidiaCard>().register32(0x000200), 0x10100011u);
}

TEST(NvInit, LeavesUnitsThatAreAllOnAlone)
{
    sim::MachineDescription pc = sim::build_preset("sim:nvidia", {});
    pc.cards[0].registers[0x000200] = 0xFFFFFFFF;
    DriverFixture m(nvidia_drv, pc);
    InitResult r = probe_and_init(m);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.out.find("PVIDEO and PFB"), std::string::npos);
    // A result of 0 from rfind with position 0 means the line starts with this text, so no trace
    // line may be a write to the unit register.
    for (const std::string &line : m.trace())
        EXPECT_NE(line.rfind("W32 000200", 0), 0u) << line;
}

TEST(NvInit, EqualizerCapabilityFollowsTheOverlayClass)
{
    for (const auto &[preset, cap] : {std::pair{"sim:riva128", 1}, {"sim:tnt", 1}, {"sim:nvidia", 0xF},
                                     {"sim:geforce6", 0xF}}) {
        DriverFixture m(nvidia_drv, preset);
        ASSERT_EQ(probe_and_init(m).result, 0);
        sorva_video_eq_s got;
        // This and the brightness below differ from the expected answers, so a get that left the
        // record untouched would fail.
        got.cap = (sorva_veq_cap)0x1F;
        got.brightness = 7;
        EXPECT_EQ(nv_get_eq(&got), 0);
        EXPECT_EQ(got.cap, cap) << preset;
        EXPECT_EQ(got.brightness, 0);
        // A set with cap 0 keeps the capability of init.
        sorva_video_eq_s none{};
        EXPECT_EQ(nv_set_eq(&none), 0);
        nv_get_eq(&got);
        EXPECT_EQ(got.cap, cap) << preset;
    }
}

TEST(NvInit, RefusesCardsTooSmallForTheOverlayArea)
{
    struct Case {
        const char *preset;
        const char *vram;
        const char *line;
    };
    // The 6 MB of the second case are 0x600000 bytes, less than the 0x7D0000 that the overlay area
    // takes on a 16 MB sim:nvidia in the placement test below.
    const Case cases[] = {
        {"sim:tnt", "4", "[nvidia_vid] 4096 KB of video memory leave no room for the overlay\n"},
        {"sim:nvidia", "6", "[nvidia_vid] 6144 KB of video memory leave no room for the overlay\n"},
        {"sim:riva128", "2", "[nvidia_vid] 2048 KB of video memory leave no room for the overlay\n"},
        {"sim:riva128", "1", "[nvidia_vid] 1024 KB of video memory leave no room for the overlay\n"},
    };
    for (const Case &c : cases) {
        // A 320x200 screen at 8 bits needs only 64000 bytes, so the refusal comes from the card's
        // memory size and not from a large desktop.
        DriverFixture m(nvidia_drv, c.preset, {"--vram", c.vram, "--mode", "320x200x8"});
        InitResult r = probe_and_init(m);
        EXPECT_EQ(r.result, ENOMEM) << c.preset << " " << c.vram;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("detected memory size"), std::string::npos);
        // The aperture mapping was given back: the mapping list is empty.
        EXPECT_EQ(m.machine().live_shared_blocks(), 0u);
    }
}

TEST(NvInit, PlacesTheOverlayAreaOnTheSmallestCardsThatHaveRoom)
{
    struct Case {
        const char *preset;
        const char *vram;
        uint32_t offset;
    };
    // Offsets count from the start of video memory, and the room left up to its end grows with the
    // card. On sim:nvidia 16 MB leave 0x1000000 - 0x830000 = 0x7D0000 bytes and 32 MB leave
    // 0x2000000 - 0x1060000 = 0xFA0000, twice as much. On sim:riva128 the room is 0x100000 with 4
    // MB and 0x200000 with 8 MB.
    const Case cases[] = {
        {"sim:tnt", "8", 0x30000},        {"sim:nvidia", "16", 0x830000}, {"sim:nvidia", "32", 0x1060000},
        {"sim:geforce6", "64", 0x3060000}, {"sim:riva128", "4", 0x300000}, {"sim:riva128", "8", 0x600000},
    };
    for (const Case &c : cases) {
        DriverFixture m(nvidia_drv, c.preset, {"--vram", c.vram, "--mode", "320x200x16"});
        ASSERT_EQ(probe_and_init(m).result, 0);
        sorva_playback_s p = playback_request(SORVA_FOURCC_YUY2, 64, 64, 0, 0, 64, 64);
        captured_stdout([&] { EXPECT_EQ(nv_config_playback(&p), 0); });
        // Init does not report where the area lies; the address handed out by nv_config_playback
        // shows it, as a pointer into the card's memory.
        EXPECT_EQ(p.dga_addr, m.card<sorva::sim::NvidiaCard>().video_memory().data + c.offset) << c.preset << " " << c.vram;
    }
}

TEST(NvInit, FailedApertureMappingIsRefused)
{
    sim::MachineDescription pc = sim::build_preset("sim:nvidia", {});
    // Makes the map request fail with this number, which has to reappear in the printed error.
    pc.faults.map_request_error = 87;
    DriverFixture m(nvidia_drv, pc);
    InitResult r = probe_and_init(m);
    EXPECT_EQ(r.result, ENOMEM);
    EXPECT_EQ(r.out, "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\n"
                     "mapping phys: fd000000, size: 12615680\n"
                     "error 87 getting linear address\n"
                     "[nvidia_vid] unable to map the register aperture\n");
    // With no aperture mapped, no register may have been touched.
    EXPECT_TRUE(m.trace().empty());
}

TEST(NvInit, FailedVideoMemoryMappingGivesTheApertureBack)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    // Frame buffer base moved to where nothing decodes.
    m.machine().bus().function(sim::PciAddress{1, 0, 0})->set_bar(1, 0x70000008);
    InitResult r = probe_and_init(m);
    EXPECT_EQ(r.result, ENOMEM);
    EXPECT_NE(r.out.find("mapping phys: 70000000, size: 33554432\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[nvidia_vid] unable to map video memory\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("detected memory size"), std::string::npos);
    // The aperture was mapped before the video memory failed, so a count of 0 means init undid its
    // own first step.
    EXPECT_EQ(m.machine().live_shared_blocks(), 0u);
}

// A base address register that puts the aperture or the frame buffer where
// its region has less left than the driver maps: the host maps only what the
// region holds, and the driver refuses the shortfall, naming both sizes.
TEST(NvInit, MappingsShorterThanTheDriverNeedsAreRefused)
{
    {
        SCOPED_TRACE("register aperture");
        DriverFixture m(nvidia_drv, "sim:nvidia");
        // The region ends at 0xFE000000, so a base of 0xFD800000 leaves 0x800000 = 8388608 bytes
        // of the 12615680 asked for.
        m.machine().bus().function(sim::PciAddress{1, 0, 0})->set_bar(0, 0xFD800000);
        InitResult r = probe_and_init(m);
        EXPECT_EQ(r.result, ENOMEM);
        EXPECT_EQ(r.out, "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\n"
                         "mapping phys: fd800000, size: 12615680\n"
                         "[nvidia_vid] register aperture mapping covers 8388608 of 12615680 bytes\n");
        // Even the part that was mapped must not be used: the size is checked before the first
        // register access.
        EXPECT_TRUE(m.trace().empty());
        EXPECT_EQ(m.machine().live_shared_blocks(), 0u);
    }
    {
        SCOPED_TRACE("video memory");
        DriverFixture m(nvidia_drv, "sim:nvidia");
        // The 32 MB of video memory end at 0x82000000, so this base leaves 0x1000000 = 16777216
        // bytes, half of what the driver maps.
        m.machine().bus().function(sim::PciAddress{1, 0, 0})->set_bar(1, 0x81000008);
        InitResult r = probe_and_init(m);
        EXPECT_EQ(r.result, ENOMEM);
        // The aperture is mapped in full this time, so the line with the architecture and register
        // base appears before the refusal.
        EXPECT_EQ(r.out, "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\n"
                         "mapping phys: fd000000, size: 12615680\n"
                         "[nvidia_vid] arch 10 register base " +
                             pointer_text(m.aperture()) +
                             "\n"
                             "mapping phys: 81000000, size: 33554432\n"
                             "[nvidia_vid] video memory mapping covers 16777216 of 33554432 bytes\n");
        EXPECT_EQ(m.machine().live_shared_blocks(), 0u);
    }
}

TEST(NvInit, WithoutASuccessfulProbeIsRefused)
{
    // This preset has no card for the driver, so the probe answers ENXIO and leaves init without a
    // chip.
    DriverFixture m(nvidia_drv, "sim:none");
    int result = 0;
    std::string out = captured_stdout([&] {
        EXPECT_EQ(nv_probe(0, 0), ENXIO);
        result = nv_init();
    });
    EXPECT_EQ(result, EINTR);
    EXPECT_EQ(out, "[nvidia_vid] no probed chip to initialise\n");
    // The refusal comes before any mapping is asked for, not after one is made and undone.
    EXPECT_EQ(m.machine().map_request_count(), 0u);
}

TEST(NvInit, DestroyReleasesBothMappings)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    ASSERT_EQ(probe_and_init(m).result, 0);
    // One block is the register aperture and the other the video memory.
    EXPECT_EQ(m.machine().live_shared_blocks(), 2u);
    // Drops the accesses made by init, so the empty trace checked below speaks for the closing
    // alone.
    m.clear_trace();
    m.close();
    EXPECT_EQ(m.machine().live_shared_blocks(), 0u);
    EXPECT_TRUE(m.trace().empty()); // no register is touched
    // A second init takes the same card into use again.
    ASSERT_EQ(probe_and_init(m).result, 0);
}

// The OS/2 request packets reach the same card.
TEST(NvInit, OverTheOs2Road)
{
    DriverFixture m(nvidia_drv, "sim:tnt");
    // Attached before the first driver call, so that probe and init both take this road.
    m.machine().attach(sim::Road::os2);
    InitResult r = probe_and_init(m);
    ASSERT_EQ(r.result, 0);
    // ScreenModes expects the same 800x600@16 line from this preset, so the road must not change
    // what the driver reads from the card.
    EXPECT_NE(r.out.find("[nvidia_vid] detected memory size 16 MB\n[nvidia_vid] MTRR set up\n"
                         "[nvidia_vid] video mode: 800x600@16\n"),
              std::string::npos)
        << r.out;
}
