#include "sim/cards/radeon/radeon_card.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <sorva/fourcc.h>

#include "sim/machine.h"
#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

constexpr uint32_t mib = 0x100000;

// Registers
constexpr uint32_t clock_cntl_index = 0x0008;
constexpr uint32_t clock_cntl_data = 0x000C;
constexpr uint32_t bios_4_scratch = 0x0020;
constexpr uint32_t gen_int_status = 0x0044;
constexpr uint32_t crtc_gen_cntl = 0x0050;
constexpr uint32_t rbbm_soft_reset = 0x00F0;
constexpr uint32_t config_memsize = 0x00F8;
constexpr uint32_t crtc_h_total_disp = 0x0200;
constexpr uint32_t crtc_v_total_disp = 0x0208;
constexpr uint32_t crtc_offset = 0x0224;
constexpr uint32_t crtc_pitch = 0x022C;
constexpr uint32_t display_base_addr = 0x023C;
constexpr uint32_t fp_gen_cntl = 0x0284;
constexpr uint32_t crtc2_h_total_disp = 0x0300;
constexpr uint32_t crtc2_v_total_disp = 0x0308;
constexpr uint32_t crtc2_offset = 0x0324;
constexpr uint32_t crtc2_pitch = 0x032C;
constexpr uint32_t crtc2_gen_cntl = 0x03F8;
constexpr uint32_t rbbm_status_register = 0x0E40;
constexpr uint32_t default_pitch_offset = 0x16E0;
constexpr uint32_t rb2d_dstcache_ctlstat = 0x342C;
constexpr uint32_t disp_merge_cntl = 0x0D60;

// Overlay registers
constexpr uint32_t ov0_y_x_start = 0x0400;
constexpr uint32_t ov0_y_x_end = 0x0404;
constexpr uint32_t ov0_reg_load_cntl = 0x0410;
constexpr uint32_t ov0_scale_cntl = 0x0420;
constexpr uint32_t ov0_v_inc = 0x0424;
constexpr uint32_t ov0_p1_v_accum_init = 0x0428;
constexpr uint32_t ov0_p23_v_accum_init = 0x042C;
constexpr uint32_t ov0_p1_blank_lines_at_top = 0x0430;
constexpr uint32_t ov0_p23_blank_lines_at_top = 0x0434;
constexpr uint32_t ov0_base_addr = 0x043C;
constexpr uint32_t ov0_vid_buf0_base_adrs = 0x0440;
constexpr uint32_t ov0_vid_buf5_base_adrs = 0x0454;
constexpr uint32_t ov0_vid_buf_pitch0_value = 0x0460;
constexpr uint32_t ov0_vid_buf_pitch1_value = 0x0464;
constexpr uint32_t ov0_h_inc = 0x0480;
constexpr uint32_t ov0_step_by = 0x0484;
constexpr uint32_t ov0_p1_h_accum_init = 0x0488;
constexpr uint32_t ov0_p23_h_accum_init = 0x048C;
constexpr uint32_t ov0_p1_x_start_end = 0x0494;
constexpr uint32_t ov0_p2_x_start_end = 0x0498;
constexpr uint32_t ov0_p3_x_start_end = 0x049C;
constexpr uint32_t ov0_filter_cntl = 0x04A0;
constexpr uint32_t ov0_four_tap_coef_0 = 0x04B0;
constexpr uint32_t ov0_graphics_key_clr = 0x04EC;
constexpr uint32_t ov0_graphics_key_msk = 0x04F0;
constexpr uint32_t ov0_key_cntl = 0x04F4;
constexpr uint32_t ov0_test = 0x04F8;
constexpr uint32_t ov0_lin_trans_a = 0x0D20;

// PLL registers
constexpr unsigned pll_vclk_ecp_cntl = 0x08;
constexpr unsigned pll_mclk_cntl = 0x12;
constexpr uint32_t vclk_ecp_power_on = 0x00000003;  // clock source, divider code 0
constexpr uint32_t mclk_power_on = 0x0000000C;

