/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The virtual ATI Radeon card: its PCI function (vendor 0x1002; BAR0 the
// video memory, prefetchable; BAR1 an I/O range; BAR2 a 64 KiB register
// window; an expansion ROM, disabled) and a register model.
//
// The register window answers what the overlay driver waits on and reads:
//   RBBM_STATUS            0x0E40  bits 0-6 free command-FIFO entries (64),
//                                  bit 31 engine busy; idle at power-on
//   RBBM_SOFT_RESET        0x00F0  a write with any of bits 0-7 set resets
//                                  the engine (ends engine-busy and
//                                  fifo-starved, and a running flush)
//   RB2D_DSTCACHE_CTLSTAT  0x342C  a write with any of bits 0-3 set starts a
//                                  flush of the 2D cache; bit 31 reads set on
//                                  the first flush_busy_reads reads after it
//   GEN_INT_STATUS         0x0044  bit 2 vertical sync: writing 4 clears it,
//                                  and the vsync_after_reads-th read after
//                                  the clear finds it set again (set at
//                                  power-on)
//   OV0_REG_LOAD_CNTL      0x0410  writing a value with bit 0 set requests
//                                  the register-load lock, granted at once:
//                                  bit 3 then reads 1; writing one with bit 0
//                                  clear releases it.  Overlay registers
//                                  (0x0400-0x04FF, 0x0D20-0x0D57) written
//                                  under the lock are latched at the release,
//                                  written without it at once; the card keeps
//                                  both the written and the latched values
//   CLOCK_CNTL_INDEX/DATA  0x0008/0x000C  the PLL registers: a byte (or
//                                  word) store into the index selects PLL
//                                  register bits 0-5, bit 7 enables writes;
//                                  CLOCK_CNTL_DATA then reads or writes it.
//                                  Dropped and marked: a data write without
//                                  bit 7, and a data access with any other
//                                  access between it and the index store.
//                                  VCLK_ECP_CNTL (PLL 0x08) powers on with
//                                  the overlay clock divider code 0, MCLK_CNTL
//                                  (PLL 0x12) with bits 16-21 clear
//   CONFIG_MEMSIZE         0x00F8  the video memory in bytes; 0 on the
//                                  Mobility M6; size / 4 - 1 MiB on the RS482
//   CRTC_GEN_CNTL          0x0050  bits 8-11 pixel format (2: 8 bpp, 3: 15,
//                                  4: 16, 5: 24, 6: 32), bit 0 double scan,
//                                  bit 1 interlace
//   CRTC_H/V_TOTAL_DISP    0x0200/0x0208  bits 16-31 displayed width / 8 - 1
//                                  and lines - 1, totals in bits 0-15
//   CRTC_OFFSET/PITCH      0x0224/0x022C  desktop start in video memory,
//                                  line length in units of 8 pixels
//   CRTC2_* at 0x0300, 0x0308, 0x0324, 0x032C and CRTC2_GEN_CNTL 0x03F8:
//                                  the same desktop on chips with a second
//                                  CRTC, a register file (0) on the others
//   DEFAULT_PITCH_OFFSET   0x16E0  desktop pitch / 64 in bits 22-29
//   DISPLAY_BASE_ADDR      0x023C  where video memory starts in the card's
//                                  own address space: the BAR0 address.  The
//                                  overlay fetches from OV0_BASE_ADDR plus
//                                  each buffer's address (bits 4-27)
//   BIOS_4_SCRATCH         0x0020  connected monitors, as the BIOS leaves
//                                  them: first (CRT) port CRT 0x0002, DFP
//                                  0x0800, LCD 0x0400, CTV 0x1000, STV
//                                  0x2000; second (DVI) port DFP 0x0008, LCD
//                                  0x0004, CRT 0x0200, CTV 0x0010, STV 0x0020
//   FP_GEN_CNTL            0x0284  bit 7 set when a flat panel (DFP or LCD)
//                                  drives the first port
// Everything else is a register file (untouched words read 0).
//
// Marked in the trace (events after the access): any access other than a
// 32-bit one on a register boundary, but for the byte store into
// CLOCK_CNTL_INDEX; an access reaching past the 0xFFFF bytes the driver
// maps; the PLL accesses above; overlay registers written after a lock
// request the card has not granted; and an overlay, latched on, whose
// buffers reach outside video memory.  Noted with a "~" line: a lock
// request withdrawn before the card granted it, after which the overlay
// registers load as they are written (the driver's deliberate unlocked
// load, as on QEMU's card).  The I/O range of BAR1 is not
// modelled.
//
// Fault knobs (CardDescription::faults), as QEMU's card and broken boards
// behave:
//   engine-busy[=N]       bit 31 of RBBM_STATUS stays set for N reads, or
//                         without N until a soft reset
//   fifo-starved          RBBM_STATUS reports no free FIFO entry until a
//                         soft reset
//   engine-hung           no free FIFO entry and busy for good
//   cache-flush-stuck     a cache flush never finishes
//   vsync-missing         the vertical-sync bit is never set
//   lock-never-granted    bit 3 of OV0_REG_LOAD_CNTL never reads 1
//   memsize-zero          CONFIG_MEMSIZE reads 0
//   register-window-16k   BAR2 is 16 KiB: accesses at 0x4000 and up reach
//                         no register (QEMU's card)
//   memory-bar=MiB        BAR0 decodes only the first MiB of video memory,
//                         fewer than the card holds
//   text-mode             the display is in a VGA text mode: the extended
//                         CRTC registers read 0 (pixel format 0, 8x1)
// QEMU's emulated RV100 shows the lock never granted, no vertical sync and
// the 16 KiB window: sim:radeon with those three faults behaves alike.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/address_space.h"
#include "sim/card_model.h"
#include "sim/cards/radeon/radeon_chips.h"
#include "sim/description.h"

namespace sorva::sim {

class Trace;
struct RadeonScalerInputs;

// The fault names the Radeon card knows, in listing order.
const std::vector<FaultKnob> &radeon_fault_knobs();

class RadeonCard final : public CardModel {
public:
    static constexpr uint32_t window_size = 0x10000;
    static constexpr uint32_t small_window_size = 0x4000;  // register-window-16k
    static constexpr uint32_t mapped_bytes = 0xFFFF;       // what the driver maps
    static constexpr unsigned flush_busy_reads = 1;
    static constexpr unsigned vsync_after_reads = 3;

    // Throws SimError (bad_description) for a desktop the CRTC cannot
    // describe, monitors the chip cannot drive, or a fault it does not know
    // or with a count it does not take.
    explicit RadeonCard(const CardDescription &card);

    void plug_into(Machine &machine) override;
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;
    ScreenState screen() const override;

    const RadeonChip &chip() const { return chip_; }
    // A 32-bit register as it reads back (an overlay register as written).
    uint32_t register32(uint32_t offset) const;
    // An overlay register as the scaler uses it.
    uint32_t latched(uint32_t offset) const;
    uint32_t pll(unsigned index) const { return pll_.at(index); }
    bool lock_requested() const { return lock_requested_; }
    unsigned soft_resets() const { return soft_resets_; }
    MemorySpan video_memory() const { return vram_; }

private:
    void take_faults();
    void set_power_on_registers();
    void describe_desktop();
    void describe_monitors();
    bool has_fault(const char *name) const;

    void check_access(uint32_t offset, unsigned width, bool is_write);
    uint32_t read_register(uint32_t offset);
    bool read_changes_nothing(uint32_t offset) const;
    void write_register(uint32_t offset, uint32_t value);
    uint32_t engine_status();
    uint32_t pll_data_read();
    void pll_data_write(uint32_t value);
    void load_control_write(uint32_t value);
    void overlay_write(uint32_t offset, uint32_t value);
    void soft_reset(uint32_t value);
    void check_overlay();
    // The latched overlay: whether it is on, and the source lines it reads
    // of the Y (or packed) plane and of each chroma plane.
    bool overlay_on() const;
    uint32_t luma_lines() const;
    uint32_t chroma_plane_lines() const;
    void check_buffer(unsigned index, uint32_t lines, uint32_t pitch);
    // What the card shows, step by step (radeon_screen.cpp).
    DesktopView desktop_view() const;
    void place_overlay(OverlayView &overlay) const;
    RadeonScalerInputs scaler_inputs(bool interlace) const;
    OverlayPlane luma_plane(const RadeonScalerInputs &in) const;
    OverlayPlane chroma_plane(const RadeonScalerInputs &in, unsigned i, const OverlayPlane &luma) const;
    std::vector<std::array<float, 4>> four_tap_phases() const;
    std::array<std::array<float, 4>, 3> colour_conversion() const;
    void place_keys(OverlayView &overlay) const;
    uint32_t vram_offset_of(uint32_t buffer_address) const;
    void event(const std::string &text);
    void warning(const std::string &text);

    CardDescription card_;
    RadeonChip chip_;
    Trace *trace_ = nullptr;
    MemorySpan vram_;
    uint32_t bar0_size_ = 0;
    uint32_t register_window_ = window_size;

    std::map<uint32_t, uint32_t> words_;    // as written / as read back
    std::map<uint32_t, uint32_t> latched_;  // overlay registers the scaler uses
    std::map<uint32_t, uint32_t> pending_;  // written under the lock
    std::vector<uint32_t> pll_;  // one word per index CLOCK_CNTL_INDEX can hold

    // Faults
    std::optional<uint32_t> busy_reads_left_;  // engine-busy=N
    bool busy_until_reset_ = false;
    bool fifo_starved_ = false;
    bool engine_hung_ = false;
    bool flush_stuck_ = false;
    bool vsync_missing_ = false;
    bool lock_refused_ = false;
    bool memsize_zero_ = false;
    bool text_mode_ = false;

    // State
    bool index_fresh_ = false;  // the last access stored CLOCK_CNTL_INDEX
    unsigned flush_reads_left_ = 0;
    bool flush_running_ = false;
    std::optional<unsigned> reads_until_vsync_;  // counting after a clear
    bool vsync_flag_ = true;
    bool lock_requested_ = false;
    unsigned soft_resets_ = 0;
};

std::unique_ptr<CardModel> make_radeon_card(const CardDescription &card);

// The filter weights of one OV0_FOUR_TAP_COEF_n word, taps x-1 to x+2.
std::array<float, 4> four_tap_weights(uint32_t coefficient_word);

}  // namespace sorva::sim
