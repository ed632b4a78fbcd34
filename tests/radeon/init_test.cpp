// SPDX-License-Identifier: LGPL-2.1-or-later
// Initialisation and teardown: memory sizing with the two chip
// workarounds, the messages, the monitor lines, the registers saved at init
// and put back at destroy, and what a refused mapping leaves behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "hwaccess/mmio.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_drv.h"
#include "overlay_drivers/radeon/radeon_init.h"
#include "overlay_drivers/radeon/radeon_mmio.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "sim/cards/radeon/radeon_card.h"
#include "sim/presets/presets.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/radeon/radeon_test_support.h"

using namespace radeon_vid;
using radeontest::Device;
using drivertest::captured_stdout;
using drivertest::DriverFixture;
using drivertest::r32;
using drivertest::w32;
using Lines = std::vector<std::string>;
namespace sim = sorva::sim;

// The second argument is the reading after masking, so the choice rests on the device id and on
// whether the masked size is 0. The pairs with the same id prove both halves: 0x5974 with 0 asks
// for the reread, while 0x5974 with 0x04000000 is taken as read.
TEST(RadeonMemorySizing, OnlyAZeroOnTheTwoBuggyChipsIsWorkedAround)
{
    struct Case {
        uint16_t device;
        uint32_t masked;
        radeon_memsize_fix fix;
    };
    const Case cases[] = {
        {0x4C59, 0, MEMSIZE_M6_8MB},
        {0x4C5A, 0, MEMSIZE_M6_8MB},
        {0x4C59, 0x01000000, MEMSIZE_AS_READ},
        {0x5974, 0, MEMSIZE_RS482_REREAD},
        {0x5974, 0x04000000, MEMSIZE_AS_READ},
        {0x5144, 0, MEMSIZE_AS_READ},  // any other chip keeps its 0
        {0x5159, 0, MEMSIZE_AS_READ},  // the M6's desktop sibling
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.device << " " << c.masked);
        EXPECT_EQ(radeon_memsize_fix_for(c.device, c.masked), c.fix);
    }
}

// A plain times four would not pass the first row: 0x00F00000 is 15 MiB, four times that is 60
// MiB, and the mask, which keeps steps of 16 MiB, would leave 48 instead of 64. The last two rows
// fix what an oversized reading gives: 0, not a clamped size.
TEST(RadeonMemorySizing, TheXpress200ReadingIsScaledAndMasked)
{
    struct Case {
        uint32_t config_memsize;
        uint32_t size;
    };
    const Case cases[] = {
        {0x00F00000, 0x04000000},  // 64 MiB
        {0x00400000, 0x01000000},  // 16 MiB
        {0x00000000, 0x00000000},  // 0.4 MiB is masked away
        {0x07C00000, 0x1F000000},  // the largest the field holds
        {0x07F00000, 0x00000000},  // 512 MiB does not fit bits 24-28
        {0xC0000000, 0x00000000},  // the product wraps in 32 bits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.config_memsize);
        EXPECT_EQ(radeon_rs482_memory_size(c.config_memsize), c.size);
    }
}