// Bits
constexpr uint32_t engine_busy = 0x80000000;
constexpr uint32_t fifo_entries = 64;
constexpr uint32_t flush_request = 0x0000000F;
constexpr uint32_t flush_busy = 0x80000000;
constexpr uint32_t vsync_flag = 0x00000004;
constexpr uint32_t lock_request = 0x00000001;
constexpr uint32_t lock_granted = 0x00000008;
constexpr uint32_t pll_write_enable = 0x80;
constexpr uint32_t pll_index_mask = 0x3F;
constexpr uint32_t scale_enable = 0x40000000;
constexpr uint32_t scale_soft_reset = 0x80000000;
constexpr uint32_t swap_red_blue = 0x00000020;  // OV0_TEST
constexpr uint32_t buffer_address_mask = 0x0FFFFFF0;
constexpr uint32_t flat_panel_on = 0x00000080;
constexpr uint32_t io_base = 0x0000E000;
constexpr uint32_t rom_offset = 0x20000;  // past the register window

std::string hex(uint64_t value, int digits)
{
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

[[noreturn]] void refuse(const std::string &why)
{
    throw SimError(SimErrorCode::bad_description, "Radeon card: " + why);
}

bool is_overlay_register(uint32_t offset)
{
    return (offset >= 0x0400 && offset <= 0x04FC && offset != ov0_reg_load_cntl) ||
           (offset >= 0x0D20 && offset <= 0x0D54);
}

bool is_buffer_register(uint32_t offset)
{
    return offset >= ov0_vid_buf0_base_adrs && offset <= ov0_vid_buf5_base_adrs;
}

unsigned pixel_format_code(unsigned bits_per_pixel)
{
    switch (bits_per_pixel) {
    case 8:
        return 2;
    case 15:
        return 3;
    case 16:
        return 4;
    case 24:
        return 5;
    default:
        return 6;
    }
}

unsigned bits_per_pixel_of(unsigned format_code)
{
    switch (format_code) {
    case 2:
        return 8;
    case 3:
        return 15;
    case 4:
        return 16;
    case 5:
        return 24;
    default:
        return 32;
    }
}

uint32_t first_port_bits(MonitorKind kind)
{
    switch (kind) {
    case MonitorKind::crt:
        return 0x0002;
    case MonitorKind::dfp:
        return 0x0800;
    case MonitorKind::lcd:
        return 0x0400;
    case MonitorKind::ctv:
        return 0x1000;
    case MonitorKind::stv:
        return 0x2000;
    case MonitorKind::none:
        break;
    }
    return 0;
}

uint32_t second_port_bits(MonitorKind kind)
{
    switch (kind) {
    case MonitorKind::dfp:
        return 0x0008;
    case MonitorKind::lcd:
        return 0x0004;
    case MonitorKind::crt:
        return 0x0200;
    case MonitorKind::ctv:
        return 0x0010;
    case MonitorKind::stv:
        return 0x0020;
    case MonitorKind::none:
        break;
    }
    return 0;
}

uint32_t width_mask(unsigned width)
{
    return width >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << width) - 1;
}

// A two's-complement field of bits bits, scaled down by scale.
float signed_field(uint32_t word, unsigned shift, unsigned bits, float scale)
{
    const uint32_t raw = (word >> shift) & width_mask(bits);
    const int32_t value = (raw & (uint32_t{1} << (bits - 1))) ? static_cast<int32_t>(raw) - (int32_t{1} << bits)
                                                               : static_cast<int32_t>(raw);
    return static_cast<float>(value) / scale;
}

// Step-by code: 0 and 1 take every source pixel, 2 to 5 average 2 to 16.
unsigned step_shift(uint32_t code)
{
    return code >= 1 ? code - 1 : 0;
}

