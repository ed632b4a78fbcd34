// SPDX-License-Identifier: LGPL-2.1-or-later
// Which card the probe takes, the flag word it gives the chip, and what it
// prints on the way.  The probe reads only configuration space, so the
// machines here hold plain PCI functions.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "sim/machine.h"
#include "sim/presets/standard_pc.h"
#include "tests/drivers/driver_fixture.h"

using namespace radeon_vid;
using drivertest::captured_stdout;
namespace sim = sorva::sim;

namespace {

// PCI vendor id a card must carry to be taken. The device id alone is not enough: the row with
// vendor 0x10DE and the listed id 0x5144 ends in ENXIO even when forced.
constexpr uint16_t ati = 0x1002;

struct Function {
    uint16_t vendor;
    uint16_t device;
};

// The standard PC with display functions on bus 1 (01:00.0) and then on
// the legacy bus (02:03.0, 02:04.0, ...), in this scan order.
sim::MachineDescription pc_with(const std::vector<Function> &displays, int scan_error = 0)
{
    sim::MachineDescription pc = sim::standard_pc();
    for (size_t i = 0; i < displays.size(); i++) {
        sim::ConfigSpace config =
            sim::endpoint_config(displays[i].vendor, displays[i].device, 0x030000, 0x0007);
        // The addresses follow the index, so that every display has windows of its own: the first
        // gets 0xD0000000 and 0xFE000000, the second 0xD8000000 and 0xFE010000. The sums are
        // 32-bit, so a seventh display would wrap its first address round to 0.
        config.set_bar(0, 0xD0000000 + 0x08000000 * unsigned(i));
        config.set_bar(2, 0xFE000000 + 0x00010000 * unsigned(i));
        sim::PciAddress at = i == 0 ? sim::PciAddress{1, 0, 0} : sim::PciAddress{2, unsigned(2 + i), 0};
        pc.functions.push_back(sim::FunctionDescription{at, config});
    }
    // With the default 0 the scan runs normally; an errno value makes it fail before any card is
    // seen.
    pc.faults.config_open_error = scan_error;
    return pc;
}

struct Probed {
    int result;
    std::string out;
};

// Needs an OnMachine alive in the caller, since that is where the probe's configuration reads go.
// The call runs inside the capture, so the result and the text belong to the same probe.
Probed probe(radeon_device &dev, int verbose, int force)
{
    Probed p{};
    p.out = captured_stdout([&] { p.result = radeon_probe(&dev, verbose, force); });
    return p;
}

// Ties a simulated machine to a scope: it is attached on construction and goes away with the
// object. A test that needs two machines in turn puts the first in an inner block.
class OnMachine {
public:
    explicit OnMachine(const sim::MachineDescription &description) : machine_(description)
    {
        machine_.attach(sim::Road::direct);
    }

private:
    sim::Machine machine_;
};

// Reads the id back through the capability call instead of the record, so that the answer a client
// gets is checked too. It is 0 as long as no probe has taken a card.
uint16_t caps_device_id(const radeon_device &dev)
{
    sorva_capability_s cap{};
    EXPECT_EQ(radeon_get_caps(&dev, &cap), 0);
    return cap.device_id;
}

}  // namespace

TEST(RadeonProbe, CapabilitiesBeforeAnyProbe)
{
    radeon_device dev = radeon_device_at_start();
    sorva_capability_s cap;
    // Filled with a nonzero pattern so that a byte the driver leaves unwritten shows up in the
    // memcmp below, including the tails of the name and author strings.
    std::memset(&cap, 0xA5, sizeof cap);
    EXPECT_EQ(radeon_get_caps(&dev, &cap), 0);

    // Starts as zeros because whole structures are compared: everything not set here must come
    // back as 0.
    sorva_capability_s want{};
    std::strcpy(want.name, "BES driver for Radeon cards");
    std::strcpy(want.author, "The sorva project");
    want.type = TYPE_FX;
    want.maxwidth = 2048;
    want.maxheight = 2048;
    want.minwidth = 4;
    want.minheight = 4;
    want.maxframerate = -1;
    want.flags = sorva_dev_flag(0x2030);
    want.vendor_id = 0x1002;
    want.device_id = 0;
    EXPECT_EQ(std::memcmp(&cap, &want, sizeof cap), 0);
    // Asking for the capabilities must not count as a probe.
    EXPECT_EQ(dev.probed, 0);
}

