// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/cards/radeon/radeon_card.h"

#include <algorithm>
#include <string>

#include <sorva/fourcc.h>

#include "sim/cards/card_text.h"
#include "sim/cards/radeon/radeon_register_map.h"
#include "sim/machine.h"

namespace sorva::sim {

using namespace radeon;

namespace {

// Models a Radeon card's register block. Construction takes the faults, then the power-on
// registers, then the description's own values on top; plug_into then maps the card into a
// machine. Accesses come in through read and write, which log odd ones and hand whole aligned ones
// to read_register and write_register, where side effects live. words_ holds what was stored,
// latched_ what the scaler works from, pending_ the overlay writes waiting for the load lock to be
// released. Time passes in status reads: busy, flush and vertical-sync states count down as the
// driver polls.
constexpr uint32_t mib = 0x100000;
constexpr const char *card_name = "Radeon card";

// Power-on PLL words: the overlay clock from its source at divider code 0,
// the memory clock with none of its force-on bits.
constexpr uint32_t vclk_ecp_power_on = field_put(vclk_ecp_cntl_vclk_src_sel, 3);
constexpr uint32_t mclk_power_on = 0x0000000C;
// Ties the bare number to its comment: an edit that sets a force-on bit fails to build.
static_assert(field_get(mclk_cntl_force_on, mclk_power_on) == 0);

// Picks the offsets that have a latched copy beside the stored word. The load-control register is
// kept out because it drives the latching and takes effect at once.
bool is_overlay_register(uint32_t offset)
{
    return (offset >= overlay_first && offset <= overlay_last && offset != ov0_reg_load_cntl) ||
           (offset >= lin_trans_first_register && offset <= lin_trans_last_register);
}

// The byte lanes of its register word that an access narrower than the
// register (or off its boundary) reaches.
reg_field byte_lanes(uint32_t offset, unsigned width)
{
    // A byte at offset 6 gives shift 8 * 2 = 16 and width 8, so bits 16-23 of the word at offset
    // 4.
    return {static_cast<uint8_t>(8 * (offset & 3)), static_cast<uint8_t>(width)};
}

// A range test is enough because the six base registers sit 4 bytes apart, a spacing check_buffer
// also relies on when it indexes them.
bool is_buffer_register(uint32_t offset)
{
    return offset >= ov0_vid_buf0_base_adrs && offset <= ov0_vid_buf5_base_adrs;
}

// A depth not listed gets the 32-bit code and is not refused, so 32 itself has no case of its own.
unsigned pixel_format_code(unsigned bits_per_pixel)
{
    switch (bits_per_pixel) {
    case 8:
        return pix_width_8bpp;
    case 15:
        return pix_width_15bpp;
    case 16:
        return pix_width_16bpp;
    case 24:
        return pix_width_24bpp;
    default:
        return pix_width_32bpp;
    }
}

// Yields the one scratch bit that reports this kind of monitor on the first port. No monitor gives
// 0, so the result can be ORed with the second port's bits.
uint32_t first_port_bits(MonitorKind kind)
{
    switch (kind) {
    case MonitorKind::crt:
        return field_put(bios_4_scratch_crt_crt, 1);
    case MonitorKind::dfp:
        return field_put(bios_4_scratch_crt_dfp, 1);
    case MonitorKind::lcd:
        return field_put(bios_4_scratch_crt_lcd, 1);
    case MonitorKind::ctv:
        return field_put(bios_4_scratch_crt_ctv, 1);
    case MonitorKind::stv:
        return field_put(bios_4_scratch_crt_stv, 1);
    case MonitorKind::none:
        break;
    }
    return 0;
}

// The same mapping for the second port, which has its own set of bits in the same scratch word.
uint32_t second_port_bits(MonitorKind kind)
{
    switch (kind) {
    case MonitorKind::dfp:
        return field_put(bios_4_scratch_dvi_dfp, 1);
    case MonitorKind::lcd:
        return field_put(bios_4_scratch_dvi_lcd, 1);
    case MonitorKind::crt:
        return field_put(bios_4_scratch_dvi_crt, 1);
    case MonitorKind::ctv:
        return field_put(bios_4_scratch_dvi_ctv, 1);
    case MonitorKind::stv:
        return field_put(bios_4_scratch_dvi_stv, 1);
    case MonitorKind::none:
        break;
    }
    return 0;
}


}  // namespace

// Each entry gives the name, the value's label, whether a value is required, and the help text. An
// empty label means the fault takes no value; a label without the requirement, as on engine-busy,
// makes it optional. take_faults looks the names up again as literals, so a knob renamed only here
// would be accepted and then do nothing.
const std::vector<FaultKnob> &radeon_fault_knobs()
{
    static const std::vector<FaultKnob> knobs = {
        {"engine-busy", "N", false, "the engine stays busy for N status reads, or until a soft reset"},
        {"fifo-starved", "", false, "the command FIFO has no free entry until a soft reset"},
        {"engine-hung", "", false, "the engine is busy with no free FIFO entry for good"},
        {"cache-flush-stuck", "", false, "a 2D cache flush never finishes"},
        {"vsync-missing", "", false, "the vertical-sync flag is never set"},
        {"lock-never-granted", "", false, "the overlay register-load lock is never granted"},
        {"memsize-zero", "", false, "CONFIG_MEMSIZE reads 0"},
        {"register-window-16k", "", false, "the register window is 16 KiB"},
        {"memory-bar", "MiB", true, "the memory BAR covers only the first MiB of video memory"},
        {"text-mode", "", false, "the display is in a VGA text mode: the CRTC describes no desktop"},
    };
    return knobs;
}

// pll_ gets one word for each index the address field can hold, so the PLL accessors need no
// bounds check.
RadeonCard::RadeonCard(const CardDescription &card)
    : card_(card), chip_(radeon_chip(card.chip)), pll_(field_mask(clock_cntl_index_pll_addr) + 1, 0)
{
    if (card.vram_size == 0 || card.vram_size % mib != 0)
        refuse(card_name, "video memory must be a whole number of MiB");
    // CONFIG_MEMSIZE gives the size in bits 24-28 (on an RS482 after the
    // driver's scaling): a card of another size tells the driver 0 bytes or
    // a wrong size.  A Mobility M6 reads 0 and is taken for 8 MiB anyway.
    if (chip_.memsize != MemsizeReport::zero && (card.vram_size % (16 * mib) != 0 || card.vram_size >= 512 * mib))
        refuse(card_name, "CONFIG_MEMSIZE holds 16 to 496 MiB in steps of 16 MiB, not " +
                              std::to_string(card.vram_size / mib) + " MiB");
    // Has to come before take_faults, which may shrink the BAR below the full memory size.
    bar0_size_ = card.vram_size;
    // Has to come before the power-on registers, because describe_desktop leaves the CRTC empty
    // when the text-mode fault is set.
    take_faults();
    set_power_on_registers();
    // Comes last so that the description's values replace the power-on ones. They go straight into
    // the maps with no write side effects; overlay registers are stored as already latched, so the
    // scaler state holds them without a lock cycle.
    for (const auto &[offset, value] : card.registers) {
        words_[offset] = value;
        if (is_overlay_register(offset))
            latched_[offset] = value;
    }
}

// Works in two passes: the first refuses unknown names and wrongly given or missing values, the
// second turns the settings into flags and counters. The second can therefore use a required value
// without testing for it.
void RadeonCard::take_faults()
{
    for (const FaultSetting &fault : card_.faults) {
        const auto knob = std::find_if(radeon_fault_knobs().begin(), radeon_fault_knobs().end(),
                                       [&](const FaultKnob &k) { return fault.name == k.name; });
        if (knob == radeon_fault_knobs().end()) {
            std::string known;
            for (const FaultKnob &k : radeon_fault_knobs())
                known += std::string(known.empty() ? "" : ", ") + k.name;
            refuse(card_name, "no fault named \"" + fault.name + "\" (known: " + known + ")");
        }
        // An empty label in the knob table marks a fault without a value.
        if (fault.count && knob->value[0] == '\0')
            refuse(card_name, "the fault " + fault.name + " takes no value");
        if (!fault.count && knob->value_required)
            refuse(card_name, "the fault " + fault.name + " needs a value (" + fault.name + "=" + knob->value + ")");
    }
    // With a count of 3 the next three status reads say busy. Without a count, the engine stays
    // busy until soft_reset clears busy_until_reset_.
    if (const auto busy = card_.faults.find(FaultSetting("engine-busy")); busy != card_.faults.end()) {
        busy_reads_left_ = busy->count;
        busy_until_reset_ = !busy->count;
    }
    fifo_starved_ = has_fault("fifo-starved");
    engine_hung_ = has_fault("engine-hung");
    flush_stuck_ = has_fault("cache-flush-stuck");
    vsync_missing_ = has_fault("vsync-missing");
    lock_refused_ = has_fault("lock-never-granted");
    memsize_zero_ = has_fault("memsize-zero");
    text_mode_ = has_fault("text-mode");
    if (has_fault("register-window-16k"))
        register_window_ = small_window_size;
    // The product is taken in 64 bits: 4096 MiB would wrap to 0 in 32 bits and pass as smaller
    // than the memory. The count is present here because the first pass insists on it.
    if (const auto bar = card_.faults.find(FaultSetting("memory-bar")); bar != card_.faults.end()) {
        if (*bar->count == 0 || uint64_t{*bar->count} * mib >= card_.vram_size)
            refuse(card_name, "memory-bar=" + std::to_string(*bar->count) + " must be at least 1 and below the " +
                   std::to_string(card_.vram_size / mib) + " MiB of video memory");
        bar0_size_ = *bar->count * mib;
    }
    // Depends on vsync_missing_ being set above. A healthy card starts with the flag up, so a
    // driver that polls before clearing it does not wait.
    vsync_flag_ = !vsync_missing_;
}

bool RadeonCard::has_fault(const char *name) const
{
    return card_.faults.count(FaultSetting(name)) != 0;
}

// Fills in what a driver finds before its first write. The size register follows the chip's way of
// reporting, so the same memory can read differently from chip to chip.
void RadeonCard::set_power_on_registers()
{
    switch (chip_.memsize) {
    case MemsizeReport::bytes:
        words_[config_memsize] = card_.vram_size;
        break;
    case MemsizeReport::zero:
        words_[config_memsize] = 0;
        break;
    case MemsizeReport::quarter_less_1m:
        // 64 MiB reads as 16 - 1 = 15 MiB. Below 4 MiB the subtraction would wrap around, so 0 is
        // given instead.
        words_[config_memsize] = card_.vram_size >= 4 * mib ? card_.vram_size / 4 - mib : 0;
        break;
    }
    words_[display_base_addr] = card_.vram_base;
    pll_[pll_vclk_ecp_cntl] = vclk_ecp_power_on;
    pll_[pll_mclk_cntl] = mclk_power_on;
    describe_desktop();
    describe_monitors();
}

void RadeonCard::describe_desktop()
{
    // In a VGA mode the extended CRTC holds nothing: its registers read 0,
    // a pixel format without a depth and, taken at their word, 8x1 pixels
    // (as QEMU's card shows a text console).
    if (text_mode_)
        return;
    const DesktopMode &mode = card_.mode;
    // The CRTC counts width in columns of 8 pixels, so any other width would be cut short without
    // notice.
    if (mode.width % 8 != 0 || mode.width > 4096 || mode.height > 4096)
        refuse(card_name, "the CRTC cannot describe a " + std::to_string(mode.width) + "x" +
               std::to_string(mode.height) + " desktop (width a multiple of 8, sides up to 4096)");
    const uint32_t columns = mode.width / 8;
    // Rounds the depth up to whole bytes: 15 bits per pixel take (15 + 7) / 8 = 2 bytes.
    const uint32_t line_bytes = mode.width * ((mode.bits_per_pixel + 7) / 8);
    // Blanking of about a fifth of a line and a twenty-fifth of a frame.
    const uint32_t h_total_disp =
        field_put(crtc_h_total_disp_h_disp, columns - 1) | field_put(crtc_h_total_disp_h_total, columns * 6 / 5 + 3);
    // Displayed sizes are stored less one. A 1024x768 mode has 128 columns, giving 127 displayed
    // and 128 * 6 / 5 + 3 = 156 total; its lines give 767 displayed and 768 * 26 / 25 + 1 = 799
    // total.
    const uint32_t v_total_disp = field_put(crtc_v_total_disp_v_disp, mode.height - 1) |
                                  field_put(crtc_v_total_disp_v_total, mode.height * 26 / 25 + 1);
    const uint32_t gen_cntl = field_put(crtc_gen_cntl_pix_width, pixel_format_code(mode.bits_per_pixel));

    words_[crtc_gen_cntl] = gen_cntl;
    words_[crtc_h_total_disp] = h_total_disp;
    words_[crtc_v_total_disp] = v_total_disp;
    words_[crtc_offset] = 0;
    words_[crtc_pitch] = field_put(crtc_pitch_pitch, columns);
    // This pitch counts in 64-byte units, rounded up so that a line is never short: 1400 bytes
    // give 22 units, not 21.
    words_[default_pitch_offset] = field_put(default_pitch_offset_pitch, (line_bytes + 63) / 64);
    // Both CRTCs describe the same desktop. On a chip with one CRTC these words are left unset and
    // read 0.
    if (chip_.second_crtc) {
        words_[crtc2_gen_cntl] = gen_cntl;
        words_[crtc2_h_total_disp] = h_total_disp;
        words_[crtc2_v_total_disp] = v_total_disp;
        words_[crtc2_offset] = 0;
        words_[crtc2_pitch] = field_put(crtc_pitch_pitch, columns);
    }
}

void RadeonCard::describe_monitors()
{
    const Monitors &monitors = card_.monitors;
    // The second port is tied to the second CRTC, so a chip without one cannot take a second
    // monitor.
    if (monitors.second != MonitorKind::none && !chip_.second_crtc)
        refuse(card_name, "the " + chip_.family + " has no second port for a monitor");
    words_[bios_4_scratch] = first_port_bits(monitors.first) | second_port_bits(monitors.second);
    // Only the first port decides this bit; a panel on the second port leaves it 0.
    const bool flat_panel = monitors.first == MonitorKind::dfp || monitors.first == MonitorKind::lcd;
    words_[fp_gen_cntl] = field_put(fp_gen_cntl_panel_on_crt, flat_panel);
}

// Gives the card its place on the bus and in the address space. Until this has run there is no
// trace, and event and warning drop their text.
void RadeonCard::plug_into(Machine &machine)
{
    ConfigSpace config = display_function_config(card_);
    config.set_bar(0, card_.vram_base | 0x8);  // prefetchable memory
    // Bit 0 marks the BAR as I/O space.
    config.set_bar(1, io_base | 0x1);
    config.set_bar(2, card_.register_base);
    config.write32(0x30, card_.register_base + rom_offset);  // ROM decoding off
    machine.bus().add_function(card_.position, config);
    machine.address_space().add_register_window(card_.register_base, register_window_, *this);
    // Maps bar0_size_, not the full memory: under the memory-bar fault the aperture is smaller
    // than the size the card reports. The buffer checks still use the full size.
    vram_ = machine.address_space().add_video_memory(card_.vram_base, bar0_size_);
    // Kept as a plain pointer, so the machine's trace has to outlive the card's use of it.
    trace_ = &machine.trace();
}

void RadeonCard::event(const std::string &text)
{
    if (trace_)
        trace_->event(text);
}

void RadeonCard::warning(const std::string &text)
{
    if (trace_)
        trace_->warning(text);
}

// Looks up the stored word without side effects or live status bits, which read_register adds. A
// register never stored reads 0, and the lookup adds no entry.
uint32_t RadeonCard::register32(uint32_t offset) const
{
    const auto found = words_.find(offset);
    return found == words_.end() ? 0 : found->second;
}

// The scaler's view of an overlay register. It differs from register32 while a write waits in
// pending_.
uint32_t RadeonCard::latched(uint32_t offset) const
{
    const auto found = latched_.find(offset);
    return found == latched_.end() ? 0 : found->second;
}

// Runs on every access: the text is built only for an access worth an event.
void RadeonCard::check_access(uint32_t offset, unsigned width, bool is_write)
{
    const bool misaligned = width == 32 && offset % 4 != 0;
    // A byte store to the clock index is the one narrow access let through in silence, since write
    // accepts it as a proper index store.
    const bool narrow = width != 32 && !(is_write && width == 8 && offset == clock_cntl_index);
    // Summed in 64 bits so that an offset near the top of the 32-bit range cannot wrap and look
    // mapped.
    const bool past_mapping = uint64_t{offset} + width / 8 > mapped_bytes;
    if (!misaligned && !narrow && !past_mapping)
        return;
    const std::string access = std::string(is_write ? "W" : "R") + std::to_string(width);
    if (misaligned)
        event(access + " at " + hex(offset, 6) + " is not on a register boundary");
    else if (narrow)
        event(access + " of the 32-bit register " + hex(offset & ~3u, 6));
    // Tested apart from the two cases above, so one access can log two events.
    if (past_mapping)
        event(access + " at " + hex(offset, 6) + " reaches past the 0xFFFF mapped bytes");
}


uint32_t RadeonCard::read(uint32_t offset, unsigned width)
{
    check_access(offset, width, false);
    const bool whole = width == 32 && offset % 4 == 0;
    const bool pll_data = whole && offset == clock_cntl_data;
    // Judged before the read moves any count.
    const bool repeats = whole && read_changes_nothing(offset);
    // Only a whole aligned read reaches read_register and moves its counters. A narrow one gets
    // its lanes of the stored word, without live bits such as busy.
    const uint32_t value =
        whole ? read_register(offset) : field_get(byte_lanes(offset, width), register32(offset & ~3u));
    // A read of another register between the index store and the data access makes the index
    // stale, and the data access is then dropped.
    if (!pll_data)
        index_fresh_ = false;
    // The answer may be repeated only while nothing can change it, so write drops it first thing
    // and a read that moves a count clears it here.
    if (repeats)
        set_repeatable_read(offset, width, value);
    else
        clear_repeatable_read();
    return value;
}

// Whether reading the whole register at offset now changes nothing the
// card answers (no event, no count of reads moving), so that a read after
// it answers the same.
bool RadeonCard::read_changes_nothing(uint32_t offset) const
{
    // Such a read logs an event each time, so it must keep coming through read.
    if (uint64_t{offset} + 4 > mapped_bytes)
        return false;
    switch (offset) {
    // Only a running count makes the answer change. An engine that is hung or busy until reset
    // answers the same each time.
    case rbbm_status: return !(busy_reads_left_ && *busy_reads_left_ > 0);
    case rb2d_dstcache_ctlstat: return flush_reads_left_ == 0;
    case gen_int_status: return !reads_until_vsync_;
    case clock_cntl_data: return false;  // the index must be stored again
    default: return true;
    }
}

void RadeonCard::write(uint32_t offset, unsigned width, uint32_t value)
{
    clear_repeatable_read();
    check_access(offset, width, true);
    const bool whole = width == 32 && offset % 4 == 0;
    if (whole) {
        write_register(offset, value);
    } else {
        // Lands in its byte lanes, with none of the register's side effects.
        uint32_t &word = words_[offset & ~3u];
        word = field_set(byte_lanes(offset, width), word, value);
    }
    // Storing the index, whole or as its low byte, opens the PLL data register. Storing data
    // leaves that state alone; a write anywhere else closes it.
    if (offset == clock_cntl_index && (whole || width == 8))
        index_fresh_ = true;
    else if (!(whole && offset == clock_cntl_data))
        index_fresh_ = false;
}

// Answers with the stored word plus bits worked out at the time of the read, and moves the
// counters that stand in for time.
uint32_t RadeonCard::read_register(uint32_t offset)
{
    switch (offset) {
    case rbbm_status:
        return engine_status();
    case rb2d_dstcache_ctlstat: {
        // Judged before the count drops: with 2 reads left, two reads say busy and the third says
        // idle. A stuck flush stays busy through flush_running_ after the count has run out.
        const bool busy = flush_reads_left_ > 0 || (flush_stuck_ && flush_running_);
        if (flush_reads_left_ > 0)
            --flush_reads_left_;
        return register32(offset) | field_put(rb2d_dstcache_ctlstat_busy, busy);
    }
    case gen_int_status:
        // The read that brings the count to 0 already shows the flag: from 3, two reads show it
        // clear and the third shows it set.
        if (reads_until_vsync_ && --*reads_until_vsync_ == 0) {
            reads_until_vsync_.reset();
            vsync_flag_ = true;
        }
        return register32(offset) | field_put(gen_int_status_vsync, vsync_flag_);
    case ov0_reg_load_cntl:
        // The lock is granted as soon as it is requested, unless the fault withholds it.
        return register32(offset) | field_put(ov0_reg_load_cntl_lock_readback, lock_requested_ && !lock_refused_);
    case clock_cntl_data:
        return pll_data_read();
    case config_memsize:
        return memsize_zero_ ? 0 : register32(offset);
    default:
        return register32(offset);
    }
}

void RadeonCard::write_register(uint32_t offset, uint32_t value)
{
    switch (offset) {
    case rbbm_status:
        return;  // read-only
    case rb2d_dstcache_ctlstat:
        // The flush bit is a trigger and the busy bit is worked out on reading, so neither is
        // stored; a stored busy bit would never clear.
        words_[offset] = value & ~(field_mask(rb2d_dstcache_ctlstat_flush) | field_mask(rb2d_dstcache_ctlstat_busy));
        if (field_get(rb2d_dstcache_ctlstat_flush, value)) {
            flush_reads_left_ = flush_busy_reads;
            flush_running_ = true;
        }
        return;
    case gen_int_status:
        // Writing a 1 clears that bit: a stored 5 written with 1 leaves 4.
        words_[offset] = register32(offset) & ~value;
        if (field_get(gen_int_status_vsync, value)) {
            vsync_flag_ = false;
            // Clearing the flag starts a fresh countdown to the next sync. With the fault no
            // countdown starts, so the flag stays clear.
            if (!vsync_missing_)
                reads_until_vsync_ = vsync_after_reads;
        }
        return;
    case ov0_reg_load_cntl:
        load_control_write(value);
        return;
    case clock_cntl_data:
        pll_data_write(value);
        return;
    case rbbm_soft_reset:
        words_[offset] = value;
        soft_reset(value);
        return;
    default:
        if (is_overlay_register(offset))
            overlay_write(offset, value);
        else
            words_[offset] = value;
        return;
    }
}

// Each call uses up one busy read, so it must run once per status read. A hung engine overrides
// both the count and the free entries.
uint32_t RadeonCard::engine_status()
{
    bool busy = engine_hung_ || busy_until_reset_;
    if (busy_reads_left_ && *busy_reads_left_ > 0) {
        busy = true;
        --*busy_reads_left_;
    }
    const uint32_t free_entries = engine_hung_ || fifo_starved_ ? 0 : fifo_entries;
    return field_put(rbbm_status_gui_active, busy) | field_put(rbbm_status_cmdfifo_avail, free_entries);
}

void RadeonCard::soft_reset(uint32_t value)
{
    // A write with no engine bit set, such as the one that ends a reset, does nothing here and is
    // not counted.
    if (field_get(rbbm_soft_reset_engine, value) == 0)
        return;
    ++soft_resets_;
    busy_until_reset_ = false;
    busy_reads_left_.reset();
    fifo_starved_ = false;
    // A stuck flush survives the reset, as does engine_hung_, which is not touched at all.
    if (!flush_stuck_) {
        flush_reads_left_ = 0;
        flush_running_ = false;
    }
}

uint32_t RadeonCard::pll_data_read()
{
    // Without a fresh index the register selected may not be the one the driver meant, so the read
    // is logged and answers 0.
    if (!index_fresh_) {
        event("CLOCK_CNTL_DATA read without its index store right before: dropped");
        return 0;
    }
    return pll_[field_get(clock_cntl_index_pll_addr, register32(clock_cntl_index))];
}

void RadeonCard::pll_data_write(uint32_t value)
{
    const uint32_t index = register32(clock_cntl_index);
    if (!index_fresh_) {
        event("CLOCK_CNTL_DATA write without its index store right before: dropped");
        return;
    }
    // Writing needs the enable bit in the index word as well as a fresh index; reading needs only
    // the latter.
    if (!field_get(clock_cntl_index_pll_wr_en, index)) {
        event("PLL register " + hex(field_get(clock_cntl_index_pll_addr, index), 2) +
              " written without the write-enable bit: dropped");
        return;
    }
    pll_[field_get(clock_cntl_index_pll_addr, index)] = value;
}

// Setting the lock bit starts holding overlay writes back; clearing it moves them to latched_
// together, so the scaler never sees half of a new setup.
void RadeonCard::load_control_write(uint32_t value)
{
    // The readback bit is worked out on each read, so a written one is not kept.
    words_[ov0_reg_load_cntl] = value & ~field_mask(ov0_reg_load_cntl_lock_readback);
    if (field_get(ov0_reg_load_cntl_lock, value)) {
        lock_requested_ = true;
        return;
    }
    // Clearing a lock that was not requested has nothing to load and skips the overlay check.
    if (!lock_requested_)
        return;
    lock_requested_ = false;
    // With writes pending, overlay_write has already logged each of them, so the warning covers
    // only a driver that gave up before writing any.
    if (lock_refused_ && pending_.empty())
        warning("load lock request withdrawn before it was granted: overlay registers load as written");
    for (const auto &[offset, written] : pending_)
        latched_[offset] = written;
    pending_.clear();
    // Runs once all registers are loaded; checking in between would mix old and new values.
    check_overlay();
}

void RadeonCard::overlay_write(uint32_t offset, uint32_t value)
{
    // The stored word changes even under the lock, so the driver reads back what it wrote while
    // the scaler keeps the old value.
    words_[offset] = value;
    if (lock_requested_) {
        if (lock_refused_)
            event("overlay register " + hex(offset, 6) + " written before the load lock was granted");
        // A second write to the same register replaces the first, so only the last value is
        // loaded.
        pending_[offset] = value;
        return;
    }
    latched_[offset] = value;
    // Without the lock, only registers that switch the overlay or move a buffer bring on a check.
    // A new pitch or line count alone does not.
    if (offset == ov0_scale_cntl || offset == ov0_base_addr || is_buffer_register(offset))
        check_overlay();
}

// Turns a buffer register's value into an offset from the start of video memory. With the overlay
// base equal to the memory base, the offset is the masked buffer address itself. A sum below the
// memory base wraps to a large unsigned number.
uint32_t RadeonCard::vram_offset_of(uint32_t buffer_address) const
{
    return latched(ov0_base_addr) + (buffer_address & field_mask(ov0_vid_buf_base_adrs_address)) - card_.vram_base;
}

void RadeonCard::check_buffer(unsigned index, uint32_t lines, uint32_t pitch)
{
    const uint64_t first =
        uint64_t{latched(ov0_base_addr)} +
        (latched(ov0_vid_buf0_base_adrs + 4 * index) & field_mask(ov0_vid_buf_base_adrs_address));
    // One past the last byte, in 64 bits to avoid wrapping. From 0xD0000000, 480 lines of 1440
    // bytes end at 0xD00A8C00, and the message names the last byte, 0xD00A8BFF. With a pitch of 0
    // nothing is covered and the message repeats the start.
    const uint64_t end = first + uint64_t{lines} * pitch;
    const uint64_t vram_first = card_.vram_base;
    const uint64_t vram_end = vram_first + card_.vram_size;
    if (first < vram_first || end > vram_end)
        event("overlay buffer " + std::to_string(index) + " at " + hex(first, 8) + "-" +
              hex(end == first ? end : end - 1, 8) + " outside video memory " + hex(vram_first, 8) +
              "-" + hex(vram_end - 1, 8));
}

// What the scaler would fetch, checked whenever the latched overlay is on.
void RadeonCard::check_overlay()
{
    // A scaler that is off or held in reset fetches nothing, so stale buffer addresses are not
    // reported.
    if (!overlay_on())
        return;
    const uint32_t surface = field_get(ov0_scale_cntl_surface_format, latched(ov0_scale_cntl));
    const uint32_t lines = luma_lines();
    const uint32_t pitch = latched(ov0_vid_buf_pitch0_value);
    check_buffer(0, lines, pitch);
    // Buffers 0 and 3 are both checked with the luma size, whichever of them is being shown.
    check_buffer(3, lines, pitch);
    // Only these planar formats use the four chroma buffers, which have a line count and a pitch
    // of their own.
    if (surface == surface_yuv410 || surface == surface_yuv420) {
        const uint32_t chroma_lines = chroma_plane_lines();
        const uint32_t chroma_pitch = latched(ov0_vid_buf_pitch1_value);
        for (const unsigned index : {1u, 2u, 4u, 5u})
            check_buffer(index, chroma_lines, chroma_pitch);
    }
}

// Goes by the latched word, so an enable written under the lock does not count until the lock is
// released.
bool RadeonCard::overlay_on() const
{
    const uint32_t scale = latched(ov0_scale_cntl);
    return field_get(ov0_scale_cntl_scale_en, scale) && !field_get(ov0_scale_cntl_soft_reset, scale);
}

// The field holds the count less one: 479 means 480 lines, and a register never loaded gives 1.
uint32_t RadeonCard::luma_lines() const
{
    return field_get(ov0_p1_blank_lines_at_top_active_lines_m1, latched(ov0_p1_blank_lines_at_top)) + 1;
}

uint32_t RadeonCard::chroma_plane_lines() const
{
    return field_get(ov0_p23_blank_lines_at_top_active_lines_m1, latched(ov0_p23_blank_lines_at_top)) + 1;
}

std::unique_ptr<CardModel> make_radeon_card(const CardDescription &card)
{
    return std::make_unique<RadeonCard>(card);
}

}  // namespace sorva::sim
