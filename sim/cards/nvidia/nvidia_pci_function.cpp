// SPDX-License-Identifier: LGPL-2.1-or-later
// The card on the bus: a display function whose BAR 0 is the register
// aperture and BAR 1 the prefetchable frame buffer.
#include "sim/cards/nvidia/nvidia_card.h"

#include "sim/cards/nvidia/nvidia_register_map.h"
#include "sim/machine.h"

namespace sorva::sim {

void NvidiaCard::plug_into(Machine &machine)
{
    ConfigSpace config = display_function_config(card_);
    config.set_bar(0, card_.register_base);
    config.set_bar(1, card_.vram_base | 0x8);  // prefetchable memory
    machine.bus().add_function(card_.position, config);
    machine.address_space().add_register_window(card_.register_base, nvidia::aperture_size, *this);
    vram_ = machine.address_space().add_video_memory(card_.vram_base, card_.vram_size);
    trace_ = &machine.trace();
}

}  // namespace sorva::sim