namespace {

// "0000" + the address in all its hexadecimal digits, as init prints it.
std::string address_text(uintptr_t address)
{
    // Room for 16 digits and the terminator where addresses have 64 bits.
    char text[32];
    // The star takes the field width from an int argument, hence the cast from size_t. Two digits
    // a byte pad the address with zeros to 8 or 16 characters, so the expected text fits either
    // pointer size.
    std::snprintf(text, sizeof text, "%0*" PRIxPTR, int(2 * sizeof(uintptr_t)), address);
    return text;
}

// Looks the address up in the simulated machine rather than in the device, so the tests compare
// the driver's pointer and its printed address with an independent source. It returns the first
// video-memory region, or 0 if there is none.
uintptr_t video_memory_linear(DriverFixture &fx)
{
    for (const sim::Region &region : fx.machine().address_space().regions())
        if (region.kind == sim::RegionKind::video_memory)
            return region.linear;
    return 0;
}

// Both results start at -1, which is neither success nor one of the positive errno values init
// returns, so a call that never ran can't pass for either.
struct Opened {
    int probe = -1;
    int init = -1;
    std::string out;
};

// Both calls run inside one capture, so the output starts with the probe's chip line and the
// expected texts must include it. Init is called whatever the probe returned; a test that depends
// on the probe has to check it itself.
Opened probe_and_init(Device &dev, int verbose = 0)
{
    Opened o;
    o.out = captured_stdout([&] {
        o.probe = radeon_probe(&dev, verbose, 0);
        o.init = radeon_init(&dev);
    });
    return o;
}

// The six registers init saves, in its order, each with a value of its own.
const std::vector<std::pair<uint32_t, uint32_t>> saved_before_init = {
    {0x04E4, 0x00112233}, {0x04E8, 0x00445566}, {0x04EC, 0x00778899},
    {0x04F0, 0x00AABBCC}, {0x04F4, 0x00000121}, {0x0D60, 0xFFFF0001},
};

}  // namespace

TEST(RadeonInit, MapsSizesInstallsDefaultsReportsMonitorsAndSavesTheKeys)
{
    sim::MachineDescription pc = sim::build_preset("sim:radeon", {});
    // The registers are seeded in the description, before the fixture builds the card, so init
    // finds the values in place and no write of them appears in the trace. As the six values
    // differ, a swapped pair would show.
    for (const auto &[offset, value] : saved_before_init)
        pc.cards[0].registers[offset] = value;
    DriverFixture fx(radeon_drv, pc);
    Device dev(fx);
    // Verbosity 1 adds the version line to the output; the tests that leave it at 0 expect the
    // same text without it.
    Opened o = probe_and_init(dev, 1);
    ASSERT_EQ(o.probe, 0);
    ASSERT_EQ(o.init, 0);

    // The whole output is compared, so the order of the steps is fixed too. The ram size line is
    // hexadecimal and the mapping lines decimal: 2000000 and 33554432 are the same 32 MiB.
    EXPECT_EQ(o.out, "[radeon] Found chip: R100 [Radeon 7200 / All-In-Wonder Radeon]\n"
                     "[radeon_vid] version 100\n"
                     "mapping phys: fd000000, size: 65535\n"
                     "virt mem: " + address_text(fx.aperture()) + "\n"
                     "radeon ram size: 2000000\n"
                     "mapping phys: 80000000, size: 33554432\n"
                     "mapped phys mem: 80000000, to " + address_text(video_memory_linear(fx)) +
                     " size: 33554432\n"
                     "[radeon] Video memory = 32Mb\n"
                     "[radeon] Set write-combining type of video memory\n"
                     "2, 0, has crtc2: 0\n"
                     "[radeon] CRT port has CRT monitor connected\n");
    EXPECT_EQ(dev.radeon_mmio_base, reinterpret_cast<volatile uint8_t *>(fx.aperture()));
    EXPECT_EQ(dev.radeon_mem_base, reinterpret_cast<uint8_t *>(video_memory_linear(fx)));
    EXPECT_EQ(dev.radeon_ram_size, 0x02000000u);

    // Memory size; the R100's transform and six-row gamma with the
    // deinterlace pattern; the monitors of a one-CRTC chip; the keys saved.
    Lines want = {
        r32(0x00F8, 0x02000000), w32(0x0D20, 0x12A00000), w32(0x0D24, 0x199018FE),
        w32(0x0D28, 0x12A0F9B0), w32(0x0D2C, 0xF2F0043B), w32(0x0D30, 0x12A02050),
        w32(0x0D34, 0x0000174E), w32(0x0D40, 0x01000000), w32(0x0D44, 0x01000020),
        w32(0x0D48, 0x01000040), w32(0x0D4C, 0x01000080), w32(0x0D50, 0x01000100),
        w32(0x0D54, 0x01000100), w32(0x0474, 0x900AAAAA), r32(0x0020, 0x00000002),
        r32(0x0288, 0x00000000), r32(0x0284, 0x00000000), r32(0x0E40, 0x00000040),
    };
    // The saved keys are the last accesses of init. The single read of 0x0E40 before them is the
    // FIFO wait, which 0x40 satisfies at once; a full wait loop would show as repeated reads.
    for (const auto &[offset, value] : saved_before_init)
        want.push_back(r32(offset, value));
    EXPECT_EQ(fx.trace(), want);
    EXPECT_EQ(dev.rinfo.hasCRTC2, 0);
    EXPECT_EQ(dev.rinfo.crtDispType, MON_CRT);
    EXPECT_EQ(dev.rinfo.dviDispType, MON_NONE);
    EXPECT_EQ(fx.marks(), Lines{});
}

