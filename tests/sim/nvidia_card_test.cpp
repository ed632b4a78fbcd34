// SPDX-License-Identifier: LGPL-2.1-or-later
// The virtual NVIDIA card: what it puts on the bus, how it encodes its
// memory and desktop, the extended-register lock and what it reports.
#include <gtest/gtest.h>

#include <sorva/fourcc.h>

#include "hwaccess/mmio.h"
#include "overlay_drivers/nvidia/nv_memory.h"
#include "overlay_drivers/nvidia/nvidia_drv.h"
#include "sim/cards/nvidia/nvidia_card.h"
#include "sim/cards/nvidia/nvidia_register_map.h"
#include "sim/presets/presets.h"
#include "sim/screen_state.h"
#include "sim/sim_error.h"
#include "tests/drivers/driver_fixture.h"

using namespace drivertest;
namespace sim = sorva::sim;
namespace nv = sorva::sim::nvidia;
namespace crtc = sorva::sim::nvidia::crtc;

namespace {

// Exercises the simulated NVIDIA card through the same register aperture the driver uses and
// compares the result with the card's own view of its state. Some tests check what the card sets
// up from its description: PCI identity, memory size words and CRTC values. Others write registers
// and read the trace, in which each access is a line and the card's remarks start with "!". The
// last ones let the driver program an overlay, or move the desktop start, and read the picture
// back with screen(). Aperture accesses obey the register lock and are traced; calls on NvidiaCard
// do neither.
constexpr uint32_t MiB = 0x100000;

// The VGA ports in the aperture: CRTC and sequencer in PCIO, the
// sequencer again in PVIO.
constexpr uint32_t crtc_index_port = nv::pcio_crtc_index;
// VGA registers are reached in pairs: the register number goes to the index port, then the value
// passes through the data port.
constexpr uint32_t crtc_data_port = nv::pcio + nv::crtc_data;
constexpr uint32_t seq_index_port = nv::pcio_seq_index;
constexpr uint32_t pvio_seq_index_port = nv::pvio_seq_index;
constexpr uint32_t pvio_seq_data_port = nv::pvio + nv::seq_data;
constexpr uint32_t seq_data_port = nv::pcio + nv::seq_data;

// Overlay registers in the aperture, by class.
constexpr uint32_t nv10_reg(uint32_t offset) { return nv::pvideo_nv10 + offset; }
constexpr uint32_t nv04_reg(uint32_t offset) { return nv::pvideo_nv04 + offset; }

// A position or size word of both classes: x or width low, y or height high.
constexpr uint32_t halves(uint16_t low, uint16_t high) { return uint32_t{low} | uint32_t{high} << 16; }

// NV10 class: buffer 0 shown (PVIDEO_BUFFER bit 0).
constexpr uint32_t nv10_show_buffer_0 = 1;
// NV04 class: the overlay on, reading YUY2.
constexpr uint32_t nv04_on_yuy2 = nv::nv04::control_on | nv::nv04::control_yuy2;
// NV04 class steps in 5.11: 0x800 is one source pixel per window pixel.
constexpr uint16_t nv04_one_to_one = 0x800;

// Wraps the fixture's aperture so that each access goes through the mmio functions, where the card
// sees and traces it. It keeps just the base address, so the fixture has to outlive it.
struct Aperture {
    volatile uint8_t *base;
    explicit Aperture(DriverFixture &m) : base(reinterpret_cast<volatile uint8_t *>(m.aperture())) {}
    uint32_t read32(uint32_t offset) const { return mmio_read32(base, offset); }
    void write32(uint32_t offset, uint32_t value) const { mmio_write32(base, offset, value); }
    uint8_t read8(uint32_t offset) const { return mmio_read8(base, offset); }
    void write8(uint32_t offset, uint8_t value) const { mmio_write8(base, offset, value); }
    // Makes two traced accesses, a write of the index and a read of the data. The index stays
    // selected afterwards, so a following write to the data port hits the same register.
    uint8_t crtc(uint8_t index) const
    {
        write8(crtc_index_port, index);
        return read8(crtc_data_port);
    }
};

} // namespace

