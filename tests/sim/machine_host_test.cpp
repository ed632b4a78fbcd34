// SPDX-License-Identifier: LGPL-2.1-or-later
// The host services of a machine, its fault knobs, and the checks on a
// description, seen directly and through the hardware access layer.
#include <gtest/gtest.h>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "hwaccess/pci.h"
#include "hwaccess/physmem.h"
#include "sim/machine.h"
#include "sim/presets/presets.h"
#include "sim/sim_error.h"
#include "tests/sim/test_card.h"
#include "tests/support/playback_request.h"

namespace sorva::sim {
namespace {

// Drives a simulated machine from three sides: straight through its table of host services,
// through pci_scan and map_phys_mem once it is attached, and through whole svl playback handles.
// Attaching installs the machine's services for the entire process, so a test that attaches
// depends on earlier handles and mappings having been given back. Fault knobs and card settings go
// into a MachineDescription before the Machine is built from it, and a bad description makes the
// constructor throw. The last tests destroy the machine first and use the handle or mapping
// afterwards.
TEST(MachineHost, AnswersFromTheMachine)
{
    Machine machine{fixtures::machine_with_test_card()};
    const sorva_host_services_s &host = machine.host_services();
    EXPECT_EQ(host.pci_open(host.ctx), 0);
    uint32_t value = 0;
    EXPECT_EQ(host.pci_read(host.ctx, 1, 0x00, 0x00, &value), 0);
    // The first configuration word holds the vendor in its low half and the device in its high
    // half: 0x1234 and 0x5678.
    EXPECT_EQ(value, 0x56781234u);
    EXPECT_EQ(host.pci_read(host.ctx, 1, 0x00, 0x14, &value), 0);
    // The base address 0xE0000000 with bit 3 set, the PCI mark for prefetchable memory.
    EXPECT_EQ(value, 0xE0000008u);
    EXPECT_EQ(host.pci_read(host.ctx, 3, 0x00, 0x00, &value), 0);
    // Reading a function that does not exist is no error: the call returns 0 and the value is all
    // ones, as on a real bus.
    EXPECT_EQ(value, 0xFFFFFFFFu);
    // Offset 1 is not on a 32-bit boundary, so the read is refused.
    EXPECT_EQ(host.pci_read(host.ctx, 1, 0x00, 0x01, &value), EINVAL);
    host.pci_close(host.ctx);
    // Four calls, four reads: the read of the absent function and the refused one are counted too.
    EXPECT_EQ(machine.bus().read_count(), 4u);

    EXPECT_EQ(host.map_open(host.ctx), 0);
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    EXPECT_EQ(host.map_request(host.ctx, 0xE0001000, 0x1000, &linear, &mapped), 0);
    // The address keeps the offset into the region: video memory starts at 0x5b0000000000 and the
    // request begins 0x1000 bytes into it.
    EXPECT_EQ(linear, 0x5b0000001000u);
    EXPECT_EQ(mapped, 0x1000u);
    // Video memory ends at 0xE0800000, so 0x1000 bytes remain of the 0x4000 asked for. The call
    // still succeeds, which is why a caller has to look at the mapped size.
    EXPECT_EQ(host.map_request(host.ctx, 0xE07FF000, 0x4000, &linear, &mapped), 0);
    EXPECT_EQ(mapped, 0x1000u) << "only the last page of video memory";
    EXPECT_EQ(host.map_request(host.ctx, 0x10000000, 0x1000, &linear, &mapped), ENXIO);
    host.map_close(host.ctx);
    // The refused request counts as well.
    EXPECT_EQ(machine.map_request_count(), 3u);

    host.wait_key(host.ctx);
    EXPECT_EQ(machine.key_waits(), 1u);
}

TEST(MachineHost, HandsOutAndTakesBackSharedBlocks)
{
    Machine machine{fixtures::machine_with_test_card()};
    const sorva_host_services_s &host = machine.host_services();
    void *first = host.alloc_shared(host.ctx, 16);
    void *second = host.alloc_shared(host.ctx, 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(machine.live_shared_blocks(), 2u);
    host.free_shared(host.ctx, first);
    // An address the machine did not hand out is ignored; the count drops from 2 to 1 for the
    // first block alone.
    int not_ours = 0;
    host.free_shared(host.ctx, &not_ours);
    EXPECT_EQ(machine.live_shared_blocks(), 1u);
    host.free_shared(host.ctx, second);
    EXPECT_EQ(machine.live_shared_blocks(), 0u);
}

// One row of the knob table: the faults to set and what each service must then return. The name
// becomes part of the test name, so it has to be unique and made of letters, digits and
// underscores.
struct FaultCase {
    const char *name;
    HostFaults faults;
    int pci_open, map_open, map_request;
    bool alloc_gives_block;
};

class MachineFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(MachineFaults, EachKnobBreaksItsServiceOnly)
{
    MachineDescription description = fixtures::machine_with_test_card();
    description.faults = GetParam().faults;
    Machine machine{description};
    const sorva_host_services_s &host = machine.host_services();
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    EXPECT_EQ(host.pci_open(host.ctx), GetParam().pci_open);
    EXPECT_EQ(host.map_open(host.ctx), GetParam().map_open);
    // Asked for even when map_open has just failed: in the map_open row this still returns 0,
    // which shows that one knob does not spill over into another service.
    EXPECT_EQ(host.map_request(host.ctx, 0xFD000000, 0x1000, &linear, &mapped), GetParam().map_request);
    void *block = host.alloc_shared(host.ctx, 16);
    EXPECT_EQ(block != nullptr, GetParam().alloc_gives_block);
    // In the shared_alloc row block is null, so this call also covers handing null back.
    host.free_shared(host.ctx, block);
}

// Each row after the first sets a single HostFaults field, in the order config open, map open, map
// request, shared allocation. The codes must come back unchanged, so values such as 110 and 87
// need no errno name here.
INSTANTIATE_TEST_SUITE_P(
    Knobs, MachineFaults,
    ::testing::Values(FaultCase{"none", HostFaults{}, 0, 0, 0, true},
                      FaultCase{"config_open", HostFaults{ENOENT, 0, 0, false}, ENOENT, 0, 0, true},
                      FaultCase{"map_open", HostFaults{0, 110, 0, false}, 0, 110, 0, true},
                      FaultCase{"map_request", HostFaults{0, 0, 87, false}, 0, 0, 87, true},
                      FaultCase{"shared_alloc", HostFaults{0, 0, 0, true}, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<FaultCase> &param_info) { return std::string(param_info.param.name); });

TEST(MachineThroughLibrary, TheScanFindsTheCardBehindTheBridge)
{
    Machine machine{fixtures::machine_with_test_card()};
    machine.attach(Road::direct);
    pciinfo_s records[PCI_MAX_CARDS];
    unsigned count = 0;
    ASSERT_EQ(pci_scan(records, &count), 0);
    // Asserted because records[2] is read next; the card behind the bridge comes last, on bus 1.
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(records[2].bus, 1);
    EXPECT_EQ(records[2].vendor, 0x1234);
    EXPECT_EQ(records[2].device, 0x5678);
    EXPECT_EQ(records[2].base0, 0xFD000000u);
    // The record has the flag bits removed: the configuration word reads 0xE0000008, the record
    // says 0xE0000000.
    EXPECT_EQ(records[2].base1, 0xE0000000u);
}

TEST(MachineThroughLibrary, AConfigServiceThatCannotBeOpenedFailsTheScan)
{
    MachineDescription description = fixtures::machine_with_test_card();
    description.faults.config_open_error = ENODEV;
    Machine machine{description};
    machine.attach(Road::direct);
    pciinfo_s records[PCI_MAX_CARDS];
    unsigned count = 0;
    EXPECT_EQ(pci_scan(records, &count), ENODEV);
    EXPECT_EQ(count, 0u);
}

TEST(MachineThroughLibrary, MappingsLandInTheMachinesRegions)
{
    Machine machine{fixtures::machine_with_test_card()};
    machine.attach(Road::direct);
    ::testing::internal::CaptureStdout();
    void *registers = map_phys_mem(0xFD000000, 0xC08000);
    void *vram = map_phys_mem(0xE0000000, 8u << 20);
    void *outside = map_phys_mem(0x20000000, 0x1000);
    // The size is printed in decimal (0xC08000 is 12615680), and the line appears before the
    // request is made, so the refused mapping prints it as well, followed by the code for ENXIO.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "mapping phys: fd000000, size: 12615680\n"
              "mapping phys: e0000000, size: 8388608\n"
              "mapping phys: 20000000, size: 4096\n"
              "error 6 getting linear address\n");
    EXPECT_EQ(registers, reinterpret_cast<void *>(0x5a0000000000));
    EXPECT_EQ(vram, reinterpret_cast<void *>(0x5b0000000000));
    EXPECT_EQ(outside, nullptr);
    // Each live mapping holds one shared block. Three were asked for and one was refused, which
    // leaves two.
    EXPECT_EQ(machine.live_shared_blocks(), 2u);
    unmap_phys_mem(registers, 0xC08000);
    unmap_phys_mem(vram, 8u << 20);
    EXPECT_EQ(machine.live_shared_blocks(), 0u);
}

// The library's list of live mappings keeps its entries until the driver
// unmaps, which may be after the machine that handed them out is gone: under
// the sanitizers a block freed too early or never freed fails this test.  A
// new machine is not attached under such a list, whose addresses point into
// the machine that is gone.
TEST(MachineThroughLibrary, MappingListEntriesOutliveTheirMachine)
{
    // Declared outside the block so that the mapping can still be unmapped after the first machine
    // is destroyed.
    void *registers = nullptr;
    {
        Machine first{fixtures::machine_with_test_card()};
        first.attach(Road::direct);
        ::testing::internal::CaptureStdout();
        registers = map_phys_mem(0xFD000000, 0x1000);
        ::testing::internal::GetCapturedStdout();
        ASSERT_NE(registers, nullptr);
        EXPECT_EQ(first.live_shared_blocks(), 1u);
    }
    Machine second{fixtures::machine_with_test_card()};
    try {
        second.attach(Road::direct);
        // Reached when attach does not throw; without it a wrongly accepted attach would go
        // unnoticed here.
        ADD_FAILURE() << "attached under a stale mapping list";
    } catch (const SimError &error) {
        EXPECT_EQ(error.code(), SimErrorCode::busy);
        EXPECT_STREQ(error.what(), "cannot attach the machine: the library holds 0 open handles and 1 live "
                                   "mapping through the installed host services; close its handles first");
    }
    // Unmapping clears the stale entry. The same machine object can then attach, so a refused
    // attach does not spoil it.
    unmap_phys_mem(registers, 0x1000);
    second.attach(Road::direct);
    EXPECT_EQ(second.live_shared_blocks(), 0u);
}

TEST(MachineThroughLibrary, FailingMapRequestsAndAllocationsGiveNull)
{
    struct Case {
        HostFaults faults;
        const char *printed;
    };
    // The text shows how far each call came: a refused request and a failed allocation both come
    // after the mapping line, while a failed map_open ends the call before anything is printed.
    const Case cases[] = {
        {HostFaults{0, 0, 87, false},
         "mapping phys: fd000000, size: 4096\nerror 87 getting linear address\n"},
        {HostFaults{0, 0, 0, true}, "mapping phys: fd000000, size: 4096\nerror allocating shared mem\n"},
        {HostFaults{0, 5, 0, false}, ""},
    };
    for (const Case &c : cases) {
        MachineDescription description = fixtures::machine_with_test_card();
        description.faults = c.faults;
        Machine machine{description};
        // A failed mapping leaves no entry in the library's list, so this machine can go at the
        // end of the turn and the next one can attach.
        machine.attach(Road::direct);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(map_phys_mem(0xFD000000, 0x1000), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    }
}

TEST(MachineDescriptionChecks, RefusesCardsNoMachineCanHave)
{
    struct Case {
        const char *name;
        // Changes one thing in a card that is otherwise valid, so a refusal can be put down to
        // that change.
        void (*spoil)(CardDescription &card);
    };
    const Case cases[] = {
        {"no model", [](CardDescription &card) { card.model = nullptr; }},
        {"desktop larger than video memory",
         [](CardDescription &card) { card.mode = DesktopMode{2048, 1536, 32}; }},
        {"no such depth", [](CardDescription &card) { card.mode.bits_per_pixel = 12; }},
        {"empty desktop", [](CardDescription &card) { card.mode.width = 0; }},
        {"card on a taken position", [](CardDescription &card) { card.position = {0, 0, 0}; }},
        {"video memory over the registers", [](CardDescription &card) { card.vram_base = 0xFD000000; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MachineDescription description = fixtures::machine_with_test_card();
        c.spoil(description.cards[0]);
        try {
            // The description is checked in the constructor, so building the object is the whole
            // test.
            Machine machine{description};
            ADD_FAILURE() << "built";
        } catch (const SimError &error) {
            EXPECT_EQ(error.code(), SimErrorCode::bad_description);
        }
    }
}

TEST(MachineDescriptionChecks, NamesTheCardThatDoesNotFit)
{
    MachineDescription description = fixtures::machine_with_test_card();
    // This desktop needs 2048 * 1536 * 4 = 12582912 bytes, more than the card's 8388608.
    description.cards[0].mode = DesktopMode{2048, 1536, 32};
    try {
        Machine machine{description};
        FAIL() << "built";
    } catch (const SimError &error) {
        EXPECT_STREQ(error.what(),
                     "card at 01:00.0: a 2048x1536x32 desktop does not fit in 8388608 bytes of video memory");
    }
}

}  // namespace
}  // namespace sorva::sim

namespace sorva::sim {
namespace {

struct GoneCase {
    const char *preset;
};

class MachineGoneUnderHandles : public ::testing::TestWithParam<GoneCase> {};

// A machine destroyed while the library holds a configured, playing handle
// on it: every call on the handle fails with ENODEV without reaching the
// card, the handle's pixels stay writable, svlClose takes it back, and the
// next machine attaches and plays.
TEST_P(MachineGoneUnderHandles, TheHandlesFailWithEnodevAndCloseCleanly)
{
    svlSetLogHandler(nullptr, nullptr);
    auto machine = std::make_unique<Machine>(build_preset(GetParam().preset, {}));
    machine->attach(Road::direct);
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    ASSERT_NE(ctx, nullptr);
    sorva_playback_s play = playback_request(SORVA_FOURCC_YUY2, 64, 64, 0, 0, 64, 64, 2);
    ASSERT_EQ(svlConfigPlayback(ctx, &play), 0);
    ASSERT_EQ(svlPlaybackOn(ctx), 0);
    machine.reset();

    // Writes the second frame through the address the handle was given. The memory behind it must
    // outlive the machine, or this would crash.
    std::memset(static_cast<uint8_t *>(play.dga_addr) + play.offsets[1], 0x80, play.frame_size);
    sorva_capability_s caps{};
    sorva_video_eq_s eq{};
    sorva_grkey_s keys{};
    // The call that must fail gets a copy, so play stays as the first configuration left it for
    // the next machine.
    sorva_playback_s again = play;
    EXPECT_EQ(svlGetCapability(ctx, &caps), ENODEV);
    EXPECT_EQ(svlConfigPlayback(ctx, &again), ENODEV);
    EXPECT_EQ(svlPlaybackFrameSelect(ctx, 1), ENODEV);
    EXPECT_EQ(svlPlaybackGetEq(ctx, &eq), ENODEV);
    EXPECT_EQ(svlSetGrKeys(ctx, &keys), ENODEV);
    EXPECT_EQ(svlPlaybackOn(ctx), ENODEV);
    EXPECT_EQ(svlPlaybackOff(ctx), ENODEV);
    svlClose(ctx);
    // Closing has to bring the count down even with the machine gone, since attaching the next
    // machine is refused while handles are open.
    EXPECT_EQ(sorva_host_use().open_handles, 0u);

    Machine next{build_preset(GetParam().preset, {})};
    next.attach(Road::direct);
    ctx = svlOpen(".", nullptr, 0, 0);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(svlConfigPlayback(ctx, &play), 0);
    EXPECT_EQ(svlPlaybackOn(ctx), 0);
    EXPECT_EQ(svlPlaybackOff(ctx), 0);
    svlClose(ctx);
    next.detach();
    // The log handler belongs to the process, so it is set to stdout again for tests that run
    // later.
    svlSetLogHandler(svlLogToStdout, nullptr);
}

// Skipping four characters drops "sim:", as a colon is not allowed in a test name; "sim:radeon"
// becomes "radeon".
INSTANTIATE_TEST_SUITE_P(Presets, MachineGoneUnderHandles,
                         ::testing::Values(GoneCase{"sim:radeon"}, GoneCase{"sim:nvidia"}),
                         [](const auto &test) { return std::string(test.param.preset + 4); });

}  // namespace
}  // namespace sorva::sim
