// SPDX-License-Identifier: LGPL-2.1-or-later
// The virtual Radeon card: what it puts on the bus, the registers that
// describe its memory, desktop and monitors, what it answers to the waits
// and the lock, the PLL pair, and the accesses it marks.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <sorva/fourcc.h>

#include "hwaccess/mmio.h"
#include "sim/cards/radeon/radeon_card.h"
#include "sim/cards/radeon/radeon_presets.h"
#include "sim/machine.h"
#include "sim/presets/presets.h"
#include "sim/presets/standard_pc.h"
#include "sim/sim_error.h"
#include "sim/trace.h"

namespace sorva::sim {
namespace {

constexpr uint32_t MiB = 0x100000;

// A preset's machine, attached, with 32-bit and byte accesses into the
// Radeon card's register window.
class RadeonBench {
public:
    // Finds the card by asking each mapped region for its owner; the cast skips regions owned by
    // another kind of card, as a machine with two cards may have. The preset must hold a Radeon:
    // without one card_ and base_ stay null and the accessors below must not be used. If several
    // regions had a Radeon as owner, the last one would supply base_, so the register offsets rely
    // on that being the register window.
    explicit RadeonBench(const std::string &preset, const std::vector<std::string> &overrides = {})
        : machine_(build_preset(preset, parse_overrides(overrides)))
    {
        machine_.attach(Road::direct);
        for (const Region &region : machine_.address_space().regions())
            if (auto *card = dynamic_cast<RadeonCard *>(region.owner)) {
                card_ = card;
                base_ = reinterpret_cast<volatile uint8_t *>(region.linear);
            }
    }