TEST(NvVirtualCard, PciFunction)
{
    DriverFixture m(nvidia_drv, "sim:riva128");
    sim::ConfigSpace *f = m.machine().bus().function(sim::PciAddress{1, 0, 0});
    ASSERT_NE(f, nullptr);
    // Device 0x0018 in the high half, vendor 0x12D2 in the low half.
    EXPECT_EQ(f->read32(0x00), 0x001812D2u);
    EXPECT_EQ(f->read16(0x04) & 0x3, 0x3);   // I/O and memory decoding
    // The shift drops the revision in the low byte and leaves the 24-bit class code.
    EXPECT_EQ(f->read32(0x08) >> 8, 0x030000u); // display controller
    EXPECT_EQ(f->read32(0x10), 0xFD000000u);
    EXPECT_EQ(f->read32(0x14), 0x80000008u); // prefetchable
    bool aperture = false, vram = false;
    // Collects matches over all regions, so the test does not depend on their order or on what
    // else is mapped.
    for (const sim::Region &r : m.machine().address_space().regions()) {
        aperture |= r.kind == sim::RegionKind::register_window && r.phys == 0xFD000000 && r.size == 16 * MiB;
        vram |= r.kind == sim::RegionKind::video_memory && r.phys == 0x80000000 && r.size == 4 * MiB;
    }
    EXPECT_TRUE(aperture);
    EXPECT_TRUE(vram);
}

TEST(NvVirtualCard, PresetsAndOverrides)
{
    struct Case {
        const char *preset;
        std::vector<std::string> overrides;
        uint16_t vendor, chip;
        unsigned arch;
        uint32_t vram;
    };
    // The architecture follows from the chip id and not from the preset: sim:nvidia with chip 0322
    // reports 0x30 instead of 0x10.
    const Case cases[] = {
        {"sim:nvidia", {}, 0x10DE, 0x0110, 0x10, 32 * MiB},
        {"sim:geforce6", {}, 0x10DE, 0x0040, 0x40, 64 * MiB},
        {"sim:tnt", {}, 0x10DE, 0x0020, 0x04, 16 * MiB},
        {"sim:riva128", {}, 0x12D2, 0x0018, 0x03, 4 * MiB},
        {"sim:nvidia", {"--chip", "0322", "--vram", "128"}, 0x10DE, 0x0322, 0x30, 128 * MiB},
        {"sim:tnt", {"--vendor", "12D2", "--chip", "0028"}, 0x12D2, 0x0028, 0x04, 16 * MiB},
    };
    for (const Case &c : cases) {
        DriverFixture m(nvidia_drv, c.preset, c.overrides);
        const uint32_t id = m.machine().bus().function(sim::PciAddress{1, 0, 0})->read32(0);
        EXPECT_EQ(id, uint32_t{c.chip} << 16 | c.vendor) << c.preset;
        EXPECT_EQ(m.card<sorva::sim::NvidiaCard>().architecture(), c.arch) << c.preset;
        EXPECT_EQ(m.card<sorva::sim::NvidiaCard>().video_memory().size, c.vram) << c.preset;
    }
}