TEST(RadeonInit, DestroyPutsTheSavedRegistersBackAndReleasesBothMappings)
{
    sim::MachineDescription pc = sim::build_preset("sim:radeon", {});
    for (const auto &[offset, value] : saved_before_init)
        pc.cards[0].registers[offset] = value;
    DriverFixture fx(radeon_drv, pc);
    Device dev(fx);
    ASSERT_EQ(probe_and_init(dev).init, 0);
    // What the driver changes while it is open.
    sorva_grkey_s key{};
    key.ckey.op = CKEY_TRUE;
    key.ckey.red = 0xFF;
    captured_stdout([&] { radeon_set_gkey(&dev, &key); });
    // Each register gets the complement of its saved value, for example 0xFFEEDDCC in place of
    // 0x00112233. Every bit is then wrong, including in registers the colour key call may have
    // left alone, so only a real restore can pass.
    for (const auto &[offset, value] : saved_before_init)
        write_reg(&dev, offset, ~value);
    // Makes the later check for 0 blocks mean something: the mappings do hold shared blocks while
    // the device is open.
    EXPECT_GT(fx.machine().live_shared_blocks(), 0u);
    // Drops the accesses of init and of the changes above, so the trace holds what destroy does
    // and nothing else.
    fx.clear_trace();

    radeon_destroy(&dev);
    // Destroy waits for the FIFO once, then writes the six registers in the order in which they
    // were saved.
    Lines want = {r32(0x0E40, 0x00000040)};
    for (const auto &[offset, value] : saved_before_init) {
        want.push_back(w32(offset, value));
        // Asks the card itself for the value, past the driver. The trace is compared after this
        // loop, so this look must not add a line to it, and it doesn't.
        EXPECT_EQ(fx.card<sim::RadeonCard>().register32(offset), value) << std::hex << offset;
    }
    EXPECT_EQ(fx.trace(), want);
    EXPECT_EQ(fx.machine().live_shared_blocks(), 0u);
    // Destroy undoes init but not the probe: the device still counts as probed.
    EXPECT_EQ(dev.probed, 1);

    // A second destroy finds nothing mapped and touches nothing.
    fx.clear_trace();
    radeon_destroy(&dev);
    EXPECT_EQ(fx.trace(), Lines{});
}

// Init must check for the probe before anything else: no mapping is requested and no register is
// touched. The error comes back as a positive errno value.
TEST(RadeonInit, RefusedBeforeAProbe)
{
    DriverFixture fx(radeon_drv, "sim:radeon");
    Device dev(fx);
    int result = -1;
    std::string out = captured_stdout([&] { result = radeon_init(&dev); });
    EXPECT_EQ(result, EINTR);
    EXPECT_EQ(out, "[radeon] Driver was not probed but is being initializing\n");
    EXPECT_EQ(fx.machine().map_request_count(), 0u);
    EXPECT_EQ(fx.trace(), Lines{});
}

