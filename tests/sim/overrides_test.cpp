// SPDX-License-Identifier: LGPL-2.1-or-later
#include <gtest/gtest.h>

#include <cerrno>

#include "sim/machine.h"
#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "sim/sim_error.h"

namespace sorva::sim {
namespace {

// Checks how command-line style arguments turn into overrides of a simulated machine.
// parse_overrides reads the list into an Overrides value or throws SimError with an exact text;
// apply_card_overrides then writes the card options and card faults into a CardDescription, and
// apply_host_overrides writes the host faults into a MachineDescription. Machines without a card
// go through refuse_card_overrides instead. The last test runs the same path through build_preset,
// where a fault the card does not know is refused only once a Machine is built.
TEST(Overrides, ParsesEveryOption)
{
    // Ids are hexadecimal with or without the 0x prefix: 0171 is 0x0171, not octal or decimal. The
    // size after --vram is decimal.
    const Overrides o =
        parse_overrides({"--chip", "0171", "--vendor", "0x10de", "--vram", "64", "--mode", "1280x1024x32"});
    EXPECT_EQ(o.chip, 0x0171);
    EXPECT_EQ(o.vendor, 0x10DE);
    EXPECT_EQ(o.vram_mib, 64u);
    EXPECT_EQ(o.mode, (DesktopMode{1280, 1024, 32}));
    EXPECT_TRUE(parse_overrides({}).empty());
    // From here on, the limits that must still be accepted: the largest id, the widest and lowest
    // mode, the largest memory size. The tests of refused values step just past them.
    EXPECT_EQ(parse_overrides({"--chip", "FFFF"}).chip, 0xFFFF);
    EXPECT_EQ(parse_overrides({"--mode", "8192x1x15"}).mode, (DesktopMode{8192, 1, 15}));
    EXPECT_EQ(parse_overrides({"--vram", "1024"}).vram_mib, 1024u);
}

TEST(Overrides, RefusesBadOnesWithAClearText)
{
    struct Case {
        std::vector<std::string> args;
        // Null for the rows that share the long --mode message, which the loop then builds from
        // the second argument.
        const char *text;
    };
    const char *const mode_text =
        "is not WIDTHxHEIGHTxBPP (sides 1 to 8192, 8, 15, 16, 24 or 32 bits per pixel)";
    // The rows sit on the edges: 10000 is one past FFFF, 0x has a prefix but no digits, and the
    // twenty nines exceed 64 bits, so an overflow has to be reported as out of range and not wrap
    // to a size that fits.
    const Case cases[] = {
        {{"--chips", "1"}, "unknown override \"--chips\" (known: --chip, --vendor, --vram, --mode, --fault)"},
        {{"0171"}, "unknown override \"0171\" (known: --chip, --vendor, --vram, --mode, --fault)"},
        {{"--chip"}, "--chip needs a value"},
        {{"--chip", "10000"}, "--chip: \"10000\" is not a hexadecimal id from 0 to FFFF"},
        {{"--chip", "0x"}, "--chip: \"0x\" is not a hexadecimal id from 0 to FFFF"},
        {{"--vendor", "-1"}, "--vendor: \"-1\" is not a hexadecimal id from 0 to FFFF"},
        {{"--vendor", ""}, "--vendor: \"\" is not a hexadecimal id from 0 to FFFF"},
        {{"--vram", "0"}, "--vram: \"0\" is not a size in MiB from 1 to 1024"},
        {{"--vram", "1025"}, "--vram: \"1025\" is not a size in MiB from 1 to 1024"},
        {{"--vram", "16M"}, "--vram: \"16M\" is not a size in MiB from 1 to 1024"},
        {{"--vram", "99999999999999999999"},
         "--vram: \"99999999999999999999\" is not a size in MiB from 1 to 1024"},
        {{"--mode", "1024x768"}, nullptr},
        {{"--mode", "1024x768x12"}, nullptr},
        {{"--mode", "0x768x16"}, nullptr},
        {{"--mode", "8193x768x16"}, nullptr},
        {{"--mode", "1024x768x16x1"}, nullptr},
        {{"--mode", "x768x16"}, nullptr},
        {{"--chip", "1", "--chip", "2"}, "--chip is given twice"},
    };
    for (const Case &c : cases) {
        // args[1] is read only when text is null, so rows with a single argument must carry their
        // own text.
        const std::string expected =
            c.text ? c.text : "--mode: \"" + c.args[1] + "\" " + mode_text;
        SCOPED_TRACE(expected);
        try {
            parse_overrides(c.args);
            // Not FAIL, which would return from the test and leave the remaining rows unchecked.
            ADD_FAILURE() << "accepted";
        } catch (const SimError &error) {
            EXPECT_EQ(error.code(), SimErrorCode::bad_override);
            EXPECT_EQ(error.what(), expected);
        }
    }
}

TEST(Overrides, GoIntoTheCard)
{
    CardDescription card;
    // A size other than the override's, so that 16 MiB below can only come from the override.
    card.vram_size = 32u << 20;
    apply_card_overrides(card, parse_overrides({"--chip", "0020", "--vram", "16", "--mode", "800x600x8"}));
    EXPECT_EQ(card.chip, 0x0020);
    // No --vendor was given, so the field keeps the value it had before the call.
    EXPECT_EQ(card.vendor, 0);
    // Overrides count in MiB, the card in bytes: 16 becomes 16 << 20, or 16777216.
    EXPECT_EQ(card.vram_size, 16u << 20);
    EXPECT_EQ(card.mode, (DesktopMode{800, 600, 8}));
}

TEST(Overrides, MachinesWithoutACardRefuseThem)
{
    // Empty overrides must pass; an exception here would fail the test.
    refuse_card_overrides(Overrides{}, "sim:none");
    try {
        refuse_card_overrides(parse_overrides({"--vram", "8"}), "sim:none");
        FAIL() << "accepted";
    } catch (const SimError &error) {
        EXPECT_EQ(error.code(), SimErrorCode::bad_override);
        // The text names the whole group of card options, although only --vram was given.
        EXPECT_STREQ(error.what(), "sim:none has no display card for --chip, --vendor, --vram, --mode or card faults");
    }
}

TEST(OverrideFaults, CardFaultsGoIntoTheCardAndHostFaultsIntoTheMachine)
{
    // --fault may be repeated as long as the names differ. Card and host faults are mixed on
    // purpose, to show that each apply function picks out its own.
    const Overrides o = parse_overrides({"--fault", "engine-busy=3", "--vram", "16", "--fault",
                                         "vsync-missing", "--fault", "map-refused=87", "--fault",
                                         "pci-open-refused", "--fault", "shared-alloc-fails"});
    CardDescription card;
    apply_card_overrides(card, o);
    // Stops the test here on a wrong size, because the lines below dereference the first two
    // elements.
    ASSERT_EQ(card.faults.size(), 2u);
    EXPECT_EQ(card.faults.begin()->name, "engine-busy");
    EXPECT_EQ(card.faults.begin()->count, 3u);
    EXPECT_EQ(std::next(card.faults.begin())->name, "vsync-missing");
    // A fault given without =N has no count, which is distinct from a count of zero.
    EXPECT_FALSE(std::next(card.faults.begin())->count);

    MachineDescription machine;
    // Set beforehand and not named in the overrides: apply_host_overrides must leave it at 110.
    machine.faults.map_open_error = 110;
    apply_host_overrides(machine, o);
    // pci-open-refused came without a code, so EACCES stands in; map-refused=87 keeps its own
    // number.
    EXPECT_EQ(machine.faults.config_open_error, EACCES);
    EXPECT_EQ(machine.faults.map_open_error, 110);
    EXPECT_EQ(machine.faults.map_request_error, 87);
    EXPECT_TRUE(machine.faults.shared_alloc_fails);
}

TEST(OverrideFaults, RefusesBadOnesWithAClearText)
{
    struct Case {
        std::vector<std::string> args;
        const char *text;
    };
    // The name is what precedes the equals sign, so =3 is an unknown fault with an empty name. A
    // repeat is recognised by name alone: engine-busy and engine-busy=4 collide despite their
    // different values.
    const Case cases[] = {
        {{"--fault", "engine-slow"},
         "--fault: unknown fault \"engine-slow\" (known: engine-busy, fifo-starved, engine-hung, "
         "cache-flush-stuck, vsync-missing, lock-never-granted, memsize-zero, register-window-16k, "
         "memory-bar, text-mode, pci-open-refused, map-open-refused, map-refused, shared-alloc-fails)"},
        {{"--fault", "=3"},
         "--fault: unknown fault \"\" (known: engine-busy, fifo-starved, engine-hung, "
         "cache-flush-stuck, vsync-missing, lock-never-granted, memsize-zero, register-window-16k, "
         "memory-bar, text-mode, pci-open-refused, map-open-refused, map-refused, shared-alloc-fails)"},
        {{"--fault"}, "--fault needs a value"},
        {{"--fault", "engine-hung=2"}, "--fault: engine-hung takes no value"},
        {{"--fault", "memory-bar"}, "--fault: memory-bar needs a value (memory-bar=MiB)"},
        {{"--fault", "engine-busy="}, "--fault: \"engine-busy=\" needs engine-busy=N, N a number"},
        {{"--fault", "engine-busy=-1"}, "--fault: \"engine-busy=-1\" needs engine-busy=N, N a number"},
        {{"--fault", "map-refused=0"},
         "--fault: \"map-refused=0\" needs map-refused=CODE, CODE a nonzero number"},
        {{"--fault", "engine-busy", "--fault", "engine-busy=4"}, "--fault engine-busy is given twice"},
        {{"--fault", "map-refused", "--fault", "map-refused"}, "--fault map-refused is given twice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse_overrides(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const SimError &error) {
            EXPECT_EQ(error.code(), SimErrorCode::bad_override);
            // Wrapped in std::string so that the characters are compared and not two pointers.
            EXPECT_EQ(error.what(), std::string(c.text));
        }
    }
}

// Host faults reach every preset's machine, card faults only a card that
// knows them.
TEST(OverrideFaults, PresetsTakeThemWhereTheyApply)
{
    const MachineDescription none = build_preset("sim:none", parse_overrides({"--fault", "map-open-refused=5"}));
    EXPECT_EQ(none.faults.map_open_error, 5);
    Machine radeon{build_preset("sim:radeon", parse_overrides({"--fault", "map-refused"}))};
    const sorva_host_services_s &host = radeon.host_services();
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    // map-refused leaves opening alone and fails only the request that follows, with ENXIO as the
    // code when none is given.
    EXPECT_EQ(host.map_open(host.ctx), 0);
    EXPECT_EQ(host.map_request(host.ctx, 0xFD000000, 0xFFFF, &linear, &mapped), ENXIO);
    try {
        build_preset("sim:none", parse_overrides({"--fault", "engine-hung"}));
        ADD_FAILURE() << "accepted";
    } catch (const SimError &error) {
        EXPECT_EQ(error.code(), SimErrorCode::bad_override);
    }
    // Outside the try block because the description itself must build; the NVIDIA card rejects the
    // fault in the Machine constructor, hence bad_description and not bad_override.
    const MachineDescription nvidia = build_preset("sim:nvidia", parse_overrides({"--fault", "engine-hung"}));
    try {
        Machine machine{nvidia};
        ADD_FAILURE() << "built";
    } catch (const SimError &error) {
        EXPECT_EQ(error.code(), SimErrorCode::bad_description);
        EXPECT_STREQ(error.what(), "NVIDIA card: no fault named \"engine-hung\" (the NVIDIA card knows text-mode only)");
    }
}

}  // namespace
}  // namespace sorva::sim
