// SPDX-License-Identifier: LGPL-2.1-or-later
// Which card the probe accepts, and what it prints on the way.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "overlay_drivers/nvidia/nv_device.h"
#include "overlay_drivers/nvidia/nv_operations.h"
#include "overlay_drivers/nvidia/nvidia_drv.h"
#include "sim/cards/nvidia/nvidia_card.h"
#include "sim/cards/nvidia/nvidia_presets.h"
#include "sim/presets/presets.h"
#include "sim/presets/standard_pc.h"
#include "tests/drivers/driver_fixture.h"

using namespace nvidia_vid;
using drivertest::captured_stdout;
using drivertest::DriverFixture;
namespace sim = sorva::sim;

namespace {

// Runs the NVIDIA probe on simulated PCs and checks the return code, the text printed and the
// device id the driver reports afterwards. A test first builds a DriverFixture for a preset or for
// a machine put together with pc_with and card, then calls probe, which runs nv_probe and reads
// the id back through nv_get_caps. That id comes from a record kept by the driver, so it can
// outlive one probe and even one fixture. The last test instead hands nv_device_probe a record of
// its own, so that it can stage a card that is already open.
const sim::DesktopMode desktop{1024, 768, 16};

// The standard PC with the given cards: the first in the display slot
// (01:00.0), a second one on the legacy bus at 02:03.0.
sim::MachineDescription pc_with(std::vector<sim::CardDescription> cards)
{
    sim::MachineDescription pc = sim::standard_pc();
    // The second card needs a bus position and address ranges of its own to be told apart from the
    // first; a later test looks for 0xFC000000 in the mapping message. A third card would keep the
    // position it came with.
    if (cards.size() > 1) {
        cards[1].position = sim::PciAddress{2, 3, 0};
        cards[1].register_base = 0xFC000000;
        cards[1].vram_base = 0x90000000;
    }
    pc.cards = cards;
    return pc;
}

// The default command 0x0007 sets the PCI bits for I/O, memory and bus mastering. Tests pass
// 0x0006 or 0x0002, which both lack the I/O bit, to get a card the probe calls disabled.
sim::CardDescription card(uint16_t vendor, uint16_t chip, uint16_t command = 0x0007)
{
    sim::CardDescription c = sim::nvidia_card_description(vendor, chip, 32, desktop);
    c.command = command;
    return c;
}

// device_id is read after the probe, so on a failure it shows what the driver's record still
// holds, not what the scan saw.
struct ProbeResult {
    int result;
    std::string out;
    uint16_t device_id;
};

ProbeResult probe(int verbose, int force)
{
    ProbeResult r{};
    // The lambda stores the return code by reference because captured_stdout hands back only the
    // text.
    r.out = captured_stdout([&] { r.result = nv_probe(verbose, force); });
    sorva_capability_s cap{};
    nv_get_caps(&cap);
    r.device_id = cap.device_id;
    // The capability's vendor id is fixed: it is 0x12D2 for 10DE cards too, and even when no card
    // was found.
    EXPECT_EQ(cap.vendor_id, 0x12D2);
    return r;
}

} // namespace

TEST(NvProbe, NoCardFound)
{
    DriverFixture m(nvidia_drv, "sim:none");
    ProbeResult quiet = probe(0, 0);
    EXPECT_EQ(quiet.result, ENXIO);
    EXPECT_EQ(quiet.out, "");
    // Verbosity decides only whether the failure is announced; the return code stays ENXIO.
    ProbeResult verbose = probe(1, 0);
    EXPECT_EQ(verbose.result, ENXIO);
    EXPECT_EQ(verbose.out, "[nvidia_vid] Can't find chip\n");
    EXPECT_EQ(verbose.device_id, 0xFFFF);
}

TEST(NvProbe, AcceptsAGeForceOfEitherVerbosity)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    ProbeResult r = probe(0, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\n");
    EXPECT_EQ(r.device_id, 0x0110);
    EXPECT_EQ(probe(1, 0).out, "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\n");
}

