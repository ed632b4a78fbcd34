// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/machine.h"

#include <cstdio>
#include <string>

#include "sim/scanout/compositor.h"
#include "sim/scanout/desktop_painter.h"
#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

// Builds a simulated machine from its description and then answers for it: register accesses from
// the trap, screenshots and trace requests. The constructor checks, makes and plugs in one card
// after another, paints the desktops that ask for it and prepares the host services, but installs
// nothing; attach does that later. From then on trapped_access turns a host address into a
// register window and an offset, gets the value and records it in the trace. Both the accesses and
// the screenshots hold lock_.
[[noreturn]] void refuse_card(const CardDescription &card, const std::string &why)
{
    char position[16];
    std::snprintf(position, sizeof position, "%02x:%02x.%x", card.position.bus,
                  card.position.device, card.position.function);
    throw SimError(SimErrorCode::bad_description, std::string("card at ") + position + ": " + why);
}

// Runs before the card's model is made, so a bad description ends the constructor before this card
// is plugged in.
void check_card(const CardDescription &card)
{
    if (!card.model)
        refuse_card(card, "no card model");
    const DesktopMode &mode = card.mode;
    const unsigned bpp = mode.bits_per_pixel;
    if (bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)
        refuse_card(card, "no desktop depth of " + std::to_string(bpp) + " bits per pixel");
    // Multiplied in 64 bits, because the product of two large sides could wrap in 32 and pass for
    // a small desktop. Depths round up to whole bytes: 1024x768x15 takes 1024 * 768 * 2 = 1572864
    // bytes.
    const uint64_t desktop_bytes = uint64_t{mode.width} * mode.height * ((bpp + 7) / 8);
    if (mode.width == 0 || mode.height == 0 || desktop_bytes > card.vram_size)
        refuse_card(card, "a " + std::to_string(mode.width) + "x" + std::to_string(mode.height) +
                              "x" + std::to_string(bpp) + " desktop does not fit in " +
                              std::to_string(card.vram_size) + " bytes of video memory");
}

// Shifting a 32-bit value by 32 is undefined, so full width is answered apart. A width of 8 gives
// (1 << 8) - 1 = 0xFF.
uint32_t width_mask(unsigned width)
{
    return width >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << width) - 1;
}

}  // namespace

Machine::Machine(const MachineDescription &description) : faults_(description.faults)
{
    for (const FunctionDescription &function : description.functions)
        bus_.add_function(function.at, function.config);
    for (const CardDescription &card : description.cards) {
        check_card(card);
        std::unique_ptr<CardModel> model = card.model(card);
        if (!model)
            refuse_card(card, "the card model cannot be made");
        model->plug_into(*this);
        cards_.push_back(std::move(model));
        // Has to grow in step with cards_, and before the painting below: video_memory looks up
        // the base by the card's index.
        vram_bases_.push_back(card.vram_base);
        if (card.desktop_painted)
            paint_desktop(cards_.back()->screen().desktop, video_memory(cards_.size() - 1));
    }
    host_ = std::make_unique<sorva_host_services_s>(make_host_services());
}

Machine::~Machine()
{
    release_library_services();
    disown_shared_blocks();
}

// Matches the region by its exact physical start. An index beyond the last card throws; a card
// without such a region gives an empty span.
MemorySpan Machine::video_memory(size_t index) const
{
    const uint32_t base = vram_bases_.at(index);
    for (const Region &region : address_space_->regions())
        if (region.kind == RegionKind::video_memory && region.phys == base)
            return {reinterpret_cast<uint8_t *>(region.linear), region.size};
    return {};
}

RgbImage Machine::screenshot(size_t index) const
{
    const CardModel &card = *cards_.at(index);
    const std::lock_guard<AccessLock> hold(lock_);
    return compose(card.screen(), video_memory(index));
}

ScreenState Machine::screen(size_t index) const
{
    const CardModel &card = *cards_.at(index);
    const std::lock_guard<AccessLock> hold(lock_);
    return card.screen();
}

std::string Machine::trace_text() const
{
    const std::lock_guard<AccessLock> hold(lock_);
    return trace_.text();
}

void Machine::clear_trace()
{
    const std::lock_guard<AccessLock> hold(lock_);
    trace_.clear();
}

void Machine::keep_trace_in_memory(size_t max_records)
{
    const std::lock_guard<AccessLock> hold(lock_);
    trace_.keep_in_memory(max_records);
}

void Machine::keep_no_trace()
{
    const std::lock_guard<AccessLock> hold(lock_);
    trace_.keep_nothing();
}

void Machine::stream_trace_to(std::ostream &out)
{
    const std::lock_guard<AccessLock> hold(lock_);
    trace_.stream_to(out);
}

uint32_t Machine::trapped_access(uintptr_t address, unsigned width, bool is_write, uint32_t value)
{
    const AccessKind kind = is_write ? AccessKind::write : AccessKind::read;
    const std::lock_guard<AccessLock> hold(lock_);
    // A driver polls one window: the last one found is tried first.
    const Region *window = last_window_;
    // The subtraction is unsigned, so an address below the window wraps to a huge number and one
    // comparison covers both ends.
    if (!window || address - window->linear >= window->size) {
        window = address_space_->register_window_at(address);
        last_window_ = window;
    }
    const uintptr_t offset = window ? address - window->linear : 0;
    // The whole access must fit: at offset 0xFFE of a 0x1000-byte window 2 bytes are left, too few
    // for 32 bits.
    if (!window || window->size - offset < width / 8) {
        char text[64];
        std::snprintf(text, sizeof text, "outside register windows %c%u %llX",
                      is_write ? 'W' : 'R', width, static_cast<unsigned long long>(address));
        trace_.event(text);
        // A stray read gets all ones; a stray write reaches no card and leaves only the event in
        // the trace.
        return width_mask(width);
    }
    trace_.begin_access();
    if (is_write) {
        value &= width_mask(width);
        window->owner->write(static_cast<uint32_t>(offset), width, value);
    } else if (const RepeatableRead &last = *window->last_read;
               last.valid && last.offset == offset && last.width == width) {
        // A valid answer for the same offset and width is reused without asking the owner, yet the
        // access is still recorded below.
        value = last.value & width_mask(width);
    } else {
        value = window->owner->read(static_cast<uint32_t>(offset), width) & width_mask(width);
    }
    trace_.end_access(kind, width, static_cast<uint32_t>(offset), value);
    return value;
}

}  // namespace sorva::sim