// OV0_*_H_ACCUM_INIT: fraction in 1/32 in bits 15-19, whole pixels in 28-31.
uint32_t h_accum_16_16(uint32_t word)
{
    return ((word >> 28) & 0xF) << 16 | ((word >> 15) & 0x1F) << 11;
}

// OV0_*_V_ACCUM_INIT: lines in 1/32 from bit 15.
uint32_t v_accum_16_16(uint32_t word, unsigned bits)
{
    return ((word >> 15) & width_mask(bits)) << 11;
}

}  // namespace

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
    };
    return knobs;
}

RadeonCard::RadeonCard(const CardDescription &card) : card_(card), chip_(radeon_chip(card.chip))
{
    if (card.vram_size == 0 || card.vram_size % mib != 0)
        refuse("video memory must be a whole number of MiB");
    bar0_size_ = card.vram_size;
    take_faults();
    set_power_on_registers();
    for (const auto &[offset, value] : card.registers) {
        words_[offset] = value;
        if (is_overlay_register(offset))
            latched_[offset] = value;
    }
}

void RadeonCard::take_faults()
{
    for (const FaultSetting &fault : card_.faults) {
        const auto knob = std::find_if(radeon_fault_knobs().begin(), radeon_fault_knobs().end(),
                                       [&](const FaultKnob &k) { return fault.name == k.name; });
        if (knob == radeon_fault_knobs().end()) {
            std::string known;
            for (const FaultKnob &k : radeon_fault_knobs())
                known += std::string(known.empty() ? "" : ", ") + k.name;
            refuse("no fault named \"" + fault.name + "\" (known: " + known + ")");
        }
        if (fault.count && knob->value[0] == '\0')
            refuse("the fault " + fault.name + " takes no value");
        if (!fault.count && knob->value_required)
            refuse("the fault " + fault.name + " needs a value (" + fault.name + "=" + knob->value + ")");
    }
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
    if (has_fault("register-window-16k"))
        register_window_ = small_window_size;
    if (const auto bar = card_.faults.find(FaultSetting("memory-bar")); bar != card_.faults.end()) {
        if (*bar->count == 0 || uint64_t{*bar->count} * mib >= card_.vram_size)
            refuse("memory-bar=" + std::to_string(*bar->count) + " must be at least 1 and below the " +
                   std::to_string(card_.vram_size / mib) + " MiB of video memory");
        bar0_size_ = *bar->count * mib;
    }
    vsync_flag_ = !vsync_missing_;
}

bool RadeonCard::has_fault(const char *name) const
{
    return card_.faults.count(FaultSetting(name)) != 0;
}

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
    const DesktopMode &mode = card_.mode;
    if (mode.width % 8 != 0 || mode.width > 4096 || mode.height > 4096)
        refuse("the CRTC cannot describe a " + std::to_string(mode.width) + "x" +
               std::to_string(mode.height) + " desktop (width a multiple of 8, sides up to 4096)");
    const uint32_t columns = mode.width / 8;
    const uint32_t line_bytes = mode.width * ((mode.bits_per_pixel + 7) / 8);
    // Blanking of about a fifth of a line and a twenty-fifth of a frame.
    const uint32_t h_total_disp = (columns - 1) << 16 | (columns * 6 / 5 + 3);
    const uint32_t v_total_disp = (mode.height - 1) << 16 | (mode.height * 26 / 25 + 1);
    const uint32_t gen_cntl = pixel_format_code(mode.bits_per_pixel) << 8;

    words_[crtc_gen_cntl] = gen_cntl;
    words_[crtc_h_total_disp] = h_total_disp;
    words_[crtc_v_total_disp] = v_total_disp;
    words_[crtc_offset] = 0;
    words_[crtc_pitch] = columns;
    words_[default_pitch_offset] = ((line_bytes + 63) / 64) << 22;
    if (chip_.second_crtc) {
        words_[crtc2_gen_cntl] = gen_cntl;
        words_[crtc2_h_total_disp] = h_total_disp;
        words_[crtc2_v_total_disp] = v_total_disp;
        words_[crtc2_offset] = 0;
        words_[crtc2_pitch] = columns;
    }
}

