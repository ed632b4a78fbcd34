// SPDX-License-Identifier: LGPL-2.1-or-later
// What a real overlay engine would not accept: checked when the overlay is
// started and reported as trace events.
#include "sim/cards/nvidia/nvidia_card.h"

#include <string>

#include "sim/cards/card_text.h"
#include "sim/cards/nvidia/nvidia_register_map.h"

namespace sorva::sim {

using namespace nvidia;

void NvidiaCard::check_buffer(const char *what, uint32_t first, uint32_t last)
{
    if (first >= card_.vram_size || last >= card_.vram_size || last < first)
        event(std::string("overlay ") + what + " " + hex(first, 8) + "-" + hex(last, 8) +
              " outside video memory of " + hex(card_.vram_size, 8) + " bytes");
}

void NvidiaCard::check_window_size(uint32_t size_register)
{
    const uint32_t width = field_get(low_half, size_register);
    const uint32_t height = field_get(high_half, size_register);
    // A negative size shows as a half with its top bit set.
    if (width == 0 || height == 0 || width >= 0x8000 || height >= 0x8000)
        event("overlay window size " + hex(size_register, 8) + " is empty or negative");
}

void NvidiaCard::check_overlay_start(uint32_t offset, uint32_t value)
{
    const uint32_t pvideo = pvideo_base();
    if (offset - pvideo >= pvideo_span)
        return;
    const uint32_t reg = offset - pvideo;
    if (!nv04_class_overlay() && reg == nv10::buffer && (value & 1)) {
        check_buffer("buffer", register32(pvideo + nv10::base), register32(pvideo + nv10::limit));
        if (architecture_ >= 0x20)
            check_buffer("chroma buffer", register32(pvideo + nv10::uv_base),
                         register32(pvideo + nv10::uv_limit));
        check_window_size(register32(pvideo + nv10::size_out));
    } else if (nv04_class_overlay() && reg == nv04::control && (value & nv04::control_on)) {
        const uint32_t window = register32(pvideo + nv04::window_size);
        check_buffer("buffer 0", register32(pvideo + nv04::buf0_start),
                     nv04_last_byte(register32(pvideo + nv04::buf0_start), register32(pvideo + nv04::buf0_pitch),
                                    window));
        check_buffer("buffer 1", register32(pvideo + nv04::buf1_start),
                     nv04_last_byte(register32(pvideo + nv04::buf1_start), register32(pvideo + nv04::buf1_pitch),
                                    window));
        check_window_size(window);
    }
}

// The NV04 engine holds no buffer limit: the last byte it reads follows from
// the window and the source steps, 2 bytes a source pixel.  An empty window
// reads nothing past the start (it is reported on its own).
uint32_t NvidiaCard::nv04_last_byte(uint32_t start, uint32_t pitch, uint32_t window_size) const
{
    const uint64_t width = field_get(low_half, window_size);
    const uint64_t height = field_get(high_half, window_size);
    if (width == 0 || height == 0 || width >= 0x8000 || height >= 0x8000)
        return start;
    const uint32_t scale = register32(pvideo_base() + nv04::scale);
    const uint64_t last_column = ((width - 1) * field_get(low_half, scale)) >> 11;
    const uint64_t last_line = ((height - 1) * field_get(high_half, scale)) >> 11;
    const uint64_t last = start + last_line * pitch + last_column * 2 + 1;
    return last > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(last);
}

}  // namespace sorva::sim