// The driver's sizing routines, run on the card's registers, find the
// memory the card was given.
TEST(NvVirtualCard, MemorySizeRegistersOfEachGeneration)
{
    struct Case {
        const char *preset;
        const char *vram;
        // The driver's own sizing routine for this generation, so the card's encoding is checked
        // against the code that decodes it.
        uint32_t (*fbsize)(nvidia_vid::rivatv_chip *);
        uint32_t offset, word;
    };
    // In the NV03 rows the low bits count up with each doubling from 1 MiB. The first NV04 rows
    // use a two-bit code in which 0 stands for 32 MiB; the others set bit 8 and put the size in
    // steps of 2 MiB, less one, from bit 12, so 12 MiB gives 5 and 0x5100. The NV10 rows hold the
    // byte count itself in the upper bits: 32 MiB is 0x02000000.
    const Case cases[] = {
        {"sim:riva128", "1", nvidia_vid::rivatv_fbsize_nv03, 0x100000, 0x20},
        {"sim:riva128", "2", nvidia_vid::rivatv_fbsize_nv03, 0x100000, 0x21},
        {"sim:riva128", "4", nvidia_vid::rivatv_fbsize_nv03, 0x100000, 0x22},
        {"sim:riva128", "8", nvidia_vid::rivatv_fbsize_nv03, 0x100000, 0x23},
        {"sim:tnt", "4", nvidia_vid::rivatv_fbsize_nv04, 0x100000, 0x1},
        {"sim:tnt", "8", nvidia_vid::rivatv_fbsize_nv04, 0x100000, 0x2},
        {"sim:tnt", "16", nvidia_vid::rivatv_fbsize_nv04, 0x100000, 0x3},
        {"sim:tnt", "32", nvidia_vid::rivatv_fbsize_nv04, 0x100000, 0x0},
        {"sim:tnt", "2", nvidia_vid::rivatv_fbsize_nv04, 0x100000, 0x0100},
        {"sim:tnt", "12", nvidia_vid::rivatv_fbsize_nv04, 0x100000, 0x5100},
        {"sim:nvidia", "32", nvidia_vid::rivatv_fbsize_nv10, 0x10020C, 0x02000003},
        {"sim:geforce6", "256", nvidia_vid::rivatv_fbsize_nv10, 0x10020C, 0x10000003},
    };
    for (const Case &c : cases) {
        // A small mode, 64000 bytes, so that the desktop fits even the card with 1 MiB.
        DriverFixture m(nvidia_drv, c.preset, {"--vram", c.vram, "--mode", "320x200x8"});
        EXPECT_EQ(m.card<sorva::sim::NvidiaCard>().register32(c.offset), c.word) << c.preset << " " << c.vram;
        // The sizing routines run on a bare chip record with no driver start. The two register
        // blocks set here are what it gives them; the other fields stay zero.
        nvidia_vid::rivatv_chip chip{};
        chip.PMC = reinterpret_cast<volatile uint32_t *>(m.aperture());
        // The offset is added before the cast, so it counts bytes and not 32-bit words.
        chip.PFB = reinterpret_cast<volatile uint32_t *>(m.aperture() + 0x100000);
        EXPECT_EQ(c.fbsize(&chip), m.card<sorva::sim::NvidiaCard>().video_memory().size) << c.preset << " " << c.vram;
    }
}

TEST(NvVirtualCard, RefusesWhatItsRegistersCannotExpress)
{
    // The sizes have no code in the memory register of their card. Among the modes, 2056 pixels
    // are 257 characters, one more than an eight-bit count less one can hold; 1020 is not a
    // multiple of 8; and 1200 lines less one is 1199, beyond the ten bits that reach 1023.
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {"sim:riva128", {"--vram", "3"}},
        {"sim:riva128", {"--vram", "16"}},
        {"sim:tnt", {"--vram", "5"}},
        {"sim:tnt", {"--vram", "34"}},
        {"sim:nvidia", {"--mode", "1024x768x24"}},
        {"sim:nvidia", {"--mode", "2056x768x8"}},
        {"sim:nvidia", {"--mode", "1020x768x8"}},
        {"sim:geforce6", {"--mode", "1024x1200x8"}},
    };
    for (const auto &[preset, overrides] : cases) {
        try {
            // The fixture builds the machine, so the refusal is thrown here, before the driver has
            // anything to run on.
            DriverFixture m(nvidia_drv, preset, overrides);
            ADD_FAILURE() << preset << " " << overrides[1] << " was built";
        } catch (const sim::SimError &e) {
            EXPECT_EQ(e.code(), sim::SimErrorCode::bad_description) << e.what();
        }
    }
    sim::MachineDescription pc = sim::build_preset("sim:nvidia", {});
    // Card faults are checked against the card they are set on: this name is refused here, and so
    // is text-mode below when it carries a value, although the bare name is accepted.
    pc.cards[0].faults.insert("vsync-missing");
    EXPECT_THROW(sim::Machine{pc}, sim::SimError);
    pc = sim::build_preset("sim:nvidia", {});
    pc.cards[0].faults.insert(sim::FaultSetting("text-mode", 1));
    EXPECT_THROW(sim::Machine{pc}, sim::SimError);
}

