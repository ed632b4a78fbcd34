// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/screenshot.h"

#include "sim/card_model.h"

namespace sorva::sim {

// Picks a card and turns its screen into an image with text entries, which write_screenshot saves
// as a PNG; the pick prefers the card whose video memory holds the address, then the first with
// its overlay on, and falls back to 0 whether or not any card matched.
size_t card_showing(const Machine &machine, const void *address)
{
    const auto *byte = static_cast<const uint8_t *>(address);
    for (size_t i = 0; i < machine.card_count(); ++i) {
        const MemorySpan vram = machine.video_memory(i);
        if (byte && vram.data && byte >= vram.data && byte < vram.data + vram.size)
            return i;
    }
    for (size_t i = 0; i < machine.card_count(); ++i)
        if (machine.screen(i).overlay.on)
            return i;
    return 0;
}

Screenshot take_screenshot(const Machine &machine, size_t card, const std::string &machine_name)
{
    const DesktopView desktop = machine.screen(card).desktop;
    // A 1024 by 768 desktop at 16 bits gives "1024x768x16".
    const std::string mode = std::to_string(desktop.width) + "x" + std::to_string(desktop.height) + "x" +
                             std::to_string(desktop.bits_per_pixel);
    return {machine.screenshot(card), {{"Machine", machine_name}, {"Mode", mode}}};
}

void write_screenshot(const Machine &machine, size_t card, const std::string &path, const std::string &machine_name)
{
    const Screenshot shot = take_screenshot(machine, card, machine_name);
    write_png(path, shot.image, shot.text);
}

}  // namespace sorva::sim