TEST(NvProbe, AcceptsARiva128OfTheJointVentureVendor)
{
    DriverFixture m(nvidia_drv, "sim:riva128");
    ProbeResult r = probe(1, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, "[nvidia_vid] Found chip: Riva128\n");
    EXPECT_EQ(r.device_id, 0x0018);
}

// Vendor and device id have to match together. At verbosity 0 the rejected cards leave no output
// at all.
TEST(NvProbe, PassesOverIdsNotInTheTableAndOtherVendors)
{
    // 10DE:1234 is no chip of the table; 1002:0110 is a table id of another vendor.
    DriverFixture m(nvidia_drv, pc_with({card(0x10DE, 0x1234), card(0x1002, 0x0110)}));
    ProbeResult r = probe(0, 0);
    EXPECT_EQ(r.result, ENXIO);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.device_id, 0xFFFF);
}

// Acceptance and naming use separate lists: 0x002E is accepted, and the missing name changes only
// the message.
TEST(NvProbe, NamesAChipThePciListDoesNotKnowAsUnknown)
{
    DriverFixture m(nvidia_drv, pc_with({card(0x10DE, 0x002E)}));
    ProbeResult r = probe(0, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, "[nvidia_vid] Found chip: Unknown chip\n");
    EXPECT_EQ(r.device_id, 0x002E);
}

TEST(NvProbe, IgnoresADisabledCard)
{
    DriverFixture m(nvidia_drv, pc_with({card(0x10DE, 0x0110, 0x0006)}));
    ProbeResult r = probe(1, 0);
    EXPECT_EQ(r.result, ENXIO);
    // The chip is named before its command register is judged, so a disabled card still prints its
    // name. The scan then runs on to the end and reports that nothing was found.
    EXPECT_EQ(r.out, "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\n"
                     "[nvidia_vid] Device is disabled, ignoring\n"
                     "[nvidia_vid] Can't find chip\n");
    EXPECT_EQ(r.device_id, 0xFFFF);
}

TEST(NvProbe, TakesTheFirstOfTwoEnabledCards)
{
    DriverFixture m(nvidia_drv, pc_with({card(0x10DE, 0x0110), card(0x10DE, 0x0020)}));
    ProbeResult r = probe(1, 0);
    EXPECT_EQ(r.result, 0);
    // The absence of a line for the second card shows that the scan stops at the first usable one.
    EXPECT_EQ(r.out, "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\n");
    EXPECT_EQ(r.device_id, 0x0110);
}

TEST(NvProbe, GoesOnToTheSecondCardWhenTheFirstIsDisabled)
{
    DriverFixture m(nvidia_drv, pc_with({card(0x10DE, 0x0110, 0x0002), card(0x10DE, 0x0020)}));
    ProbeResult r = probe(0, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\n"
                     "[nvidia_vid] Device is disabled, ignoring\n"
                     "[nvidia_vid] Found chip: NV4 [Riva TNT]\n");
    EXPECT_EQ(r.device_id, 0x0020);
    // The second card is the one taken into use: its TNT registers answer.
    std::string out = captured_stdout([] { EXPECT_EQ(nv_init(), 0); });
    m.opened();
    EXPECT_NE(out.find("[nvidia_vid] arch 4 register base "), std::string::npos);
    // This is the base pc_with gives the second card, so init mapped that card and not the
    // disabled one ahead of it. The 32 MB below is the size passed in card().
    EXPECT_NE(out.find("mapping phys: fc000000, size: 12615680\n"), std::string::npos);
    EXPECT_NE(out.find("[nvidia_vid] detected memory size 32 MB\n"), std::string::npos);
}

TEST(NvProbe, ForceOnlyWarns)
{
    DriverFixture m(nvidia_drv, "sim:tnt");
    ProbeResult r = probe(0, 1);
    EXPECT_EQ(r.result, 0);
    // The warning comes before the scan and is printed even at verbosity 0; the probe then
    // proceeds as usual.
    EXPECT_EQ(r.out, "[nvidia_vid]: warning: forcing not supported yet!\n"
                     "[nvidia_vid] Found chip: NV4 [Riva TNT]\n");
    EXPECT_EQ(r.device_id, 0x0020);
}

