// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/cards/nvidia/nvidia_card.h"

#include <string>

#include "sim/cards/card_text.h"
#include "sim/cards/nvidia/nvidia_chips.h"
#include "sim/cards/nvidia/nvidia_register_map.h"
#include "sim/machine.h"

namespace sorva::sim {

using namespace nvidia;

namespace {

// Builds the card's register state from a description, then answers reads and writes of its
// aperture. Accesses split three ways: VGA ports reach the CRTC and sequencer arrays, other 8-bit
// accesses a byte map, and the rest a word map. A port access takes two steps, since an index
// write selects the register that later data accesses reach. Writes to the generation's lock
// register decide whether the extended CRTC registers answer.
bool is_port(uint32_t offset)
{
    // Unsigned subtraction wraps below a block's base, so 0x0C03C4 gives 0xFFABF3C4 here and
    // matches no PCIO port.
    const uint32_t in_pcio = offset - pcio;
    const uint32_t in_pvio = offset - pvio;
    return in_pcio == seq_index || in_pcio == seq_data || in_pcio == crtc_index ||
           in_pcio == crtc_data || in_pvio == seq_index || in_pvio == seq_data;
}

}  // namespace

const std::vector<FaultKnob> &nvidia_fault_knobs()
{
    static const std::vector<FaultKnob> knobs = {
        {"text-mode", "", false, "the display is in a VGA text mode: the CRTC describes no desktop"},
    };
    return knobs;
}

NvidiaCard::NvidiaCard(const CardDescription &card)
    : card_(card), architecture_(nvidia_architecture(card.chip))
{
    // Must precede the power-on setup, which picks the register layout by architecture.
    if (architecture_ == 0)
        architecture_ = 0x10;
    // Whatever passes this loop is text-mode, so a non-empty list is test enough further down.
    for (const FaultSetting &fault : card.faults) {
        if (fault.name != "text-mode")
            refuse(card_name, "no fault named \"" + fault.name + "\" (the NVIDIA card knows text-mode only)");
        if (fault.count)
            refuse(card_name, "the fault text-mode takes no value");
    }
    if (card.vram_size == 0 || card.vram_size % mib != 0)
        refuse(card_name, "video memory must be a whole number of MiB");
    // Order matters: text mode overwrites CRTC values of the desktop, which is still validated
    // first, and the description's own registers come last to override the power-on words.
    set_power_on_registers();
    describe_desktop();
    if (!card.faults.empty())
        describe_text_mode();
    for (const auto &[offset, value] : card.registers)
        words_[offset] = value;
}

// The address is split in 4-byte units over four registers: 0x123400 becomes 0x48D00, giving low
// 0x00, high 0x8D and 4 in the extension. field_set is used because that extension register also
// holds line offset bits.
void NvidiaCard::set_start_address(uint32_t bytes)
{
    const uint32_t words = bytes >> 2;
    crtc_[crtc::start_lo] = static_cast<uint8_t>(words);
    crtc_[crtc::start_hi] = static_cast<uint8_t>(words >> 8);
    crtc_[crtc::ext_start_offset] = static_cast<uint8_t>(
        field_set(crtc::ext_start_16, crtc_[crtc::ext_start_offset], words >> 16));
    crtc_[crtc::ext_start_hi] =
        static_cast<uint8_t>(field_set(crtc::ext_start_21, crtc_[crtc::ext_start_hi], words >> 21));
}

uint32_t NvidiaCard::pvideo_base() const
{
    return nv04_class_overlay() ? pvideo_nv04 : pvideo_nv10;
}

uint32_t NvidiaCard::register32(uint32_t offset) const
{
    const auto found = words_.find(offset);
    return found == words_.end() ? 0 : found->second;
}

void NvidiaCard::event(const std::string &text)
{
    // There is no trace until plug_into supplies one.
    if (trace_)
        trace_->event(text);
}

uint32_t NvidiaCard::read(uint32_t offset, unsigned width)
{
    if (is_port(offset)) {
        if (width != 8)
            event("R" + std::to_string(width) + " of the 8-bit port " + hex(offset, 6));
        return port_read(offset);
    }
    // Bytes and words live in separate maps, so a byte write does not show in a wider read.
    if (width == 8) {
        const auto found = bytes_.find(offset);
        return found == bytes_.end() ? 0 : found->second;
    }
    return register32(offset);
}

void NvidiaCard::write(uint32_t offset, unsigned width, uint32_t value)
{
    if (is_port(offset)) {
        if (width != 8)
            event("W" + std::to_string(width) + " of the 8-bit port " + hex(offset, 6));
        port_write(offset, static_cast<uint8_t>(value));
        return;
    }
    if (width == 8) {
        bytes_[offset] = static_cast<uint8_t>(value);
        return;
    }
    words_[offset] = value;
    // The check reads the other overlay registers as they stand now, so buffer and window must be
    // written before the start bit.
    check_overlay_start(offset, value);
}

bool NvidiaCard::crtc_access_allowed(uint8_t index)
{
    // The lock register stays reachable while locked, or later chips could never be unlocked.
    if (index < first_extended_crtc || index == crtc::lock || unlocked_)
        return true;
    event("locked CRTC " + hex(index, 2));
    return false;
}

uint8_t NvidiaCard::port_read(uint32_t offset)
{
    switch (offset) {
    case pcio + crtc_index:
        return crtc_index_;
    case pcio + crtc_data:
        return crtc_access_allowed(crtc_index_) ? crtc_[crtc_index_] : 0;
    case pcio + seq_index:
    case pvio + seq_index:
        return sequencer_index_;
    // Callers pass only offsets accepted by is_port, which leaves the sequencer data port of
    // either block.
    default:
        return sequencer_[sequencer_index_];
    }
}

void NvidiaCard::port_write(uint32_t offset, uint8_t value)
{
    switch (offset) {
    case pcio + crtc_index:
        crtc_index_ = value;
        return;
    case pcio + crtc_data:
        if (!crtc_access_allowed(crtc_index_))
            return;
        // Any value but the key written to the lock register locks the extensions again.
        crtc_[crtc_index_] = value;
        // From the TNT on the CRTC's own lock register guards the extensions.
        if (crtc_index_ == crtc::lock && architecture_ != 0x03)
            unlocked_ = value == unlock_key;
        return;
    case pcio + seq_index:
    case pvio + seq_index:
        sequencer_index_ = value;
        return;
    default:
        sequencer_[sequencer_index_] = value;
        // The RIVA 128 guards them through the sequencer.
        if (sequencer_index_ == seq::lock && architecture_ == 0x03)
            unlocked_ = value == unlock_key;
        return;
    }
}

std::unique_ptr<CardModel> make_nvidia_card(const CardDescription &card)
{
    return std::make_unique<NvidiaCard>(card);
}

}  // namespace sorva::sim