void RadeonCard::describe_monitors()
{
    const Monitors &monitors = card_.monitors;
    if (monitors.second != MonitorKind::none && !chip_.second_crtc)
        refuse("the " + chip_.family + " has no second port for a monitor");
    words_[bios_4_scratch] = first_port_bits(monitors.first) | second_port_bits(monitors.second);
    const bool flat_panel = monitors.first == MonitorKind::dfp || monitors.first == MonitorKind::lcd;
    words_[fp_gen_cntl] = flat_panel ? flat_panel_on : 0;
}

void RadeonCard::plug_into(Machine &machine)
{
    ConfigSpace config = display_function_config(card_);
    config.set_bar(0, card_.vram_base | 0x8);  // prefetchable memory
    config.set_bar(1, io_base | 0x1);
    config.set_bar(2, card_.register_base);
    config.write32(0x30, card_.register_base + rom_offset);  // ROM decoding off
    machine.bus().add_function(card_.position, config);
    machine.address_space().add_register_window(card_.register_base, register_window_, *this);
    vram_ = machine.address_space().add_video_memory(card_.vram_base, bar0_size_);
    trace_ = &machine.trace();
}

void RadeonCard::event(const std::string &text)
{
    if (trace_)
        trace_->event(text);
}

uint32_t RadeonCard::register32(uint32_t offset) const
{
    const auto found = words_.find(offset);
    return found == words_.end() ? 0 : found->second;
}

uint32_t RadeonCard::latched(uint32_t offset) const
{
    const auto found = latched_.find(offset);
    return found == latched_.end() ? 0 : found->second;
}

void RadeonCard::check_access(uint32_t offset, unsigned width, bool is_write)
{
    const std::string access = std::string(is_write ? "W" : "R") + std::to_string(width);
    const bool index_store = is_write && width == 8 && offset == clock_cntl_index;
    if (width == 32 && offset % 4 != 0)
        event(access + " at " + hex(offset, 6) + " is not on a register boundary");
    else if (width != 32 && !index_store)
        event(access + " of the 32-bit register " + hex(offset & ~3u, 6));
    if (uint64_t{offset} + width / 8 > mapped_bytes)
        event(access + " at " + hex(offset, 6) + " reaches past the 0xFFFF mapped bytes");
}

uint32_t RadeonCard::read(uint32_t offset, unsigned width)
{
    check_access(offset, width, false);
    const bool whole = width == 32 && offset % 4 == 0;
    const bool pll_data = whole && offset == clock_cntl_data;
    const uint32_t value = whole ? read_register(offset)
                                 : register32(offset & ~3u) >> (8 * (offset & 3));
    if (!pll_data)
        index_fresh_ = false;
    return value;
}

void RadeonCard::write(uint32_t offset, unsigned width, uint32_t value)
{
    check_access(offset, width, true);
    const bool whole = width == 32 && offset % 4 == 0;
    if (whole) {
        write_register(offset, value);
    } else {
        // Lands in its byte lanes, with none of the register's side effects.
        const unsigned shift = 8 * (offset & 3);
        const uint64_t lanes = uint64_t{width_mask(width)} << shift;
        uint32_t &word = words_[offset & ~3u];
        word = static_cast<uint32_t>((word & ~lanes) | ((uint64_t{value} << shift) & lanes));
    }
    if (offset == clock_cntl_index && (whole || width == 8))
        index_fresh_ = true;
    else if (!(whole && offset == clock_cntl_data))
        index_fresh_ = false;
}