TEST(NvProbe, ForceWithoutACard)
{
    DriverFixture m(nvidia_drv, "sim:none");
    ProbeResult r = probe(1, 1);
    EXPECT_EQ(r.result, ENXIO);
    EXPECT_EQ(r.out, "[nvidia_vid]: warning: forcing not supported yet!\n"
                     "[nvidia_vid] Can't find chip\n");
}

TEST(NvProbe, AFailedProbeKeepsTheEarlierCard)
{
    {
        // The inner scope ends the first machine before the second is set up; the id found here
        // must survive that change.
        DriverFixture m(nvidia_drv, "sim:tnt");
        EXPECT_EQ(probe(0, 0).device_id, 0x0020);
    }
    DriverFixture none(nvidia_drv, "sim:none");
    ProbeResult r = probe(0, 0);
    EXPECT_EQ(r.result, ENXIO);
    EXPECT_EQ(r.device_id, 0x0020);
}

TEST(NvProbe, ReportsABusScanFailure)
{
    // The preset does contain a usable card, so the failure can come only from the injected fault.
    // The scan's own error is returned unchanged, not turned into ENXIO.
    sim::MachineDescription pc = sim::build_preset("sim:nvidia", {});
    pc.faults.config_open_error = EACCES;
    DriverFixture m(nvidia_drv, pc);
    ProbeResult r = probe(1, 0);
    EXPECT_EQ(r.result, EACCES);
    EXPECT_EQ(r.out, std::string("[nvidia_vid] Error occurred during pci scan: ") + std::strerror(EACCES) + "\n");
    EXPECT_EQ(r.device_id, 0xFFFF);
}

// A second open probes while the first holds the card (the loader refuses it
// afterwards): the probe answers, but the record of the open card, which init
// mapped, stays as it is.  Closed again, the same probe takes the card.
TEST(NvProbe, AProbeWhileACardIsOpenLeavesTheOpenCardsRecordAlone)
{
    DriverFixture m(nvidia_drv, pc_with({card(0x10DE, 0x0110)}));
    // The record is filled with a TNT at 02:03.0 while the machine holds an NV11 at 01:00.0, so
    // any field the probe overwrites shows up as a difference.
    nv_device dev = nv_device_initial();
    pciinfo_s open_card{};
    open_card.bus = 2;
    open_card.card = 3;
    open_card.vendor = 0x10DE;
    open_card.device = 0x0020;
    open_card.command = 0x0007;
    open_card.base0 = 0xFC000000;
    open_card.base1 = 0x90000000;
    dev.pci_info = open_card;
    dev.nvidia_cap.device_id = 0x0020;
    rivatv_info open_state{};
    // A non-null info is what marks the card as open; the test only compares this pointer and
    // never reads the state behind it.
    dev.info = &open_state;

    // Starting from -1 keeps a probe that never ran from passing as success.
    int result = -1;
    std::string out = captured_stdout([&] { result = nv_device_probe(&dev, 1, 0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\n");
    EXPECT_EQ(dev.pci_info.bus, 2);
    EXPECT_EQ(dev.pci_info.card, 3);
    EXPECT_EQ(dev.pci_info.device, 0x0020);
    EXPECT_EQ(dev.pci_info.base0, 0xFC000000u);
    EXPECT_EQ(dev.pci_info.base1, 0x90000000u);
    EXPECT_EQ(dev.nvidia_cap.device_id, 0x0020);
    EXPECT_EQ(dev.info, &open_state);

    // With info null the record is free again, and the same scan now replaces it: bus 2 becomes 1
    // and device 0x0020 becomes 0x0110.
    dev.info = nullptr;
    captured_stdout([&] { result = nv_device_probe(&dev, 0, 0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dev.pci_info.device, 0x0110);
    EXPECT_EQ(dev.pci_info.bus, 1);
    EXPECT_EQ(dev.nvidia_cap.device_id, 0x0110);
}
