/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The interface a card model implements.
//
// How a card model plugs in:
//   1. A description names the model by its factory
//      (CardDescription::model); Machine calls the factory once per card and
//      then plug_into() on the new model.
//   2. In plug_into() the model adds its PCI function to machine.bus()
//      (display_function_config() below builds the usual header), its
//      register aperture with machine.address_space().add_register_window(
//      phys, size, *this), and its video memory with add_video_memory(),
//      whose MemorySpan it keeps: that is the memory clients write pixels
//      into.  It keeps machine.trace() to report events.
//   3. Every register access the library makes inside the aperture comes to
//      read() or write() with its offset in the aperture and its width (8,
//      16 or 32).  The machine writes the access's trace line itself; events
//      the model reports meanwhile (Trace::event) land right after it.
//   4. The model answers what the drivers poll (status bits, locks, index and
//      data pairs), keeps the rest as a register file seeded from
//      CardDescription::registers, and reports what a real card would not
//      accept, e.g. trace.event("locked W8 6013D5 57").
//   5. A family's presets (presets.h) set CardDescription::model to its
//      factory.
#pragma once

#include <cstdint>

#include "sim/config_space.h"
#include "sim/description.h"
#include "sim/screen_state.h"

namespace sorva::sim {

class Machine;

struct RepeatableRead {
    bool valid = false;
    uint32_t offset = 0;
    unsigned width = 0;
    uint32_t value = 0;
};

class CardModel {
public:
    virtual ~CardModel() = default;

    // Adds the card's PCI function and regions to the machine; may throw
    // SimError (bad_description) for a description the model cannot be.
    virtual void plug_into(Machine &machine) = 0;

    // Called from library code through the trap: they must not throw.
    virtual uint32_t read(uint32_t offset, unsigned width) = 0;
    virtual void write(uint32_t offset, unsigned width, uint32_t value) = 0;

    // What the card shows, read from the registers it holds.
    virtual ScreenState screen() const = 0;

    // A driver polling a status bit reads one register millions of times:
    // while the model's last access is a read that a repeat answers the
    // same with nothing changing (no event, no count moving), this says so
    // and the machine answers the repeat without the model's work.
    const RepeatableRead &last_read() const { return last_read_; }

protected:
    // Each access a model answers ends with one of these.
    void set_repeatable_read(uint32_t offset, unsigned width, uint32_t value)
    {
        last_read_ = {true, offset, width, value};
    }
    void clear_repeatable_read() { last_read_.valid = false; }

private:
    RepeatableRead last_read_;
};

// Display controller header (class 0x030000) with the description's vendor,
// chip and command word; the model sets its base address registers.
ConfigSpace display_function_config(const CardDescription &card);

}  // namespace sorva::sim