// The text-mode fault: VGA mode 3, 80 columns of 8 pixels and 400 lines at
// pixel format 0, which the driver reads as depth 4.
TEST(NvVirtualCard, TextModeIsVgaModeThree)
{
    for (const char *preset : {"sim:riva128", "sim:nvidia"}) {
        SCOPED_TRACE(preset);
        DriverFixture m(nvidia_drv, preset, {"--fault", "text-mode"});
        sim::NvidiaCard &card = m.card<sorva::sim::NvidiaCard>();
        EXPECT_EQ(card.crtc(crtc::h_display_end), 0x4F);
        // 400 lines less one is 399, or 0x18F: the low byte stands here and bit 8 appears in the
        // overflow register as 0x02.
        EXPECT_EQ(card.crtc(crtc::v_display_end), 0x8F);
        EXPECT_EQ(card.crtc(crtc::overflow), 0x02);
        EXPECT_EQ(card.crtc(crtc::offset), 0x28);
        EXPECT_EQ(card.crtc(crtc::ext_start_offset), 0);
        EXPECT_EQ(card.crtc(crtc::ext_offset_hi), 0);
        EXPECT_EQ(card.crtc(crtc::ext_pixel_format), 0);
    }
}

TEST(NvVirtualCard, CrtcDescribesTheDesktop)
{
    struct Case {
        const char *mode;
        uint8_t cr01, cr12, cr07, cr13, cr19, cr28;
        uint32_t depth_bit;
    };
    // Take 1024x768x32. The width is 128 characters less one, 0x7F. The height less one is 0x2FF:
    // 0xFF in CR12, bit 9 as 0x40 in CR07, where bit 8 would be 0x02. The line is 4096 bytes,
    // 0x200 units of eight: the low byte 0x00 goes to CR13 and the 2 above it to the top three
    // bits of CR19, giving 0x40.
    const Case cases[] = {
        {"1024x768x32", 0x7F, 0xFF, 0x40, 0x00, 0x40, 0x03, 0},
        {"1024x768x16", 0x7F, 0xFF, 0x40, 0x00, 0x20, 0x02, 0x1000},
        {"800x600x15", 0x63, 0x57, 0x40, 0xC8, 0x00, 0x02, 0},
        {"640x480x8", 0x4F, 0xDF, 0x02, 0x50, 0x00, 0x01, 0},
        {"2048x1024x32", 0xFF, 0xFF, 0x42, 0x00, 0x80, 0x03, 0},
    };
    for (const Case &c : cases) {
        DriverFixture m(nvidia_drv, "sim:geforce6", {"--mode", c.mode});
        sim::NvidiaCard &card = m.card<sorva::sim::NvidiaCard>();
        EXPECT_EQ(card.crtc(crtc::h_display_end), c.cr01) << c.mode;
        EXPECT_EQ(card.crtc(crtc::v_display_end), c.cr12) << c.mode;
        EXPECT_EQ(card.crtc(crtc::overflow), c.cr07) << c.mode;
        EXPECT_EQ(card.crtc(crtc::offset), c.cr13) << c.mode;
        EXPECT_EQ(card.crtc(crtc::ext_start_offset), c.cr19) << c.mode;
        // Even the widest row, 8192 bytes or 0x400 units, fits the eleven bits in CR13 and CR19,
        // so nothing is left over for this register.
        EXPECT_EQ(card.crtc(crtc::ext_offset_hi), 0) << c.mode;
        EXPECT_EQ(card.crtc(crtc::ext_pixel_format), c.cr28) << c.mode;
        EXPECT_EQ(card.crtc(crtc::start_hi), 0) << c.mode;
        EXPECT_EQ(card.crtc(crtc::start_lo), 0) << c.mode;
        // CR28 is 2 for both 15 and 16 bits per pixel; this bit, set for 16 alone, tells them
        // apart.
        EXPECT_EQ(card.register32(nv10_reg(nv::pvideo_screen_depth)), c.depth_bit) << c.mode;
    }
}