    Machine &machine() { return machine_; }
    RadeonCard &card() { return *card_; }
    // These four go through the hwaccess helpers on the mapped address, so each access shows up in
    // the trace. Calling card().write() reaches the model directly and leaves no line there, which
    // some tests use on purpose.
    uint32_t r32(uint32_t offset) { return mmio_read32(base_, offset); }
    void w32(uint32_t offset, uint32_t value) { mmio_write32(base_, offset, value); }
    void w8(uint32_t offset, uint8_t value) { mmio_write8(base_, offset, value); }
    uint8_t r8(uint32_t offset) { return mmio_read8(base_, offset); }
    std::vector<std::string> trace() const { return machine_.trace().lines(); }
    // Drops the lines recorded so far, so that a test can compare just the accesses that follow
    // its setup.
    void clear() { machine_.trace().clear(); }

private:
    Machine machine_;
    RadeonCard *card_ = nullptr;
    volatile uint8_t *base_ = nullptr;
};

using Lines = std::vector<std::string>;

// Expected trace lines come from format_access(), so the tests state offsets and values and do not
// depend on the text layout. Lines that start with "!" or "~" are written out literally in the
// tests, because their wording is part of what is checked.
std::string R(uint32_t offset, uint32_t value)
{
    return format_access(AccessKind::read, 32, offset, value);
}

std::string W(uint32_t offset, uint32_t value)
{
    return format_access(AccessKind::write, 32, offset, value);
}

std::string W8(uint32_t offset, uint32_t value)
{
    return format_access(AccessKind::write, 8, offset, value);
}

TEST(RadeonVirtualCard, PciFunctionOfEveryPreset)
{
    struct Case {
        const char *preset;
        PciAddress at;
        uint32_t id;
        uint32_t vram_phys, vram_size, registers;
    };
    // The ID word has the vendor 0x1002 in its low half and the device in its high half. The two
    // integrated chips have their video memory at the top of the first GiB: 0x40000000 less 32 MiB
    // is 0x3E000000 for sim:igp, and less 64 MiB is 0x3C000000 for sim:xpress200. In sim:both the
    // Radeon sits on another bus and slot, hence the address column.
    const Case cases[] = {
        {"sim:radeon", {1, 0, 0}, 0x51441002, 0x80000000, 32 * MiB, 0xFD000000},
        {"sim:radeon9200", {1, 0, 0}, 0x59611002, 0x80000000, 64 * MiB, 0xFD000000},
        {"sim:radeon9800", {1, 0, 0}, 0x4E4A1002, 0x80000000, 128 * MiB, 0xFD000000},
        {"sim:igp", {1, 0, 0}, 0x58341002, 0x3E000000, 32 * MiB, 0xFD000000},
        {"sim:mobility-m6", {1, 0, 0}, 0x4C591002, 0x80000000, 8 * MiB, 0xFD000000},
        {"sim:xpress200", {1, 0, 0}, 0x59741002, 0x3C000000, 64 * MiB, 0xFD000000},
        {"sim:both", {2, 3, 0}, 0x51441002, 0xC0000000, 32 * MiB, 0xFE000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        RadeonBench bench(c.preset);
        const ConfigSpace *f = bench.machine().bus().function(c.at);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->read32(0x00), c.id);
        // The low byte of this word is the revision; shifting it out leaves the class code
        // 0x030000, a VGA display controller.
        EXPECT_EQ(f->read32(0x08) >> 8, 0x030000u);
        EXPECT_EQ(f->read32(0x10), c.vram_phys | 0x8);  // prefetchable memory
        EXPECT_EQ(f->read32(0x14), 0x0000E001u);        // I/O
        EXPECT_EQ(f->read32(0x18), c.registers);
        EXPECT_EQ(f->read32(0x30), c.registers + 0x20000);  // ROM, not decoded
        // The flags are collected over all regions because their order is not part of the test and
        // sim:both has regions of a second card. Address and size have to match on the same region
        // for a flag to be set.
        bool window = false, vram = false;
        for (const Region &r : bench.machine().address_space().regions()) {
            window |= r.kind == RegionKind::register_window && r.phys == c.registers && r.size == 0x10000;
            vram |= r.kind == RegionKind::video_memory && r.phys == c.vram_phys && r.size == c.vram_size;
        }
        EXPECT_TRUE(window);
        EXPECT_TRUE(vram);
        EXPECT_EQ(bench.card().video_memory().size, c.vram_size);
    }
}

TEST(RadeonVirtualCard, IntegratedChipsTakeSystemMemoryUnderAnyPreset)
{
    struct Case {
        const char *preset;
        std::vector<std::string> overrides;
        uint32_t vram_phys;
    };
    // The chip decides where the memory lies, not the preset it is put into. 4137 moves sim:radeon
    // to 0x40000000 - 32 MiB = 0x3E000000, and with 16 MiB to 0x3F000000; 5144 moves sim:igp back
    // to 0x80000000.
    const Case cases[] = {
        {"sim:radeon", {"--chip", "4137"}, 0x3E000000},
        {"sim:radeon", {"--chip", "4137", "--vram", "16"}, 0x3F000000},
        {"sim:igp", {"--chip", "5144"}, 0x80000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.overrides.back());
        RadeonBench bench(c.preset, c.overrides);
        // The same address is seen in two places: the PCI base register adds the prefetchable flag
        // 0x8, while the card's own register 0x023C holds it bare. The two must agree.
        EXPECT_EQ(bench.machine().bus().function(PciAddress{1, 0, 0})->read32(0x10), c.vram_phys | 0x8);
        EXPECT_EQ(bench.r32(0x023C), c.vram_phys);
    }
}

// CONFIG_MEMSIZE, DISPLAY_BASE_ADDR, CRTC_GEN_CNTL, CRTC_H/V_TOTAL_DISP,
// CRTC2_H/V_TOTAL_DISP, DEFAULT_PITCH_OFFSET, BIOS_4_SCRATCH, FP_GEN_CNTL.
TEST(RadeonVirtualCard, RegistersDescribeMemoryDesktopAndMonitors)
{
    struct Case {
        const char *preset;
        std::vector<std::string> overrides;
        uint32_t memsize, base, gen, h, v, h2, v2, pitch_offset, monitors, panel;
    };
    // Worked for 1280x1024x32: the upper half of h is 1280 / 8 - 1 = 0x9F and that of v is 1024 -
    // 1 = 0x3FF. The pitch is 5120 / 64 = 0x50 placed from bit 22, which gives 0x14000000. gen
    // changes with the depth: 0x200 for 8 bits, 0x300 for 15, 0x400 for 16, 0x500 for 24 and 0x600
    // for 32. memsize is the byte count for the sim:radeon, 9200 and 9800 rows without
    // memsize-zero; for sim:xpress200 it is a different code, 0x00F00000 for 64 MiB.
    const Case cases[] = {
        {"sim:radeon", {}, 0x02000000, 0x80000000, 0x600, 0x009F00C3, 0x03FF0429, 0, 0, 0x14000000, 0x0002, 0},
        {"sim:radeon9200", {}, 0x04000000, 0x80000000, 0x400, 0x007F009C, 0x02FF031F, 0x007F009C,
         0x02FF031F, 0x08000000, 0x0002, 0},
        {"sim:radeon9800", {}, 0x08000000, 0x80000000, 0x600, 0x00C700F3, 0x04AF04E1, 0x00C700F3,
         0x04AF04E1, 0x19000000, 0x000A, 0},
        {"sim:mobility-m6", {}, 0, 0x80000000, 0x400, 0x007F009C, 0x02FF031F, 0x007F009C, 0x02FF031F,
         0x08000000, 0x0400, 0x80},
        {"sim:xpress200", {}, 0x00F00000, 0x3C000000, 0x600, 0x009F00C3, 0x03FF0429, 0x009F00C3,
         0x03FF0429, 0x14000000, 0x0002, 0},
        {"sim:radeon", {"--vram", "64", "--mode", "640x480x8"}, 0x04000000, 0x80000000, 0x200,
         0x004F0063, 0x01DF01F4, 0, 0, 0x02800000, 0x0002, 0},
        {"sim:radeon", {"--mode", "800x600x15"}, 0x02000000, 0x80000000, 0x300, 0x0063007B,
         0x02570271, 0, 0, 0x06400000, 0x0002, 0},
        {"sim:radeon", {"--mode", "1024x768x24"}, 0x02000000, 0x80000000, 0x500, 0x007F009C,
         0x02FF031F, 0, 0, 0x0C000000, 0x0002, 0},
        {"sim:xpress200", {"--vram", "16", "--mode", "640x480x8"}, 0x00300000, 0x3F000000, 0x200, 0x004F0063,
         0x01DF01F4, 0x004F0063, 0x01DF01F4, 0x02800000, 0x0002, 0},
        {"sim:radeon", {"--fault", "memsize-zero"}, 0, 0x80000000, 0x600, 0x009F00C3, 0x03FF0429, 0,
         0, 0x14000000, 0x0002, 0},
        // A VGA text mode: the extended CRTC of both heads holds nothing.
        {"sim:radeon9800", {"--fault", "text-mode"}, 0x08000000, 0x80000000, 0, 0, 0, 0, 0, 0, 0x000A, 0},
    };
    for (const Case &c : cases) {
        // The label carries the overrides too, since several cases share the preset sim:radeon.
        std::string name = c.preset;
        for (const std::string &o : c.overrides)
            name += " " + o;
        SCOPED_TRACE(name);
        RadeonBench bench(c.preset, c.overrides);
        EXPECT_EQ(bench.r32(0x00F8), c.memsize);
        EXPECT_EQ(bench.r32(0x023C), c.base);
        EXPECT_EQ(bench.r32(0x0050), c.gen);
        EXPECT_EQ(bench.r32(0x0200), c.h);
        EXPECT_EQ(bench.r32(0x0208), c.v);
        EXPECT_EQ(bench.r32(0x0300), c.h2);
        EXPECT_EQ(bench.r32(0x0308), c.v2);
        EXPECT_EQ(bench.r32(0x16E0), c.pitch_offset);
        EXPECT_EQ(bench.r32(0x0020), c.monitors);
        EXPECT_EQ(bench.r32(0x0284), c.panel);
    }
}

TEST(RadeonVirtualCard, EngineStatusAndSoftReset)
{
    struct Case {
        std::vector<std::string> faults;
        Lines expected;
    };
    // Three status reads, a reset pulse as the engine reset writes it, two
    // status reads.
    const Case cases[] = {
        {{}, {R(0xE40, 0x40), R(0xE40, 0x40), R(0xE40, 0x40), W(0xF0, 0xFF), W(0xF0, 0), R(0xE40, 0x40),
              R(0xE40, 0x40)}},
        {{"--fault", "engine-busy=2"},
         {R(0xE40, 0x80000040), R(0xE40, 0x80000040), R(0xE40, 0x40), W(0xF0, 0xFF), W(0xF0, 0),
          R(0xE40, 0x40), R(0xE40, 0x40)}},
        {{"--fault", "engine-busy"},
         {R(0xE40, 0x80000040), R(0xE40, 0x80000040), R(0xE40, 0x80000040), W(0xF0, 0xFF), W(0xF0, 0),
          R(0xE40, 0x40), R(0xE40, 0x40)}},
        {{"--fault", "fifo-starved"},
         {R(0xE40, 0), R(0xE40, 0), R(0xE40, 0), W(0xF0, 0xFF), W(0xF0, 0), R(0xE40, 0x40), R(0xE40, 0x40)}},
        {{"--fault", "engine-hung"},
         {R(0xE40, 0x80000000), R(0xE40, 0x80000000), R(0xE40, 0x80000000), W(0xF0, 0xFF), W(0xF0, 0),
          R(0xE40, 0x80000000), R(0xE40, 0x80000000)}},
    };
    for (const Case &c : cases) {
        // The overrides are the pair "--fault" and its name, so index 1 is the name; the empty
        // list has to be handled first.
        SCOPED_TRACE(c.faults.empty() ? "no fault" : c.faults[1]);
        RadeonBench bench("sim:radeon", c.faults);
        for (int i = 0; i < 3; ++i)
            bench.r32(0xE40);
        bench.w32(0xF0, 0xFF);
        bench.w32(0xF0, 0);
        bench.r32(0xE40);
        bench.r32(0xE40);
        EXPECT_EQ(bench.trace(), c.expected);
        // The write of 0xFF and the write of 0 form one pulse and count as one reset, under each
        // of the faults as well.
        EXPECT_EQ(bench.card().soft_resets(), 1u);
    }
}

TEST(RadeonVirtualCard, CacheFlushRunsForOneRead)
{
    for (const bool stuck : {false, true}) {
        SCOPED_TRACE(stuck ? "stuck" : "finishing");
        RadeonBench bench("sim:radeon", stuck ? Lines{"--fault", "cache-flush-stuck"} : Lines{});
        // The first read shows the idle value 0. Writing 0xF starts a flush, which the next read
        // reports as busy in bit 31 and the one after as finished. With cache-flush-stuck the busy
        // bit stays, and the write to 0xF0 does not clear it either.
        bench.r32(0x342C);
        bench.w32(0x342C, 0xF);
        bench.r32(0x342C);
        bench.r32(0x342C);
        bench.w32(0xF0, 0xFF);
        bench.r32(0x342C);
        const uint32_t later = stuck ? 0x80000000 : 0;
        EXPECT_EQ(bench.trace(), (Lines{R(0x342C, 0), W(0x342C, 0xF), R(0x342C, 0x80000000), R(0x342C, later),
                                        W(0xF0, 0xFF), R(0x342C, later)}));
    }
}

TEST(RadeonVirtualCard, VerticalSyncComesBackOnTheThirdReadAfterTheClear)
{
    RadeonBench bench("sim:radeon");
    // The flag is already set when the machine starts, and writing a 4 clears it. The card counts
    // reads and not time: two reads give 0 and the third gives 4 again, so a polling loop ends
    // after a fixed number of turns. The flag then stays set until the next clear, which starts
    // the count afresh.
    bench.r32(0x44);
    bench.w32(0x44, 4);
    for (int i = 0; i < 4; ++i)
        bench.r32(0x44);
    bench.w32(0x44, 4);
    bench.r32(0x44);
    EXPECT_EQ(bench.trace(), (Lines{R(0x44, 4), W(0x44, 4), R(0x44, 0), R(0x44, 0), R(0x44, 4), R(0x44, 4),
                                    W(0x44, 4), R(0x44, 0)}));
}

TEST(RadeonVirtualCard, VerticalSyncMissingNeverSetsTheFlag)
{
    RadeonBench bench("sim:radeon", {"--fault", "vsync-missing"});
    // The flag is missing from the first read on, not just after a clear. Ten reads go well past
    // the three that bring it back on a card without the fault.
    EXPECT_EQ(bench.r32(0x44), 0u);
    bench.w32(0x44, 4);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bench.r32(0x44), 0u);
}

TEST(RadeonVirtualCard, OverlayRegistersWrittenUnderTheLockAreLatchedAtItsRelease)
{
    RadeonBench bench("sim:radeon");
    bench.w32(0x4F4, 0x111);  // no lock: latched at once
    // Bit 0 of 0x410 asks for the lock and bit 3 reports it granted, so the read below gives 1 | 8
    // = 9.
    bench.w32(0x410, 1);
    const uint32_t load_cntl = bench.r32(0x410);
    bench.w32(0x480, 0x09F627D8);
    // register32() shows what was last written and latched() what the overlay is using. Under the
    // lock the two differ: the new value is in the register while the latched one is still 0.
    EXPECT_EQ(bench.card().register32(0x480), 0x09F627D8u);
    EXPECT_EQ(bench.card().latched(0x480), 0u);
    EXPECT_TRUE(bench.card().lock_requested());
    // Dropping the request is what carries the held values over. 0x4F4, latched before the lock
    // was taken, must keep its value through this.
    bench.w32(0x410, 0);
    EXPECT_EQ(bench.card().latched(0x480), 0x09F627D8u);
    EXPECT_EQ(bench.card().latched(0x4F4), 0x111u);
    EXPECT_FALSE(bench.card().lock_requested());
    EXPECT_EQ(bench.trace(), (Lines{W(0x4F4, 0x111), W(0x410, 1), R(0x410, 9), W(0x480, 0x09F627D8), W(0x410, 0)}));
    EXPECT_EQ(load_cntl, 9u);
}

TEST(RadeonVirtualCard, ALockNeverGrantedMarksTheWritesMadeUnderIt)
{
    RadeonBench bench("sim:radeon", {"--fault", "lock-never-granted"});
    bench.w32(0x410, 1);
    // The answer is 1: the request is seen but bit 3 never appears. Reading first does not help
    // the write below, which is marked because the grant is missing and not because the poll was
    // left out.
    bench.r32(0x410);
    bench.w32(0x480, 0x1000);
    bench.w32(0x410, 0);
    EXPECT_EQ(bench.trace(), (Lines{W(0x410, 1), R(0x410, 1), W(0x480, 0x1000),
                                    "! overlay register 000480 written before the load lock was granted",
                                    W(0x410, 0)}));
    // The mark is a remark in the trace and does not drop the write: the value still arrives when
    // the request is withdrawn.
    EXPECT_EQ(bench.card().latched(0x480), 0x1000u);
}

// The driver's deliberate unlocked load: a request the card did not grant,
// withdrawn before any write, is noted with a "~" line (no mark), and the
// writes after it load at once.
TEST(RadeonVirtualCard, ALockRequestWithdrawnUngrantedIsNotedAndTheWritesLoadAtOnce)
{
    RadeonBench bench("sim:radeon", {"--fault", "lock-never-granted"});
    bench.w32(0x410, 1);
    bench.r32(0x410);
    // No overlay register was written since the request, which separates this from the test above:
    // there the write was marked and the withdrawal drew no note.
    bench.w32(0x410, 0);
    bench.w32(0x480, 0x1000);
    EXPECT_EQ(bench.trace(),
              (Lines{W(0x410, 1), R(0x410, 1), W(0x410, 0),
                     "~ load lock request withdrawn before it was granted: overlay registers load as written",
                     W(0x480, 0x1000)}));
    EXPECT_EQ(bench.card().latched(0x480), 0x1000u);
    EXPECT_FALSE(bench.card().lock_requested());
}

TEST(RadeonVirtualCard, PllThroughTheIndexAndDataPair)
{
    // Offset 0x08 takes the number of a PLL register, with 0x80 added to allow writing, and 0x0C
    // moves the data: 0x92 is register 0x12 opened for writing. Each data access needs an index
    // store directly before it.
    RadeonBench bench("sim:igp");
    bench.w8(0x08, 0x12);
    bench.r32(0x0C);
    bench.w8(0x08, 0x92);
    bench.w32(0x0C, 0x003F000C);
    bench.w8(0x08, 0x08);
    bench.r32(0x0C);
    // Index 0x08 lacks the 0x80, so the value is dropped and the register keeps its 3. The trace
    // names the missing write enable as the reason, although a data read also stands between this
    // write and the index store.
    bench.w32(0x0C, 0x00040003);  // no write enable
    bench.w8(0x08, 0x88);
    bench.r32(0xE40);             // something between the index and the data
    bench.w32(0x0C, 0x00040003);
    // The index itself is still 0x88, as this read shows. What was lost is the pairing, because
    // the last access before the data was not an index store; both reads of the data below
    // therefore give 0 and are marked.
    bench.r32(0x08);
    bench.r32(0x0C);
    bench.r32(0x0C);              // still no index store right before
    EXPECT_EQ(bench.trace(),
              (Lines{W8(0x08, 0x12), R(0x0C, 0x0000000C), W8(0x08, 0x92), W(0x0C, 0x003F000C), W8(0x08, 0x08),
                     R(0x0C, 0x00000003), W(0x0C, 0x00040003),
                     "! PLL register 08 written without the write-enable bit: dropped", W8(0x08, 0x88),
                     R(0xE40, 0x40), W(0x0C, 0x00040003),
                     "! CLOCK_CNTL_DATA write without its index store right before: dropped", R(0x08, 0x88),
                     R(0x0C, 0), "! CLOCK_CNTL_DATA read without its index store right before: dropped",
                     R(0x0C, 0), "! CLOCK_CNTL_DATA read without its index store right before: dropped"}));
    // Of the three data writes just the first took effect. Register 0x08 still has the value it
    // started with, after one write without the enable bit and one without its index.
    EXPECT_EQ(bench.card().pll(0x12), 0x003F000Cu);
    EXPECT_EQ(bench.card().pll(0x08), 0x00000003u);
}

TEST(RadeonVirtualCard, MarksAccessesOfAnotherWidthOrPastTheMappedBytes)
{
    RadeonBench bench("sim:radeon");
    bench.w32(0x08, 0x00000012);  // the whole index word: allowed
    bench.w8(0x08, 0x92);         // the byte store: allowed
    // The exception for bytes at 0x08 covers stores alone: a byte read still returns 0x92 but is
    // marked.
    bench.r8(0x08);
    bench.w8(0x420, 0x03);
    bench.r32(0x422);
    // The word at 0xFFF8 ends at 0xFFFB and is inside. The one at 0xFFFC needs the bytes up to
    // 0xFFFF, while 0xFFFF mapped bytes end at offset 0xFFFE, so its last byte is missing.
    bench.r32(0xFFF8);
    bench.r32(0xFFFC);
    EXPECT_EQ(bench.trace(), (Lines{W(0x08, 0x12), W8(0x08, 0x92), format_access(AccessKind::read, 8, 0x08, 0x92),
                                    "! R8 of the 32-bit register 000008", W8(0x420, 0x03),
                                    "! W8 of the 32-bit register 000420", R(0x422, 0),
                                    "! R32 at 000422 is not on a register boundary", R(0xFFF8, 0),
                                    R(0xFFFC, 0), "! R32 at 00FFFC reaches past the 0xFFFF mapped bytes"}));
}

// A poll reads one register again and again; each repeat answers what the
// card holds then, whatever reached the card between (its model called
// directly, a write, a read of another width) and marks again what it
// marked the first time.
TEST(RadeonVirtualCard, ARepeatedReadAnswersWhatTheCardHoldsNow)
{
    RadeonBench bench("sim:radeon");
    bench.r32(0x44);
    bench.r32(0x44);
    // The clear counts as it would through the bus: two reads of 0 follow, then 4. An answer
    // remembered from the reads above would wrongly stay at 4.
    bench.card().write(0x44, 32, 4);  // clears the flag, past the trace
    for (int i = 0; i < 4; ++i)
        bench.r32(0x44);
    bench.r32(0x480);
    bench.card().write(0x480, 32, 0x1000);
    bench.r32(0x480);
    // The byte read gives the low byte of 0x1000, which is 0, and draws a mark. The 32-bit read
    // after it must return the whole value again and must not repeat that mark.
    bench.r8(0x480);
    bench.r32(0x480);
    bench.r32(0xFFFC);
    bench.r32(0xFFFC);
    bench.r32(0x422);
    bench.r32(0x422);
    const std::string r8 = format_access(AccessKind::read, 8, 0x480, 0);
    EXPECT_EQ(bench.trace(),
              (Lines{R(0x44, 4), R(0x44, 4), R(0x44, 0), R(0x44, 0), R(0x44, 4), R(0x44, 4), R(0x480, 0),
                     R(0x480, 0x1000), r8, "! R8 of the 32-bit register 000480", R(0x480, 0x1000), R(0xFFFC, 0),
                     "! R32 at 00FFFC reaches past the 0xFFFF mapped bytes", R(0xFFFC, 0),
                     "! R32 at 00FFFC reaches past the 0xFFFF mapped bytes", R(0x422, 0),
                     "! R32 at 000422 is not on a register boundary", R(0x422, 0),
                     "! R32 at 000422 is not on a register boundary"}));
}

TEST(RadeonVirtualCard, ASixteenKiBWindowEndsAt0x4000)
{
    RadeonBench bench("sim:radeon", {"--fault", "register-window-16k"});
    // 0x3FFC is the last word of the 0x4000 bytes and is an ordinary register read.
    bench.r32(0x3FFC);
    bench.r32(0x4000);
    const Lines lines = bench.trace();
    // Two lines for two reads: the one outside produces its "!" line in place of a normal read
    // line. The assertion stops the test before lines[1] is used on a shorter trace.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R(0x3FFC, 0));
    EXPECT_EQ(lines[1].rfind("! outside register windows R32 ", 0), 0u) << lines[1];
    for (const Region &r : bench.machine().address_space().regions()) {
        if (r.kind == RegionKind::register_window) {
            EXPECT_EQ(r.size, 0x4000u);
        }
    }
}

TEST(RadeonVirtualCard, AShortMemoryBarCoversLessThanTheCardReports)
{
    RadeonBench bench("sim:radeon", {"--fault", "memory-bar=16"});
    // The register goes on reporting the 32 MiB the card has, while video_memory() is the 16 MiB
    // that can be reached. A driver that trusted the register alone would run past the mapping.
    EXPECT_EQ(bench.r32(0xF8), 32 * MiB);
    EXPECT_EQ(bench.card().video_memory().size, 16 * MiB);
    // These are the values just outside the accepted range: 32 is not below the 32 MiB of the
    // card, and 0 is less than 1.
    for (const char *bad : {"memory-bar=32", "memory-bar=0"}) {
        SCOPED_TRACE(bad);
        try {
            Machine machine{build_preset("sim:radeon", parse_overrides({"--fault", bad}))};
            // ADD_FAILURE() does not return, so the second value is tried even if the first was
            // wrongly accepted.
            ADD_FAILURE() << "built";
        } catch (const SimError &error) {
            EXPECT_EQ(error.code(), SimErrorCode::bad_description);
            EXPECT_EQ(error.what(), std::string("Radeon card: ") + bad +
                                        " must be at least 1 and below the 32 MiB of video memory");
        }
    }
}

// An overlay switched on through the lock with buffer 0 at base + 0x01FF0000:
// 352 lines of 0x500 bytes run 0x6E000 bytes past the 32 MiB.
TEST(RadeonVirtualCard, MarksALatchedOverlayOutsideVideoMemory)
{
    // 352 * 0x500 is 0x6E000 bytes. From 0x01F90000 the buffer ends at 0x01FFDFFF, within the 32
    // MiB; from 0x01FF0000 it ends at 0x0205DFFF, which the mark shows with the base 0x80000000
    // added.
    for (const uint32_t buffer : {0x01F90000u, 0x01FF0000u}) {
        RadeonBench bench("sim:radeon");
        bench.w32(0x410, 1);
        bench.w32(0x43C, 0x80000000);
        bench.w32(0x440, buffer);
        bench.w32(0x44C, 0x01F90000);
        bench.w32(0x460, 0x500);
        // The upper half is the number of lines less one: 0x15F + 1 = 352.
        bench.w32(0x430, 0x015F0FFF);
        bench.w32(0x420, 0x40008B03);
        // Nothing may be judged while the lock holds the values back, as they are not yet
        // complete. Clearing here leaves the release as the single access to compare, so the mark
        // must come from it.
        bench.clear();
        bench.w32(0x410, 0);
        Lines expected{W(0x410, 0)};
        if (buffer == 0x01FF0000)
            expected.push_back("! overlay buffer 0 at 81FF0000-8205DFFF outside video memory 80000000-81FFFFFF");
        EXPECT_EQ(bench.trace(), expected);
        bench.clear();
        // Bit 30, set in 0x40008B03, is clear in this word. No lock is held now, so the stop takes
        // effect with the write itself.
        bench.w32(0x420, 0x80000000);  // stopped: nothing fetched, nothing marked
        EXPECT_EQ(bench.trace(), (Lines{W(0x420, 0x80000000)}));
    }
}

TEST(RadeonVirtualCard, ScreenFromTheCrtcAndTheLatchedOverlay)
{
    RadeonBench bench("sim:radeon");
    // The lock request comes first and the word that switches the overlay on near the end, all
    // before the release. The window is in 0x400 and 0x404, with y in the upper half: from 72,132
    // to 328,260, which makes 256x128.
    const std::pair<uint32_t, uint32_t> start[] = {
        {0x410, 1},          {0x4F4, 0x121},      {0x4EC, 0x00FF8010}, {0x4F0, 0x00FF8010},
        {0x480, 0x09F627D8}, {0x484, 0x201},      {0x400, 0x00840048}, {0x404, 0x01040148},
        {0x424, 0x002BA900}, {0x430, 0x015F0FFF}, {0x434, 0x015F07FF}, {0x460, 0x500},
        {0x464, 0x500},      {0x494, 0x280},      {0x498, 0x13E},      {0x49C, 0x13E},
        {0x43C, 0x80000000}, {0x440, 0x01F90000}, {0x444, 0x01F90000}, {0x448, 0x01F90000},
        {0x488, 0x300C0000}, {0x428, 0x00280003}, {0x420, 0x40008B03}, {0x4A0, 0},
    };
    for (const auto &[offset, value] : start)
        bench.w32(offset, value);
    EXPECT_FALSE(bench.card().screen().overlay.on);  // still under the lock
    bench.w32(0x410, 0);

    const ScreenState screen = bench.card().screen();
    // Nothing above wrote a desktop register, so these are the preset's own 1280x1024 at 32 bits,
    // with 1280 * 4 = 5120 bytes to a line.
    EXPECT_EQ(screen.desktop.width, 1280u);
    EXPECT_EQ(screen.desktop.height, 1024u);
    EXPECT_EQ(screen.desktop.bits_per_pixel, 32u);
    EXPECT_EQ(screen.desktop.start, 0u);
    EXPECT_EQ(screen.desktop.line_bytes, 5120u);
    const OverlayView &o = screen.overlay;
    EXPECT_TRUE(o.on);
    EXPECT_EQ(o.x, 64);  // the R100 shows the window 8 pixels left of its registers
    EXPECT_EQ(o.y, 132);
    EXPECT_EQ(o.width, 256u);
    EXPECT_EQ(o.height, 128u);
    EXPECT_EQ(o.fourcc, SORVA_FOURCC_YUY2);
    // Plane addresses are offsets into video memory: the base 0x80000000 written to 0x43C is not
    // part of them.
    EXPECT_EQ(o.planes[0].address, 0x01F90000u);
    EXPECT_EQ(o.planes[0].pitch, 0x500u);
    // Increments are in 1/65536 of a source pixel. The low half of 0x480, 0x27D8, is shifted up by
    // four bits, and 0x424, 0x002BA900, down by four, which gives 2.49 pixels and 2.73 lines for
    // each step on screen.
    EXPECT_EQ(o.planes[0].h_inc, 0x27D80u);
    EXPECT_EQ(o.planes[0].v_inc, 0x2BA90u);
    EXPECT_EQ(o.planes[0].step_by, 0u);
    EXPECT_EQ(o.planes[1].step_by, 1u);
    // 3.75 pixels, 2.5 lines: all pre-roll (no source offset); the first
    // window pixel's centre half an increment in, less half a pixel.
    EXPECT_EQ(o.planes[0].h_accum, 0xC000);
    // Half of 0x2BA90 is 0x15D48, and less half a line, 0x8000, that leaves 0xDD48.
    EXPECT_EQ(o.planes[0].v_accum, 0xDD48);
    EXPECT_EQ(o.planes[0].last_pixel, 639u);  // the end field is one past the line
    EXPECT_EQ(o.planes[0].lines, 352u);
    EXPECT_EQ(o.planes[1].lines, 352u);
    EXPECT_EQ(o.four_tap_weights.size(), 8u);  // the filter control asks for four taps
    EXPECT_EQ(o.key, KeyMode::colour_key);
    // The registers 0x4EC and 0x4F0 were both given this value, so the key is one colour and not a
    // range.
    EXPECT_EQ(o.key_colour, 0x00FF8010u);
}

// The driver's filter sets: for each group of rows of its coefficient
// table, the taps (x-1 to x+2, in 1/32) of the phases 0, 1/8 ... 1/2.
struct FilterSet {
    const char *rows;
    std::array<std::array<int, 4>, 5> taps;
};
// The sets must stay within the packed fields: -8 to 7 for the outer taps and -64 to 63 for the
// inner ones. The taps for phase 1/2 read the same in both directions, because that point lies
// midway between two pixels. The last set starts with 0, 32, 0, 0, which copies the pixel
// unchanged.
const FilterSet driver_filter_sets[] = {
        {"0-25", {{{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}}}},
        {"26", {{{7, 17, 8, 0}, {6, 17, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {2, 14, 14, 2}}}},
        {"27-28", {{{7, 17, 8, 0}, {6, 17, 9, 0}, {5, 16, 11, 0}, {3, 15, 13, 1}, {2, 14, 14, 2}}}},
        {"29", {{{7, 17, 8, 0}, {6, 17, 9, 0}, {4, 17, 11, 0}, {3, 15, 13, 1}, {2, 14, 14, 2}}}},
        {"30", {{{7, 18, 7, 0}, {6, 17, 9, 0}, {4, 17, 11, 0}, {3, 15, 13, 1}, {1, 15, 15, 1}}}},
        {"31-34", {{{7, 18, 7, 0}, {5, 18, 9, 0}, {4, 17, 11, 0}, {2, 17, 13, 0}, {1, 15, 15, 1}}}},
        {"35-38", {{{7, 18, 8, -1}, {6, 17, 10, -1}, {4, 17, 11, 0}, {2, 17, 13, 0}, {1, 15, 15, 1}}}},
        {"39", {{{7, 18, 8, -1}, {6, 17, 10, -1}, {4, 17, 12, -1}, {2, 17, 13, 0}, {1, 15, 15, 1}}}},
        {"40", {{{7, 18, 8, -1}, {6, 17, 10, -1}, {4, 17, 12, -1}, {2, 17, 13, 0}, {0, 16, 16, 0}}}},
        {"41", {{{7, 18, 8, -1}, {6, 18, 10, -2}, {4, 17, 12, -1}, {2, 17, 13, 0}, {0, 16, 16, 0}}}},
        {"42", {{{7, 20, 7, -2}, {5, 19, 10, -2}, {3, 18, 12, -1}, {2, 17, 13, 0}, {0, 16, 16, 0}}}},
        {"43-44", {{{7, 20, 7, -2}, {5, 19, 10, -2}, {3, 19, 12, -2}, {1, 18, 14, -1}, {0, 16, 16, 0}}}},
        {"45-46", {{{7, 20, 7, -2}, {5, 20, 9, -2}, {3, 19, 12, -2}, {1, 18, 14, -1}, {0, 16, 16, 0}}}},
        {"47", {{{7, 20, 7, -2}, {5, 20, 9, -2}, {2, 20, 12, -2}, {0, 19, 15, -2}, {-1, 17, 17, -1}}}},
        {"48", {{{7, 20, 7, -2}, {4, 21, 9, -2}, {2, 20, 12, -2}, {0, 19, 15, -2}, {-1, 17, 17, -1}}}},
        {"49", {{{6, 22, 6, -2}, {4, 21, 9, -2}, {2, 20, 12, -2}, {0, 19, 15, -2}, {-1, 17, 17, -1}}}},
        {"50-51", {{{6, 22, 6, -2}, {4, 21, 9, -2}, {1, 21, 12, -2}, {0, 19, 15, -2}, {-1, 17, 17, -1}}}},
        {"52", {{{6, 22, 6, -2}, {3, 22, 9, -2}, {1, 22, 12, -3}, {0, 19, 15, -2}, {-2, 18, 18, -2}}}},
        {"53", {{{6, 21, 6, -1}, {3, 22, 9, -2}, {1, 22, 12, -3}, {0, 19, 15, -2}, {-2, 18, 18, -2}}}},
        {"54", {{{5, 23, 5, -1}, {3, 22, 9, -2}, {0, 23, 12, -3}, {-1, 21, 15, -3}, {-2, 18, 18, -2}}}},
        {"55", {{{5, 23, 5, -1}, {3, 23, 8, -2}, {0, 23, 12, -3}, {-1, 21, 15, -3}, {-2, 18, 18, -2}}}},
        {"56", {{{5, 23, 5, -1}, {2, 24, 8, -2}, {0, 23, 12, -3}, {-1, 21, 15, -3}, {-2, 18, 18, -2}}}},
        {"57", {{{5, 23, 5, -1}, {2, 24, 8, -2}, {0, 23, 12, -3}, {-1, 21, 15, -3}, {-3, 19, 19, -3}}}},
        {"58", {{{5, 23, 5, -1}, {2, 24, 8, -2}, {0, 23, 11, -2}, {-2, 22, 15, -3}, {-3, 19, 19, -3}}}},
        {"59-60", {{{4, 25, 4, -1}, {1, 25, 8, -2}, {0, 23, 11, -2}, {-2, 22, 15, -3}, {-3, 19, 19, -3}}}},
        {"61-62", {{{4, 24, 4, 0}, {1, 25, 7, -1}, {-1, 24, 11, -2}, {-2, 22, 15, -3}, {-3, 19, 19, -3}}}},
        {"63-64", {{{3, 26, 3, 0}, {0, 26, 7, -1}, {-1, 24, 11, -2}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}}},
        {"65", {{{3, 26, 3, 0}, {0, 26, 7, -1}, {-2, 25, 11, -2}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}}},
        {"66", {{{3, 26, 3, 0}, {0, 27, 6, -1}, {-2, 25, 11, -2}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}}},
        {"67", {{{2, 28, 2, 0}, {0, 27, 6, -1}, {-2, 25, 11, -2}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}}},
        {"68-69", {{{2, 28, 2, 0}, {0, 26, 6, 0}, {-2, 25, 10, -1}, {-3, 23, 15, -3}, {-3, 19, 19, -3}}}},
        {"70-72", {{{1, 30, 1, 0}, {-1, 28, 5, 0}, {-3, 26, 10, -1}, {-3, 23, 14, -2}, {-3, 19, 19, -3}}}},
        {"73", {{{1, 30, 1, 0}, {-2, 29, 5, 0}, {-3, 27, 9, -1}, {-3, 23, 14, -2}, {-3, 19, 19, -3}}}},
        {"74-75", {{{0, 32, 0, 0}, {-2, 29, 5, 0}, {-3, 27, 9, -1}, {-4, 24, 14, -2}, {-3, 19, 19, -3}}}},
};

// A coefficient word as the driver packs it: the outer taps in 4 bits, the
// inner ones in 7, two's complement.
uint32_t coefficient_word(const std::array<int, 4> &t)
{
    // The conversion to unsigned comes before the mask so that negative taps keep their two's
    // complement bits: -2 becomes 0xE. The taps 7, 20, 7, -2 pack to 0x0E071407.
    return (uint32_t(t[0]) & 0xF) | (uint32_t(t[1]) & 0x7F) << 8 | (uint32_t(t[2]) & 0x7F) << 16 |
           (uint32_t(t[3]) & 0xF) << 24;
}

TEST(RadeonVirtualCard, FourTapWeightsOfEveryDriverFilterSet)
{
    for (const FilterSet &set : driver_filter_sets) {
        for (unsigned phase = 0; phase < 5; ++phase) {
            SCOPED_TRACE(std::string("rows ") + set.rows + ", phase " + std::to_string(phase) + "/8");
            const std::array<float, 4> weights = four_tap_weights(coefficient_word(set.taps[phase]));
            float sum = 0;
            for (unsigned t = 0; t < 4; ++t) {
                // Exact comparison is right here: multiples of 1/32 this small, and their sums,
                // have exact float values. A wrong sign extension would show at once, with 0xE
                // read as 14 instead of -2.
                EXPECT_EQ(weights[t], float(set.taps[phase][t]) / 32.0f) << "tap " << t;
                sum += weights[t];
            }
            EXPECT_EQ(sum, 1.0f);
        }
    }
}

// The words of row 47 (ratio 0.72) as latched: phases 0 to 1/2 read from them,
// the phases above 1/2 from their mirror images, taps reversed.
TEST(RadeonVirtualCard, ScreenFilterPhasesFromTheCoefficientWords)
{
    RadeonBench bench("sim:radeon");
    const std::array<uint32_t, 5> words = {0x0E071407, 0x0E091405, 0x0E0C1402, 0x0E0F1300, 0x0F11110F};
    // The five words go to consecutive registers from 0x4B0 in the order of their phases. No lock
    // is held, so each is latched as it is written.
    for (unsigned i = 0; i < 5; ++i)
        bench.w32(0x4B0 + 4 * i, words[i]);
    bench.w32(0x4A0, 0);
    // Entry 5 is entry 3 reversed: 0, 19, 15, -2 turns into -2, 15, 19, 0. Entries 6 and 7 mirror
    // 2 and 1 in the same way, while 0 and 4 have no partner.
    const std::vector<std::array<float, 4>> expected = {
        {7 / 32.f, 20 / 32.f, 7 / 32.f, -2 / 32.f},   {5 / 32.f, 20 / 32.f, 9 / 32.f, -2 / 32.f},
        {2 / 32.f, 20 / 32.f, 12 / 32.f, -2 / 32.f},  {0 / 32.f, 19 / 32.f, 15 / 32.f, -2 / 32.f},
        {-1 / 32.f, 17 / 32.f, 17 / 32.f, -1 / 32.f}, {-2 / 32.f, 15 / 32.f, 19 / 32.f, 0 / 32.f},
        {-2 / 32.f, 12 / 32.f, 20 / 32.f, 2 / 32.f},  {-2 / 32.f, 9 / 32.f, 20 / 32.f, 5 / 32.f},
    };
    EXPECT_EQ(bench.card().screen().overlay.four_tap_weights, expected);
    bench.w32(0x4A0, 0xF);  // the linear filter
    EXPECT_TRUE(bench.card().screen().overlay.four_tap_weights.empty());
}

// The transform words the driver writes for BT.601 at neutral settings:
// luma 1.164, red from Cr 1.596 and an offset near -0.87.
TEST(RadeonVirtualCard, ScreenColourConversionFromTheTransformRegisters)
{
    RadeonBench bench("sim:radeon");
    const uint32_t words[] = {0x12AE0000, 0x199C1904, 0x12AEF9B8, 0xF2F6043F, 0x12AE205E, 0x00001753};
    for (unsigned i = 0; i < 6; ++i)
        bench.w32(0xD20 + 4 * i, words[i]);
    const auto &m = bench.card().screen().overlay.yuv_to_rgb;
    // One step of an 8-bit sample is 4 steps of the 10-bit scale, whose full range of 1023 stands
    // for 1.0.
    const float unit = 4.0f / 1023.0f;
    // Rows are red, green and blue; columns are luma, Cb, Cr and the offset. A coefficient is half
    // of its 16-bit field, in 1/2048: 0x12AE / 2 = 0x957, about 1.167.
    EXPECT_FLOAT_EQ(m[0][0], 0x957 / 2048.0f * unit);
    EXPECT_FLOAT_EQ(m[0][1], 0.0f);
    EXPECT_FLOAT_EQ(m[0][2], 0xCCE / 2048.0f * unit);
    // The offset is a signed 13-bit number in half steps: 0x1904 - 0x2000 = -1788, halved to -894,
    // and over 1023 about -0.874.
    EXPECT_FLOAT_EQ(m[0][3], (0x1904 - 0x2000) / 2.0f / 1023.0f);
    // 0xF9B8 / 2 = 0x7CDC has the top bit of its 15 bits set, so 0x8000 is taken off: -804 / 2048
    // is about -0.39, the share of Cb removed from green.
    EXPECT_FLOAT_EQ(m[1][1], (0x7CDC - 0x8000) / 2048.0f * unit);
    EXPECT_FLOAT_EQ(m[1][2], (0x797B - 0x8000) / 2048.0f * unit);
    EXPECT_FLOAT_EQ(m[2][1], 0x102F / 2048.0f * unit);
}

TEST(RadeonVirtualCard, RefusesWhatItCannotBe)
{
    struct Case {
        const char *what;
        CardDescription card;
        const char *text;
    };
    // Each description starts from the same chip and memory and departs in one point, so that the
    // refusal can be tied to it. These are built directly, without parse_overrides(), so the
    // checks have to be made when the machine is constructed.
    CardDescription unknown_fault = radeon_card_description(0x5144, 32, {1024, 768, 16});
    unknown_fault.faults.insert("vsync-late");
    CardDescription busy_count = radeon_card_description(0x5144, 32, {1024, 768, 16});
    // A count is accepted for engine-busy, as in engine-busy=2, but engine-hung has nothing to
    // count.
    busy_count.faults.insert(FaultSetting("engine-hung", 3));
    CardDescription second_monitor = radeon_card_description(0x5144, 32, {1024, 768, 16});
    second_monitor.monitors.second = MonitorKind::dfp;
    // 1020 / 8 is 127.5, and the width is stored in whole units of 8 pixels.
    CardDescription odd_width = radeon_card_description(0x5144, 32, {1020, 768, 16});
    const Case cases[] = {
        {"fault", unknown_fault,
         "Radeon card: no fault named \"vsync-late\" (known: engine-busy, fifo-starved, engine-hung, "
         "cache-flush-stuck, vsync-missing, lock-never-granted, memsize-zero, register-window-16k, memory-bar, text-mode)"},
        {"count", busy_count, "Radeon card: the fault engine-hung takes no value"},
        {"monitor", second_monitor, "Radeon card: the R100 has no second port for a monitor"},
        {"width", odd_width,
         "Radeon card: the CRTC cannot describe a 1020x768 desktop (width a multiple of 8, sides up to 4096)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh PC for each case keeps the cards of earlier cases out of this one.
        MachineDescription pc = standard_pc();
        pc.cards.push_back(c.card);
        try {
            Machine machine{pc};
            ADD_FAILURE() << "built";
        } catch (const SimError &error) {
            EXPECT_EQ(error.code(), SimErrorCode::bad_description);
            EXPECT_EQ(error.what(), std::string(c.text));
        }
    }
}

}  // namespace
}  // namespace sorva::sim