// The mapping can fail at three stages, and the driver must treat them alike: ENOMEM, one line of
// its own naming the address, no register access and no shared block left. Only the text of the
// mapping service differs.
TEST(RadeonInit, RefusedRegisterWindowLeavesNothingMapped)
{
    struct Case {
        const char *fault;
        // Empty when the service can't be opened, as it then never gets as far as announcing the
        // request.
        std::string mapping;  // what the mapping service prints
    };
    const Case cases[] = {
        {"map-refused", "mapping phys: fd000000, size: 65535\nerror 6 getting linear address\n"},
        {"map-open-refused", ""},
        {"shared-alloc-fails", "mapping phys: fd000000, size: 65535\nerror allocating shared mem\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", c.fault});
        Device dev(fx);
        Opened o = probe_and_init(dev);
        EXPECT_EQ(o.init, ENOMEM);
        EXPECT_EQ(o.out, "[radeon] Found chip: R100 [Radeon 7200 / All-In-Wonder Radeon]\n" + c.mapping +
                             "no phys mem: fd000000\n");
        EXPECT_EQ(fx.trace(), Lines{});
        EXPECT_EQ(fx.machine().live_shared_blocks(), 0u);
    }
}

TEST(RadeonInit, SmallRegisterWindowIsEnoughForTheCore)
{
    // Every register the initialisation and teardown touch lies below 16 KiB.
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "register-window-16k"});
    // The window ends at 0x4000; the highest offset in the traces expected here is 0x0E40. Destroy
    // is run as well because it waits on and writes registers through the same window.
    Device dev(fx);
    ASSERT_EQ(probe_and_init(dev).init, 0);
    radeon_destroy(&dev);
    EXPECT_EQ(fx.marks(), Lines{});
    EXPECT_EQ(fx.machine().live_shared_blocks(), 0u);
}

TEST(RadeonInit, RefusedVideoMemoryReleasesTheRegisterWindow)
{
    // A size that masks to 0 on a chip without a workaround stays 0, and a
    // mapping of no bytes is refused: a CONFIG_MEMSIZE reading 0, or 8 MiB,
    // which lies below bits 24-28 (no machine has such a card: the register
    // is seeded with it).
    struct Case {
        std::vector<std::string> overrides;
        uint32_t config_memsize;
    };
    const Case cases[] = {
        {{"--fault", "memsize-zero"}, 0},
        {{}, 0x00800000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config_memsize);
        sorva::sim::MachineDescription description =
            sorva::sim::build_preset("sim:radeon", sorva::sim::parse_overrides(c.overrides));
        // The zero row gets its reading from the fault option, so only the other row is seeded
        // here. 0x00800000 has no bit in 24-28 and masks to 0 as well.
        if (c.config_memsize != 0)
            description.cards.at(0).registers[0x00F8] = c.config_memsize;
        DriverFixture fx(radeon_drv, description);
        Device dev(fx);
        Opened o = probe_and_init(dev);
        EXPECT_EQ(o.init, ENOMEM);
        // The driver prints the reading before masking it, so the second row expects 800000 here
        // although the mapping that follows asks for 0 bytes.
        char raw_line[40];
        std::snprintf(raw_line, sizeof raw_line, "radeon ram size: %x\n", c.config_memsize);
        EXPECT_EQ(o.out, "[radeon] Found chip: R100 [Radeon 7200 / All-In-Wonder Radeon]\n"
                         "mapping phys: fd000000, size: 65535\n"
                         "virt mem: " + address_text(fx.aperture()) + "\n" + raw_line +
                         "mapping phys: 80000000, size: 0\n"
                         "error 22 getting linear address\n"
                         "cant map phys mem: 80000000, size: 0\n");
        // The size read is the only register access: init gives up before it writes the transform
        // and gamma or saves the keys, so there is nothing to put back.
        EXPECT_EQ(fx.trace(), Lines{r32(0x00F8, c.config_memsize)});
        EXPECT_EQ(fx.machine().live_shared_blocks(), 0u);
        EXPECT_EQ(dev.radeon_mmio_base, nullptr);
    }
}