TEST(NvVirtualCard, StartAddressInWordsAcrossFourRegisters)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    sim::NvidiaCard &card = m.card<sorva::sim::NvidiaCard>();
    // The word is split from the bottom up: 0x79, then 0xF3, then the five low bits of 0x6A, which
    // are 0x0A, and last its bits 5 and 6, which stay in place as 0x60.
    card.set_start_address(0x1ABCDE4); // word 0x6AF379
    EXPECT_EQ(card.crtc(crtc::start_lo), 0x79);
    EXPECT_EQ(card.crtc(crtc::start_hi), 0xF3);
    EXPECT_EQ(card.crtc(crtc::ext_start_offset), 0x40 | 0x0A); // the line-offset bits stay
    EXPECT_EQ(card.crtc(crtc::ext_start_hi), 0x60);
}

TEST(NvVirtualCard, ExtendedCrtcRegistersStayLockedUntilCrtc1FGets57)
{
    DriverFixture m(nvidia_drv, "sim:tnt");
    Aperture a(m);
    EXPECT_EQ(a.crtc(crtc::h_display_end), 0x63); // standard registers are always open: 100 characters less one
    EXPECT_EQ(a.crtc(crtc::ext_pixel_format), 0x00);
    // The index port still selects the pixel format register from the read just before, so this
    // write aims at it.
    a.write8(crtc_data_port, 0x03); // dropped
    // Asks the card directly, past the lock. The true value shows both that the write had no
    // effect and that the 0x00 read above was the lock's answer.
    EXPECT_EQ(m.card<sorva::sim::NvidiaCard>().crtc(crtc::ext_pixel_format), 0x02); // 16 bpp
    // Locked accesses are still traced, each followed by a remark. The card's own crtc() leaves no
    // line, so the check between them does not disturb the list.
    EXPECT_EQ(m.trace(), (std::vector<std::string>{w8(crtc_index_port, crtc::h_display_end), r8(crtc_data_port, 0x63),
                                                   w8(crtc_index_port, crtc::ext_pixel_format), r8(crtc_data_port, 0x00),
                                                   "! locked CRTC 28", w8(crtc_data_port, 0x03), "! locked CRTC 28"}));
    // The sequencer alone does not open them on this chip.
    a.write8(seq_index_port, nv::seq::lock);
    a.write8(seq_data_port, nv::unlock_key);
    EXPECT_FALSE(m.card<sorva::sim::NvidiaCard>().extended_crtc_unlocked());
    a.write8(crtc_index_port, crtc::lock);
    a.write8(crtc_data_port, nv::unlock_key);
    EXPECT_TRUE(m.card<sorva::sim::NvidiaCard>().extended_crtc_unlocked());
    // The same read that gave 0x00 while locked now returns the real value.
    EXPECT_EQ(a.crtc(crtc::ext_pixel_format), 0x02);
    a.write8(crtc_index_port, crtc::lock);
    a.write8(crtc_data_port, 0x99); // any other value locks them again
    EXPECT_FALSE(m.card<sorva::sim::NvidiaCard>().extended_crtc_unlocked());
    EXPECT_EQ(a.crtc(crtc::ext_start_offset), 0x00);
}

TEST(NvVirtualCard, Riva128OpensThemThroughTheSequencer)
{
    DriverFixture m(nvidia_drv, "sim:riva128");
    Aperture a(m);
    // The key that opens the registers on the TNT is tried first and must have no effect on this
    // chip.
    a.write8(crtc_index_port, crtc::lock);
    a.write8(crtc_data_port, nv::unlock_key);
    EXPECT_FALSE(m.card<sorva::sim::NvidiaCard>().extended_crtc_unlocked());
    a.write8(pvio_seq_index_port, nv::seq::lock);
    a.write8(pvio_seq_data_port, nv::unlock_key);
    EXPECT_TRUE(m.card<sorva::sim::NvidiaCard>().extended_crtc_unlocked());
    EXPECT_EQ(a.crtc(crtc::ext_pixel_format), 0x02);
    // One sequencer behind both port windows.
    a.write8(seq_index_port, nv::seq::lock);
    // The index was written through PCIO and the data is read through PVIO. The key written
    // earlier through PVIO comes back, so index and contents are both shared.
    EXPECT_EQ(a.read8(pvio_seq_data_port), nv::unlock_key);
}