// One row: the cards in scan order, the force argument and what the probe must answer. All rows
// run with verbose 1, otherwise the "Can't find chip" text would not appear.
struct Choice {
    const char *what;
    std::vector<Function> displays;
    int force;
    int result;
    uint16_t device_id;  // of the card taken (0: none)
    // Compared only when result is 0; in the ENXIO rows it is a filler.
    uint32_t chip_flags;
    std::string out;
};

class RadeonProbeChoice : public testing::TestWithParam<Choice> {};

TEST_P(RadeonProbeChoice, TakesTheFirstFittingAtiCard)
{
    radeon_device dev = radeon_device_at_start();
    const Choice &c = GetParam();
    // A named object, because a temporary would take the machine away at the end of this
    // statement, before the probe runs.
    OnMachine m(pc_with(c.displays));
    // The probe clears the whole shadow record before it sets the flags.
    dev.besr.h_inc = 0x12345678;
    // A stale value with many bits set: flags merged into it instead of replacing it would fail
    // the comparison below.
    dev.besr.chip_flags = 0xDEADBEEF;

    Probed p = probe(dev, 1, c.force);
    EXPECT_EQ(p.result, c.result);
    EXPECT_EQ(p.out, c.out);
    EXPECT_EQ(caps_device_id(dev), c.device_id);
    if (c.result == 0) {
        EXPECT_EQ(dev.probed, 1);
        EXPECT_EQ(dev.pci_info.vendor, ati);
        EXPECT_EQ(dev.pci_info.device, c.device_id);
        EXPECT_EQ(dev.besr.chip_flags, c.chip_flags);
        // The traits must be worked out anew from the flags of the card just taken. Both sides use
        // radeon_chip_traits, so this checks that the record's two fields agree, not what the
        // traits are.
        const radeon_chip_traits_s traits = radeon_chip_traits(c.chip_flags);
        EXPECT_EQ(std::memcmp(&dev.traits, &traits, sizeof traits), 0);
        EXPECT_EQ(dev.besr.h_inc, 0u);
    } else {
        EXPECT_EQ(dev.probed, 0);
        // The marker set above survives, so the shadow record is cleared only once a card has been
        // chosen.
        EXPECT_EQ(dev.besr.h_inc, 0x12345678u);
    }
}