// A memory BAR smaller than the memory CONFIG_MEMSIZE reports: the host maps
// only the BAR, and frames near the top of memory would lie past it.
TEST(RadeonInit, VideoMemoryTheMappingDoesNotCoverIsRefused)
{
    // The BAR holds 16 MiB, or 16777216 bytes, against the 33554432 the card reports. The mapping
    // call itself succeeds, so the refusal has to come from a check of the length covered, and by
    // then there are two mappings to release.
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "memory-bar=16"});
    Device dev(fx);
    Opened o = probe_and_init(dev);
    EXPECT_EQ(o.init, ENOMEM);
    EXPECT_EQ(o.out, "[radeon] Found chip: R100 [Radeon 7200 / All-In-Wonder Radeon]\n"
                     "mapping phys: fd000000, size: 65535\n"
                     "virt mem: " + address_text(fx.aperture()) + "\n"
                     "radeon ram size: 2000000\n"
                     "mapping phys: 80000000, size: 33554432\n"
                     "mapped phys mem: 80000000, to " + address_text(video_memory_linear(fx)) +
                         " size: 33554432\n"
                     "[radeon] video memory mapping covers 16777216 of 33554432 bytes\n");
    EXPECT_EQ(fx.trace(), Lines{r32(0x00F8, 0x02000000)});
    EXPECT_EQ(fx.machine().live_shared_blocks(), 0u);
    EXPECT_EQ(dev.radeon_mmio_base, nullptr);
    // Video memory was mapped in this case, so its pointer must be cleared along with that of the
    // register window.
    EXPECT_EQ(dev.radeon_mem_base, nullptr);
}

TEST(RadeonInit, MemorySizeAndMonitorsOfEachVirtualCard)
{
    struct Case {
        const char *preset;
        std::vector<std::string> overrides;
        std::string sizing;    // from the raw size line to the video-memory line
        uint32_t ram_size;
        // The Xpress 200 workaround reads the register a second time, so it counts 2. The M6
        // workaround sets a fixed 8 MiB and needs no second read.
        int memsize_reads;
        std::string monitors;  // from the scratch line on
    };
    const Case cases[] = {
        {"sim:radeon9800", {}, "radeon ram size: 8000000\n", 0x08000000, 1,
         "a, 0, has crtc2: 1\n"
         "[radeon] DVI port has DFP monitor connected\n"
         "[radeon] CRT port has CRT monitor connected\n"},
        {"sim:radeon9200", {}, "radeon ram size: 4000000\n", 0x04000000, 1,
         "2, 0, has crtc2: 1\n"
         "[radeon] DVI port has no monitor connected\n"
         "[radeon] CRT port has CRT monitor connected\n"},
        {"sim:mobility-m6", {},
         "radeon ram size: 0\n"
         "[radeon] Working around buggy Radeon Mobility M6 (0 vs. 8MB ram)\n",
         0x00800000, 1,
         "400, 0, has crtc2: 1\n"
         "[radeon] DVI port has no monitor connected\n"
         "[radeon] CRT port has LCD monitor connected\n"},
        {"sim:xpress200", {},
         "radeon ram size: f00000\n"
         "[radeon] Working around buggy RS482 Radeon Xpress 200 Memory Detection\n",
         0x04000000, 2,
         "2, 0, has crtc2: 1\n"
         "[radeon] DVI port has no monitor connected\n"
         "[radeon] CRT port has CRT monitor connected\n"},
        {"sim:xpress200", {"--vram", "16"},
         "radeon ram size: 300000\n"
         "[radeon] Working around buggy RS482 Radeon Xpress 200 Memory Detection\n",
         0x01000000, 2,
         "2, 0, has crtc2: 1\n"
         "[radeon] DVI port has no monitor connected\n"
         "[radeon] CRT port has CRT monitor connected\n"},
        {"sim:igp", {}, "radeon ram size: 2000000\n", 0x02000000, 1,
         "2, 0, has crtc2: 0\n"
         "[radeon] CRT port has CRT monitor connected\n"},
    };
    for (const Case &c : cases) {
        // Overrides come as an option and its value, so element 1 is the value, such as 16; a lone
        // option without a value would break this line.
        SCOPED_TRACE(std::string(c.preset) + (c.overrides.empty() ? "" : " " + c.overrides[1]));
        DriverFixture fx(radeon_drv, c.preset, c.overrides);
        Device dev(fx);
        Opened o = probe_and_init(dev);
        ASSERT_EQ(o.init, 0);
        EXPECT_EQ(dev.radeon_ram_size, c.ram_size);

        const size_t sizing = o.out.find("radeon ram size:");
        // The search starts at the size line because the register window has already printed a
        // "mapping phys: " line further up. Both positions are checked before substr uses them, as
        // it throws on npos.
        const size_t mapping = o.out.find("mapping phys: ", sizing);
        ASSERT_NE(sizing, std::string::npos);
        ASSERT_NE(mapping, std::string::npos);
        EXPECT_EQ(o.out.substr(sizing, mapping - sizing), c.sizing);
        char size_line[64];
        std::snprintf(size_line, sizeof size_line, "[radeon] Video memory = %uMb\n", c.ram_size >> 20);
        EXPECT_NE(o.out.find(size_line), std::string::npos);
        const size_t monitors = o.out.find("has crtc2");
        ASSERT_NE(monitors, std::string::npos);
        // Steps back to the newline before "has crtc2" to find the start of that line, then
        // compares everything to the end of the output, so the monitor lines must also be the last
        // thing init prints.
        EXPECT_EQ(o.out.substr(o.out.rfind('\n', monitors) + 1), c.monitors);

        int memsize_reads = 0;
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test; its result adds 1 or 0 to the count.
        for (const std::string &line : fx.trace())
            memsize_reads += line.rfind("R32 0000F8 ", 0) == 0;
        EXPECT_EQ(memsize_reads, c.memsize_reads);
        radeon_destroy(&dev);
    }
}