TEST(NvVirtualCard, ReportsOverlayBuffersOutsideVideoMemory)
{
    using namespace nv::nv10;
    {
        DriverFixture m(nvidia_drv, "sim:nvidia");
        Aperture a(m);
        a.write32(nv10_reg(base), 0x01FF0000);
        // The card has 32 MiB, so 0x02000000 is the first byte outside and this limit lies beyond
        // it.
        a.write32(nv10_reg(limit), 0x02000100);
        a.write32(nv10_reg(size_out), halves(640, 480));
        // Writing the buffer register is what sets off the check, so the other registers must be
        // written first.
        a.write32(nv10_reg(buffer), nv10_show_buffer_0);
        const std::vector<std::string> lines = m.trace();
        EXPECT_EQ(lines.back(), "! overlay buffer 01FF0000-02000100 outside video memory of 02000000 bytes");
        // The remark comes after the write that caused it.
        EXPECT_EQ(lines[lines.size() - 2], w32(nv10_reg(buffer), nv10_show_buffer_0));
        m.clear_trace();
        // The limit names the last byte used, so the final byte of video memory is still accepted.
        a.write32(nv10_reg(limit), 0x01FFFFFF);
        a.write32(nv10_reg(buffer), nv10_show_buffer_0);
        EXPECT_EQ(m.trace().back(), w32(nv10_reg(buffer), nv10_show_buffer_0)); // fits: nothing to report
    }
    {
        DriverFixture m(nvidia_drv, "sim:geforce6");
        Aperture a(m);
        a.write32(nv10_reg(base), 0x1000);
        a.write32(nv10_reg(limit), 0x1FFF);
        // The first byte past 64 MiB. The luma range above fits, so the remark must name the
        // chroma buffer.
        a.write32(nv10_reg(uv_base), 0x04000000);
        a.write32(nv10_reg(uv_limit), 0x04001000);
        // As a 16-bit half -50 is 0xFFCE, which gives the word FFCE0064 with the width 100 below
        // it.
        a.write32(nv10_reg(size_out), halves(100, uint16_t(-50))); // a negative height
        a.write32(nv10_reg(buffer), nv10_show_buffer_0);
        const std::vector<std::string> lines = m.trace();
        EXPECT_EQ(lines[lines.size() - 2],
                  "! overlay chroma buffer 04000000-04001000 outside video memory of 04000000 bytes");
        EXPECT_EQ(lines.back(), "! overlay window size FFCE0064 is empty or negative");
    }
    {
        using namespace nv::nv04;
        DriverFixture m(nvidia_drv, "sim:tnt");
        Aperture a(m);
        // Starts 16 bytes before the end of the 16 MiB. With no scale or pitch written by this
        // test, the reported range ends where it starts, so buffer 0 passes and buffer 1, on the
        // first byte outside, is reported.
        a.write32(nv04_reg(buf0_start), 0x00FFFFF0);
        a.write32(nv04_reg(buf1_start), 0x01000000);
        a.write32(nv04_reg(window_size), halves(640, 0));
        a.write32(nv04_reg(control), nv04_on_yuy2);
        const std::vector<std::string> lines = m.trace();
        // The last three lines, taken together, show that buffer 0 got no remark between the write
        // and the one about buffer 1.
        const std::vector<std::string> tail(lines.end() - 3, lines.end());
        EXPECT_EQ(tail, (std::vector<std::string>{
                            w32(nv04_reg(control), nv04_on_yuy2),
                            "! overlay buffer 1 01000000-01000000 outside video memory of 01000000 bytes",
                            "! overlay window size 00000280 is empty or negative"}));
    }
}