uint32_t RadeonCard::read_register(uint32_t offset)
{
    switch (offset) {
    case rbbm_status_register:
        return rbbm_status();
    case rb2d_dstcache_ctlstat: {
        const bool busy = flush_reads_left_ > 0 || (flush_stuck_ && flush_running_);
        if (flush_reads_left_ > 0)
            --flush_reads_left_;
        return register32(offset) | (busy ? flush_busy : 0);
    }
    case gen_int_status:
        if (reads_until_vsync_ && --*reads_until_vsync_ == 0) {
            reads_until_vsync_.reset();
            vsync_flag_ = true;
        }
        return register32(offset) | (vsync_flag_ ? vsync_flag : 0);
    case ov0_reg_load_cntl:
        return register32(offset) | (lock_requested_ && !lock_refused_ ? lock_granted : 0);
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
    case rbbm_status_register:
        return;  // read-only
    case rb2d_dstcache_ctlstat:
        words_[offset] = value & ~(flush_request | flush_busy);
        if (value & flush_request) {
            flush_reads_left_ = flush_busy_reads;
            flush_running_ = true;
        }
        return;
    case gen_int_status:
        words_[offset] = register32(offset) & ~value;
        if (value & vsync_flag) {
            vsync_flag_ = false;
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

uint32_t RadeonCard::rbbm_status()
{
    bool busy = engine_hung_ || busy_until_reset_;
    if (busy_reads_left_ && *busy_reads_left_ > 0) {
        busy = true;
        --*busy_reads_left_;
    }
    const uint32_t free_entries = engine_hung_ || fifo_starved_ ? 0 : fifo_entries;
    return (busy ? engine_busy : 0) | free_entries;
}

void RadeonCard::soft_reset(uint32_t value)
{
    if ((value & 0xFF) == 0)
        return;
    ++soft_resets_;
    busy_until_reset_ = false;
    busy_reads_left_.reset();
    fifo_starved_ = false;
    if (!flush_stuck_) {
        flush_reads_left_ = 0;
        flush_running_ = false;
    }
}

uint32_t RadeonCard::pll_data_read()
{
    if (!index_fresh_) {
        event("CLOCK_CNTL_DATA read without its index store right before: dropped");
        return 0;
    }
    return pll_[register32(clock_cntl_index) & pll_index_mask];
}

void RadeonCard::pll_data_write(uint32_t value)
{
    const uint32_t index = register32(clock_cntl_index);
    if (!index_fresh_) {
        event("CLOCK_CNTL_DATA write without its index store right before: dropped");
        return;
    }
    if (!(index & pll_write_enable)) {
        event("PLL register " + hex(index & pll_index_mask, 2) +
              " written without the write-enable bit: dropped");
        return;
    }
    pll_[index & pll_index_mask] = value;
}

void RadeonCard::load_control_write(uint32_t value)
{
    words_[ov0_reg_load_cntl] = value & ~lock_granted;
    if (value & lock_request) {
        lock_requested_ = true;
        return;
    }
    if (!lock_requested_)
        return;
    lock_requested_ = false;
    for (const auto &[offset, written] : pending_)
        latched_[offset] = written;
    pending_.clear();
    check_overlay();
}

void RadeonCard::overlay_write(uint32_t offset, uint32_t value)
{
    words_[offset] = value;
    if (lock_requested_) {
        if (lock_refused_)
            event("overlay register " + hex(offset, 6) + " written before the load lock was granted");
        pending_[offset] = value;
        return;
    }
    latched_[offset] = value;
    if (offset == ov0_scale_cntl || offset == ov0_base_addr || is_buffer_register(offset))
        check_overlay();
}

uint32_t RadeonCard::vram_offset_of(uint32_t buffer_address) const
{
    return latched(ov0_base_addr) + (buffer_address & buffer_address_mask) - card_.vram_base;
}

void RadeonCard::check_buffer(unsigned index, uint32_t lines, uint32_t pitch)
{
    const uint64_t first =
        uint64_t{latched(ov0_base_addr)} + (latched(ov0_vid_buf0_base_adrs + 4 * index) & buffer_address_mask);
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
    const uint32_t scale = latched(ov0_scale_cntl);
    if (!(scale & scale_enable) || (scale & scale_soft_reset))
        return;
    const uint32_t surface = (scale >> 8) & 0xF;
    const uint32_t lines = ((latched(ov0_p1_blank_lines_at_top) >> 16) & 0xFFF) + 1;
    const uint32_t pitch = latched(ov0_vid_buf_pitch0_value);
    check_buffer(0, lines, pitch);
    check_buffer(3, lines, pitch);
    if (surface == 9 || surface == 10) {
        const uint32_t chroma_lines = ((latched(ov0_p23_blank_lines_at_top) >> 16) & 0x7FF) + 1;
        const uint32_t chroma_pitch = latched(ov0_vid_buf_pitch1_value);
        for (const unsigned index : {1u, 2u, 4u, 5u})
            check_buffer(index, chroma_lines, chroma_pitch);
    }
}

ScreenState RadeonCard::screen() const
{
    ScreenState state;
    DesktopView &desktop = state.desktop;
    const uint32_t gen = register32(crtc_gen_cntl);
    desktop.width = ((register32(crtc_h_total_disp) >> 16) + 1) * 8;
    desktop.height = (register32(crtc_v_total_disp) >> 16) + 1;
    desktop.bits_per_pixel = bits_per_pixel_of((gen >> 8) & 0xF);
    desktop.start = register32(crtc_offset) + register32(display_base_addr) - card_.vram_base;
    desktop.line_bytes = (register32(crtc_pitch) & 0x7FF) * 8 * ((desktop.bits_per_pixel + 7) / 8);
    desktop.double_scan = gen & 0x1;
    desktop.interlace = gen & 0x2;

    OverlayView &overlay = state.overlay;
    const uint32_t scale = latched(ov0_scale_cntl);
    overlay.on = (scale & scale_enable) && !(scale & scale_soft_reset);
    const uint32_t start = latched(ov0_y_x_start);
    const uint32_t end = latched(ov0_y_x_end);
    overlay.x = static_cast<int>(start & 0xFFFF) - static_cast<int>(chip_.overlay_x_shift);
    overlay.y = static_cast<int>(start >> 16);
    overlay.width = ((end & 0xFFFF) - (start & 0xFFFF)) & 0xFFFF;
    overlay.height = ((end >> 16) - (start >> 16)) & 0xFFFF;

    const uint32_t surface = (scale >> 8) & 0xF;
    const bool swap = latched(ov0_test) & swap_red_blue;
    const uint32_t chroma_v = latched(ov0_vid_buf0_base_adrs + 4);
    switch (surface) {
    case 3:
        overlay.fourcc = swap ? SORVA_FOURCC_RGB15 : SORVA_FOURCC_BGR15;
        break;
    case 4:
        overlay.fourcc = swap ? SORVA_FOURCC_RGB16 : SORVA_FOURCC_BGR16;
        break;
    case 6:
        overlay.fourcc = swap ? SORVA_FOURCC_RGB32 : SORVA_FOURCC_BGR32;
        break;
    case 9:
        overlay.fourcc = SORVA_FOURCC_YVU9;
        break;
    case 10:
        overlay.fourcc = chroma_v == 0 ? SORVA_FOURCC_Y800 : SORVA_FOURCC_YV12;
        break;
    case 12:
        overlay.fourcc = SORVA_FOURCC_UYVY;
        break;
    default:
        overlay.fourcc = SORVA_FOURCC_YUY2;
        break;
    }
    // The card shows buffers 0-2; it does not know frame numbers.
    overlay.buffer = 0;

    const uint32_t h_inc = latched(ov0_h_inc);
    const uint32_t step_by = latched(ov0_step_by);
    const uint32_t v_inc = ((latched(ov0_v_inc) >> 8) & 0xFFFF) << 4;
    const uint32_t chroma_rows = surface == 9 ? 4 : surface == 10 ? 2 : 1;
    const uint32_t p1_x = latched(ov0_p1_x_start_end);
    OverlayPlane &luma = overlay.planes[0];
    luma.address = vram_offset_of(latched(ov0_vid_buf0_base_adrs));
    luma.pitch = latched(ov0_vid_buf_pitch0_value);
    luma.h_inc = (h_inc & 0x3FFF) << 4;
    luma.v_inc = v_inc;
    luma.h_accum = h_accum_16_16(latched(ov0_p1_h_accum_init));
    luma.v_accum = v_accum_16_16(latched(ov0_p1_v_accum_init), 11);
    luma.step_by = step_shift(step_by & 0x7);
    luma.first_pixel = (p1_x >> 16) & 0x7FF;
    luma.last_pixel = p1_x & 0x7FF;
    luma.blank_lines_at_top = (latched(ov0_p1_blank_lines_at_top) + 1) & 0xFFF;
    // Plane 1 of the scaler is U (buffer 2), plane 2 is V (buffer 1).
    const uint32_t chroma_x[] = {latched(ov0_p3_x_start_end), latched(ov0_p2_x_start_end)};
    const uint32_t chroma_buffer[] = {ov0_vid_buf0_base_adrs + 8, ov0_vid_buf0_base_adrs + 4};
    for (unsigned i = 0; i < 2; ++i) {
        OverlayPlane &plane = overlay.planes[1 + i];
        plane.address = vram_offset_of(latched(chroma_buffer[i]));
        plane.pitch = latched(ov0_vid_buf_pitch1_value);
        plane.h_inc = ((h_inc >> 16) & 0x3FFF) << 4;
        plane.v_inc = v_inc / chroma_rows;
        plane.h_accum = h_accum_16_16(latched(ov0_p23_h_accum_init));
        plane.v_accum = v_accum_16_16(latched(ov0_p23_v_accum_init), 10);
        plane.step_by = step_shift((step_by >> 8) & 0x7);
        plane.first_pixel = (chroma_x[i] >> 16) & 0x7FF;
        plane.last_pixel = chroma_x[i] & 0x7FF;
        plane.blank_lines_at_top = (latched(ov0_p23_blank_lines_at_top) + 1) & 0x7FF;
    }

    overlay.four_tap = (latched(ov0_filter_cntl) & 0x1) == 0;
    for (unsigned i = 0; i < overlay.four_tap_coeff.size(); ++i)
        overlay.four_tap_coeff[i] = latched(ov0_four_tap_coef_0 + 4 * i);

    // One output channel per register pair: luma and Cb coefficients, then
    // Cr coefficient and offset, on 10-bit samples with black at 64 and
    // chroma centred at 512.
    for (unsigned channel = 0; channel < 3; ++channel) {
        const uint32_t first = latched(ov0_lin_trans_a + 8 * channel);
        const uint32_t second = latched(ov0_lin_trans_a + 8 * channel + 4);
        const float to_unit = 4.0f / 1023.0f;
        overlay.yuv_to_rgb[channel] = {signed_field(first, 17, 15, 2048.0f) * to_unit,
                                       signed_field(first, 1, 15, 2048.0f) * to_unit,
                                       signed_field(second, 17, 15, 2048.0f) * to_unit,
                                       signed_field(second, 0, 13, 2.0f) / 1023.0f};
    }

    // Graphics key function in bits 4-5: 1 shows the overlay everywhere, 2
    // where the desktop pixel equals the key.
    const uint32_t key_function = (latched(ov0_key_cntl) >> 4) & 0x3;
    overlay.key = key_function == 2 ? KeyMode::colour_key : KeyMode::none;
    overlay.key_colour = latched(ov0_graphics_key_clr);
    overlay.key_mask = latched(ov0_graphics_key_msk);
    overlay.alpha_key = register32(disp_merge_cntl) & 0x1;
    overlay.double_scan = desktop.double_scan;
    overlay.interlace = desktop.interlace;
    return state;
}

std::unique_ptr<CardModel> make_radeon_card(const CardDescription &card)
{
    return std::make_unique<RadeonCard>(card);
}

}  // namespace sorva::sim
