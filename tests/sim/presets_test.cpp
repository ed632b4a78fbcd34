// SPDX-License-Identifier: LGPL-2.1-or-later
#include <gtest/gtest.h>

#include "hwaccess/pci.h"
#include "sim/machine.h"
#include "sim/presets/presets.h"
#include "sim/sim_error.h"

namespace sorva::sim {
namespace {

// Passes when construction throws nothing: a SimError leaving build_preset() or Machine fails the
// test. The check for an empty list comes first because the loop would otherwise pass without
// looking at a single preset.
TEST(Presets, EveryPresetBuildsAMachineWithoutOverrides)
{
    ASSERT_FALSE(presets().empty());
    for (const Preset &preset : presets()) {
        SCOPED_TRACE(preset.name);
        EXPECT_EQ(preset.name.rfind("sim:", 0), 0u);
        EXPECT_FALSE(preset.summary.empty());
        Machine machine{build_preset(preset.name, Overrides{})};
    }
}

TEST(Presets, NamesAreUnique)
{
    const auto &all = presets();
    // j starts one past i, so no name is compared with itself and each pair is compared once.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[i].name, all[j].name);
}

TEST(Presets, AnUnknownNameListsTheKnownOnes)
{
    try {
        build_preset("sim:vga", Overrides{});
        FAIL() << "built";
    } catch (const SimError &error) {
        EXPECT_EQ(error.code(), SimErrorCode::unknown_preset);
        // The list is rebuilt from presets() in its own order, so a new preset needs no edit here,
        // but a message that lists them in another order fails.
        std::string expected = "unknown machine \"sim:vga\" (presets:";
        for (const Preset &preset : presets())
            expected += " " + preset.name;
        EXPECT_EQ(error.what(), expected + ")");
    }
}

TEST(Presets, NoneRefusesCardOverrides)
{
    try {
        build_preset("sim:none", parse_overrides({"--chip", "0171"}));
        FAIL() << "built";
    } catch (const SimError &error) {
        EXPECT_EQ(error.code(), SimErrorCode::bad_override);
    }
}

// A Radeon's CONFIG_MEMSIZE gives the size in bits 24-28: 16 MiB steps
// below 512 MiB.  Other sizes are no card; the Mobility M6, whose register
// reads 0, takes any.
TEST(Presets, ARadeonOfASizeItsRegisterCannotHoldIsRefused)
{
    struct Case {
        const char *preset;
        const char *vram;
        const char *refusal;  // nullptr: built
    };
    // Five bits of 16 MiB steps set the limits: 31 * 16 = 496 is the largest size and 512 is one
    // step beyond. 24 falls between two steps; 1008 = 63 * 16 is on a step but would need a sixth
    // bit.
    const Case cases[] = {
        {"sim:radeon", "1", "Radeon card: CONFIG_MEMSIZE holds 16 to 496 MiB in steps of 16 MiB, not 1 MiB"},
        {"sim:radeon", "8", "Radeon card: CONFIG_MEMSIZE holds 16 to 496 MiB in steps of 16 MiB, not 8 MiB"},
        {"sim:radeon", "24", "Radeon card: CONFIG_MEMSIZE holds 16 to 496 MiB in steps of 16 MiB, not 24 MiB"},
        {"sim:radeon", "512", "Radeon card: CONFIG_MEMSIZE holds 16 to 496 MiB in steps of 16 MiB, not 512 MiB"},
        {"sim:radeon", "1024", "Radeon card: CONFIG_MEMSIZE holds 16 to 496 MiB in steps of 16 MiB, not 1024 MiB"},
        {"sim:xpress200", "2", "Radeon card: CONFIG_MEMSIZE holds 16 to 496 MiB in steps of 16 MiB, not 2 MiB"},
        {"sim:radeon9800", "1008", "Radeon card: CONFIG_MEMSIZE holds 16 to 496 MiB in steps of 16 MiB, not 1008 MiB"},
        {"sim:radeon", "16", nullptr},
        {"sim:radeon", "48", nullptr},
        {"sim:radeon9800", "496", nullptr},
        {"sim:xpress200", "16", nullptr},
        {"sim:mobility-m6", "4", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " --vram " + c.vram);
        // The 640x480x8 desktop takes 307200 bytes and so fits even the 1 MiB case, which leaves
        // the memory size as the point under test.
        const std::vector<std::string> overrides = {"--vram", c.vram, "--mode", "640x480x8"};
        try {
            Machine machine{build_preset(c.preset, parse_overrides(overrides))};
            EXPECT_EQ(c.refusal, nullptr) << "built";
        } catch (const SimError &error) {
            // A refusal of a case that was meant to build ends the test here and prints the
            // message it was refused with.
            ASSERT_NE(c.refusal, nullptr) << error.what();
            EXPECT_EQ(error.code(), SimErrorCode::bad_description);
            EXPECT_STREQ(error.what(), c.refusal);
        }
    }
}

// The scan of sim:none: bridges add bus 1 (empty display slot) and bus 2,
// the unconfigured root port adds none, functions behind a gap are found.
TEST(Presets, NoneScansAsAPcWithoutDisplay)
{
    Machine machine{build_preset("sim:none", Overrides{})};
    // pci_scan() is given no machine, so the machine has to be attached before the scan can reach
    // its bus.
    machine.attach(Road::direct);
    pciinfo_s records[PCI_MAX_CARDS];
    unsigned count = 0;
    ASSERT_EQ(pci_scan(records, &count), 0);
    std::vector<std::string> found;
    for (unsigned i = 0; i < count; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%02x:%02x.%x %04x:%04x", records[i].bus, records[i].card,
                      records[i].func, records[i].vendor, records[i].device);
        found.push_back(text);
    }
    const std::vector<std::string> expected = {
        "00:00.0 8086:29c0", "00:01.0 8086:29c1", "00:02.0 8086:100e", "00:1c.0 8086:2940",
        "00:1d.0 8086:2934", "00:1d.1 8086:2935", "00:1d.2 8086:2936", "00:1d.7 8086:293a",
        "00:1e.0 8086:244e", "00:1f.0 8086:2918", "00:1f.2 8086:2922", "00:1f.3 8086:2930",
        "02:01.0 10ec:8139", "02:02.0 1274:1371",
    };
    EXPECT_EQ(found, expected);
    // 3 buses of 32 slots: 14 functions of 13 reads, the other probes 1 each
    // (the absent functions 3-6 of 00:1d and 1, 4-7 of 00:1f).
    EXPECT_EQ(machine.bus().read_count(), 14u * 13 + (3 * 32 - 9) + 9);
}

}  // namespace
}  // namespace sorva::sim