// The NV04 engine has no limit register: the end of what it reads follows
// from the window, the scale and the pitch, and is checked like the start.
TEST(NvVirtualCard, ChecksTheEndOfAnNv04Buffer)
{
    using namespace nv::nv04;
    DriverFixture m(nvidia_drv, "sim:tnt");
    Aperture a(m);
    a.write32(nv04_reg(scale), halves(nv04_one_to_one, nv04_one_to_one));
    a.write32(nv04_reg(buf0_start), 0x00FF0000); // starts inside the 16 MiB, ends beyond
    a.write32(nv04_reg(buf0_pitch), 0x280);
    // Buffer 1 lies well inside, so a single remark is expected.
    a.write32(nv04_reg(buf1_start), 0x00100000);
    a.write32(nv04_reg(buf1_pitch), 0x280);
    a.write32(nv04_reg(window_size), halves(640, 480));
    // Drops the lines of the setup so that the whole trace can be compared, which also proves that
    // nothing else was reported.
    m.clear_trace();
    a.write32(nv04_reg(control), nv04_on_yuy2);
    EXPECT_EQ(m.trace(), (std::vector<std::string>{
                             w32(nv04_reg(control), nv04_on_yuy2),
                             "! overlay buffer 0 00FF0000-0103B27F outside video memory of 01000000 bytes"}));
    // Half the window at twice the step reads the same lines.
    a.write32(nv04_reg(scale), halves(2 * nv04_one_to_one, 2 * nv04_one_to_one));
    a.write32(nv04_reg(buf0_start), 0x00100000);
    a.write32(nv04_reg(window_size), halves(320, 240));
    m.clear_trace();
    a.write32(nv04_reg(control), nv04_on_yuy2);
    EXPECT_EQ(m.trace(), (std::vector<std::string>{w32(nv04_reg(control), nv04_on_yuy2)}));
}

TEST(NvVirtualCard, KeepsTheRestAsARegisterFile)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    Aperture a(m);
    // A register the card gives no meaning reads as zero until written, then keeps its value.
    EXPECT_EQ(a.read32(0x123450), 0u);
    a.write32(0x123450, 0xCAFEF00D);
    EXPECT_EQ(a.read32(0x123450), 0xCAFEF00Du);
    a.write8(0x0C0010, 0x42);
    EXPECT_EQ(a.read8(0x0C0010), 0x42);
    EXPECT_EQ(a.read32(nv::pmc_enable), 0x11111111u); // all units on, as a BIOS leaves them
    EXPECT_EQ(a.read32(nv::pmc_boot), 0x01000000u);
}

TEST(NvVirtualCard, PortsAreBytes)
{
    DriverFixture m(nvidia_drv, "sim:nvidia");
    Aperture a(m);
    // The write has the right address but the wrong width for a byte port; it is traced as made
    // and then remarked on.
    a.write32(crtc_index_port, crtc::h_display_end);
    EXPECT_EQ(m.trace(), (std::vector<std::string>{w32(crtc_index_port, crtc::h_display_end),
                                                   "! W32 of the 8-bit port 6013D4"}));
}