// A card whose engine never reports FIFO room must not hang the caller or leave a half-open
// device. Init still gets through the mappings and the key reads, then returns ETIMEDOUT with
// everything released.
TEST(RadeonInit, HungEngineFailsTheInitialisationWithoutHoldingItUp)
{
    DriverFixture fx(radeon_drv, "sim:radeon", {"--fault", "engine-hung"});
    Device dev(fx);
    Opened o = probe_and_init(dev);
    // The key save's FIFO wait gives up after one recovery and says so
    // once; the registers are read all the same, but an engine that takes
    // no register write fails the init, which gives both mappings back.
    EXPECT_EQ(o.init, ETIMEDOUT);
    const std::string warning = "[radeon] the engine gave no FIFO room for 2000000 status reads nor after a "
                                "reset: it is taken as hung, and later waits read once\n";
    EXPECT_EQ(o.out.substr(o.out.size() - warning.size()), warning);
    // Collapsing folds a run of equal lines into one with a count. Without it the status reads
    // alone would fill millions of lines.
    Lines tail = radeontest::collapsed(fx.trace());
    // The seven lines are the folded status reads and the six key reads. The check must come
    // first, since end() - 7 is invalid on a shorter list.
    ASSERT_GE(tail.size(), 7u);
    tail.erase(tail.begin(), tail.end() - 7);
    // The count is 2000000 reads before the reset and 2000000 after it. The keys read 0 because
    // this card wasn't seeded, and no write follows them: the failed init doesn't try to restore
    // registers on an engine that takes no writes.
    EXPECT_EQ(tail, (Lines{radeontest::times(r32(0x0E40, 0x80000000), 4000000), r32(0x04E4, 0),
                           r32(0x04E8, 0), r32(0x04EC, 0), r32(0x04F0, 0), r32(0x04F4, 0),
                           r32(0x0D60, 0)}));
    EXPECT_EQ(fx.card<sim::RadeonCard>().soft_resets(), 1u);
    EXPECT_EQ(fx.machine().live_shared_blocks(), 0u);
    EXPECT_EQ(dev.radeon_mmio_base, nullptr);
    EXPECT_EQ(dev.radeon_mem_base, nullptr);
}