// Force changes which card wins. With 0x7100 ahead of a listed card, the unforced probe passes on
// to the listed one, while the forced probe stops at 0x7100 and gives it the flag word 0x01000001.
// Having a name and being listed are separate: 0x7100 is announced as R520 and still reported as
// an unknown chip.
INSTANTIATE_TEST_SUITE_P(
    Cards, RadeonProbeChoice,
    testing::Values(
        Choice{"no display card", {}, 0, ENXIO, 0, 0, "[radeon] Can't find chip\n"},
        Choice{"a listed id of another vendor", {{0x10DE, 0x5144}}, 1, ENXIO, 0, 0,
               "[radeon] Can't find chip\n"},
        Choice{"two listed cards: the first in scan order",
               {{0x10DE, 0x0110}, {ati, 0x5B60}, {ati, 0x5144}}, 0, 0, 0x5B60, 0x04000010,
               "[radeon] Found chip: RV370 [Radeon X300]\n"},
        Choice{"an unlisted card is passed over for a listed one",
               {{ati, 0x7100}, {ati, 0x4E4A}}, 0, 0, 0x4E4A, 0x00000008,
               "[radeon] Found chip: R360 [Radeon 9800 XXL/XT]\n"},
        Choice{"only an unlisted card, not forced", {{ati, 0x7100}}, 0, ENXIO, 0, 0,
               "[radeon] Can't find chip\n"},
        Choice{"an unlisted card, forced", {{ati, 0x7100}, {ati, 0x5144}}, 1, 0, 0x7100, 0x01000001,
               "[radeon] Found chip: R520 [Radeon X1800 XT]\n"
               "[radeon] Driver was forced. Was found unknown chip\n"
               "[radeon] Assuming it as Radeon1\n"},
        Choice{"an unnamed unlisted card, forced", {{ati, 0x0F00}}, 1, 0, 0x0F00, 0x01000001,
               "[radeon] Found chip: Unknown chip\n"
               "[radeon] Driver was forced. Was found unknown chip\n"
               "[radeon] Assuming it as Radeon1\n"},
        Choice{"a listed card, forced: the table's flags", {{ati, 0x5974}}, 1, 0, 0x5974, 0x02000008,
               "[radeon] Found chip: RS482/RS485 [Radeon Xpress 1100/1150]\n"
               "[radeon] Driver was forced. Was found known chip\n"},
        Choice{"a negative force counts as force", {{ati, 0x7100}}, -1, 0, 0x7100, 0x01000001,
               "[radeon] Found chip: R520 [Radeon X1800 XT]\n"
               "[radeon] Driver was forced. Was found unknown chip\n"
               "[radeon] Assuming it as Radeon1\n"}),
    [](const testing::TestParamInfo<Choice> &param_info) {
        // gtest wants unique test names without spaces or punctuation, so "no display card"
        // becomes "nodisplaycard". Two descriptions that differ only in punctuation would collide.
        std::string name;
        // isalnum is undefined for negative char values, hence the cast to unsigned char.
        for (const char *p = param_info.param.what; *p; p++)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

// The same failure prints a line at verbose 1, as the rows above show; at verbose 0 the return
// code is the only sign.
TEST(RadeonProbe, QuietWhenNothingIsFoundWithoutVerbose)
{
    radeon_device dev = radeon_device_at_start();
    OnMachine m(pc_with({{ati, 0x7100}}));
    Probed p = probe(dev, 0, 0);
    EXPECT_EQ(p.result, ENXIO);
    EXPECT_EQ(p.out, "");
}

TEST(RadeonProbe, AFoundChipIsAnnouncedWhateverTheVerbosity)
{
    radeon_device dev = radeon_device_at_start();
    OnMachine m(pc_with({{ati, 0x5159}}));
    Probed p = probe(dev, 0, 0);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.out, "[radeon] Found chip: RV100 [Radeon 7000 / Radeon VE]\n");
    EXPECT_EQ(dev.verbose, 0);
    // These are the addresses pc_with gives the display at index 0.
    EXPECT_EQ(dev.pci_info.base0, 0xD0000000u);
    EXPECT_EQ(dev.pci_info.base2, 0xFE000000u);
}

// The errno comes back positive and unchanged, distinct from the ENXIO of a scan that ran and
// found nothing.
TEST(RadeonProbe, AScanErrorIsPassedUpWithItsText)
{
    radeon_device dev = radeon_device_at_start();
    OnMachine m(pc_with({{ati, 0x5144}}, EACCES));
    Probed p = probe(dev, 1, 0);
    EXPECT_EQ(p.result, EACCES);
    EXPECT_EQ(p.out, std::string("[radeon] Error occurred during pci scan: ") + std::strerror(EACCES) + "\n");
    EXPECT_EQ(dev.probed, 0);
    // The verbosity is stored even though the probe failed.
    EXPECT_EQ(dev.verbose, 1);
}

TEST(RadeonProbe, AProbeThatFindsNothingKeepsTheEarlierCard)
{
    radeon_device dev = radeon_device_at_start();
    {
        // The inner block ends the first machine before the empty one is attached.
        OnMachine m(pc_with({{ati, 0x4C59}}));
        ASSERT_EQ(probe(dev, 0, 0).result, 0);
    }
    OnMachine empty(pc_with({}));
    EXPECT_EQ(probe(dev, 0, 0).result, ENXIO);
    EXPECT_EQ(dev.probed, 1);
    EXPECT_EQ(dev.pci_info.device, 0x4C59);
    // The flag word of the first probe, which the failed one must not clear.
    EXPECT_EQ(dev.besr.chip_flags, 0x01000002u);
    EXPECT_EQ(caps_device_id(dev), 0x4C59);
}

// A probe of a device in use (initialised, not yet destroyed) answers
// whether a card is there and changes nothing of the record, not even its
// verbosity: a refused second open must not take the open handle's state.
TEST(RadeonProbe, ADeviceInUseKeepsItsRecord)
{
    radeon_device dev = radeon_device_at_start();
    {
        OnMachine m(pc_with({{ati, 0x4C59}}));
        ASSERT_EQ(probe(dev, 0, 0).result, 0);
    }
    // Set by hand: only the flag matters to the probe, and no initialisation runs on these plain
    // PCI functions.
    dev.in_use = 1;
    dev.besr.vid_nbufs = 2;
    dev.besr.h_inc = 0x12345678;
    // Taken after the markers are set, so the comparison below covers them together with the rest
    // of the record.
    const radeon_device before = dev;

    OnMachine other(pc_with({{ati, 0x5159}}));
    // Card, verbosity and force all differ from the first probe's, so that storing any of them
    // would change the record.
    const Probed p = probe(dev, 1, 1);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.out, "[radeon] Found chip: RV100 [Radeon 7000 / Radeon VE]\n"
                     "[radeon] Driver was forced. Was found known chip\n");
    EXPECT_EQ(std::memcmp(&dev, &before, sizeof dev), 0);
    EXPECT_EQ(caps_device_id(dev), 0x4C59);
}