// What the card shows, read back from its registers after the driver
// programmed them.
TEST(NvVirtualCard, ScreenStateFromTheCrtcAndTheOverlayRegisters)
{
    struct Case {
        const char *preset;
        bool keyed;
        sim::DesktopView desktop;
        unsigned buffer;
        uint32_t address, pitch, h_inc, v_inc;
        uint32_t key_colour, key_mask;
    };
    // NV10 steps count 0x10000 as one source pixel, so 320 over 640 gives 0x8000. The NV04 step is
    // 319 * 0x800 / 639 = 0x3FE across and 239 * 0x800 / 479 = 0x3FD down, shifted left by 5 to
    // the same scale. The pitch is 320 pixels of two bytes. The key is red and blue at full:
    // 0xFF00FF at 32 bits, and 0xF800 with 0x1F, or 0xF81F, at 16.
    const Case cases[] = {
        // 320x240 into 640x480: half a source pixel per window pixel.
        {"sim:nvidia", false, {1024, 768, 32, 0, 4096}, 0, 0x1060000, 640, 0x8000, 0x8000, 0, 0},
        {"sim:nvidia", true, {1024, 768, 32, 0, 4096}, 0, 0x1060000, 640, 0x8000, 0x8000, 0xFF00FF, 0xFFFFFF},
        // The NV04 class scales by (size - 1) ratios and swaps to buffer 1 at each start.
        {"sim:tnt", false, {800, 600, 16, 0, 1600}, 1, 0x830000, 640, 0x3FE << 5, 0x3FD << 5, 0, 0},
        {"sim:tnt", true, {800, 600, 16, 0, 1600}, 1, 0x830000, 640, 0x3FE << 5, 0x3FD << 5, 0xF81F, 0xFFFF},
    };
    for (const Case &c : cases) {
        sorva_playback_s p = playback_request(SORVA_FOURCC_YUY2, 320, 240, 100, 50, 640, 480);
        auto m = started(nvidia_drv, c.preset, p);
        if (c.keyed) {
            sorva_grkey_s key{};
            // Green keeps the zero from the initialiser, which makes the key magenta.
            key.ckey.op = CKEY_TRUE;
            key.ckey.red = 0xFF;
            key.ckey.blue = 0xFF;
            captured_stdout([&] { EXPECT_EQ(nvidia_drv.set_gkey(&key), 0); });
        }
        // Taken after the key is set. It is a snapshot, so the check after playback_off asks the
        // card for a new one instead of reading this again.
        const sim::ScreenState screen = m->card<sim::NvidiaCard>().screen();
        const std::string where = std::string(c.preset) + (c.keyed ? " keyed" : "");
        EXPECT_EQ(screen.desktop.width, c.desktop.width) << where;
        EXPECT_EQ(screen.desktop.height, c.desktop.height) << where;
        EXPECT_EQ(screen.desktop.bits_per_pixel, c.desktop.bits_per_pixel) << where;
        EXPECT_EQ(screen.desktop.start, c.desktop.start) << where;
        EXPECT_EQ(screen.desktop.line_bytes, c.desktop.line_bytes) << where;
        const sim::OverlayView &overlay = screen.overlay;
        EXPECT_TRUE(overlay.on) << where;
        EXPECT_EQ(overlay.x, 100) << where;
        EXPECT_EQ(overlay.y, 50) << where;
        EXPECT_EQ(overlay.width, 640u) << where;
        EXPECT_EQ(overlay.height, 480u) << where;
        EXPECT_EQ(overlay.fourcc, SORVA_FOURCC_YUY2) << where;
        EXPECT_EQ(overlay.buffer, c.buffer) << where;
        EXPECT_EQ(overlay.planes[0].address, c.address) << where;
        EXPECT_EQ(overlay.planes[0].pitch, c.pitch) << where;
        EXPECT_EQ(overlay.planes[0].h_inc, c.h_inc) << where;
        EXPECT_EQ(overlay.planes[0].v_inc, c.v_inc) << where;
        EXPECT_EQ(overlay.key, c.keyed ? sim::KeyMode::colour_key : sim::KeyMode::none) << where;
        EXPECT_EQ(overlay.key_colour, c.key_colour) << where;
        EXPECT_EQ(overlay.key_mask, c.key_mask) << where;

        captured_stdout([&] { EXPECT_EQ(nvidia_drv.playback_off(), 0); });
        EXPECT_FALSE(m->card<sim::NvidiaCard>().screen().overlay.on) << where;
    }
}

TEST(NvVirtualCard, ScreenStateFollowsAPannedDesktop)
{
    // 15 bits per pixel shares its CRTC pixel format with 16, so this also checks that the two are
    // told apart without an overlay running.
    DriverFixture m(nvidia_drv, "sim:nvidia", {"--mode", "640x480x15"});
    sim::NvidiaCard &card = m.card<sim::NvidiaCard>();
    card.set_start_address(0x1ABCDE4);
    const sim::DesktopView desktop = card.screen().desktop;
    EXPECT_EQ(desktop.width, 640u);
    EXPECT_EQ(desktop.height, 480u);
    EXPECT_EQ(desktop.bits_per_pixel, 15u);
    // The address is put together again from the four registers it was split over. They count
    // words of four bytes, and 0x1ABCDE4 is a multiple of four, so nothing is lost.
    EXPECT_EQ(desktop.start, 0x1ABCDE4u);
    // 640 pixels of two bytes; moving the start must leave the line length alone, though the two
    // share a register.
    EXPECT_EQ(desktop.line_bytes, 1280u);
    EXPECT_FALSE(card.screen().overlay.on);
}
