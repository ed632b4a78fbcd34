// SPDX-License-Identifier: LGPL-2.1-or-later
// The register blocks as the BIOS leaves them: the boot and memory straps of
// each generation, the enabled units and the CRTC programmed for the
// description's desktop.
#include "sim/cards/nvidia/nvidia_card.h"

#include <string>

#include "sim/cards/card_text.h"
#include "sim/cards/nvidia/nvidia_register_map.h"

namespace sorva::sim {

using namespace nvidia;

namespace {

// The chip's power-on words outside the size and mode registers.
constexpr uint32_t nv03_boot = 0x00030122;  // stepping with its SDRAM size strap
constexpr uint32_t units_enabled = 0x11111111;  // as a BIOS leaves the card
// Memory-type bits beside the size in NV10 and later.
constexpr uint32_t nv10_memory_type = 0x3;

unsigned log2_mib(uint32_t bytes)
{
    unsigned shift = 0;
    while ((mib << shift) < bytes)
        ++shift;
    return shift;
}

// PFB word 0 of a RIVA 128: the SDRAM strap with the size as 1 MiB shifted
// left by the amount field.
uint32_t nv03_pfb_boot(uint32_t vram)
{
    if (vram != mib && vram != 2 * mib && vram != 4 * mib && vram != 8 * mib)
        refuse(card_name, "a RIVA 128 has 1, 2, 4 or 8 MiB, not " + std::to_string(vram) + " bytes");
    return nv03_sdram_strap | field_put(nv03_ram_amount, log2_mib(vram));
}

// PFB word 0 of the TNT generation: the size code for 4 to 32 MiB, else the
// extended amount in 2 MiB steps.
uint32_t nv04_pfb_boot(uint32_t vram)
{
    switch (vram) {
    case 32 * mib:
        return field_put(nv04_ram_amount, 0);
    case 4 * mib:
        return field_put(nv04_ram_amount, 1);
    case 8 * mib:
        return field_put(nv04_ram_amount, 2);
    case 16 * mib:
        return field_put(nv04_ram_amount, 3);
    default:
        break;
    }
    if (vram == 0 || vram % (2 * mib) != 0 || vram > 32 * mib)
        refuse(card_name, "a TNT-class chip has 2 to 32 MiB in steps of 2 MiB, not " + std::to_string(vram) +
               " bytes");
    return nv04_ext_amount | field_put(nv04_ext_ram_steps, vram / (2 * mib) - 1);
}

}  // namespace

void NvidiaCard::set_power_on_registers()
{
    const uint32_t vram = card_.vram_size;
    words_[pmc_enable] = units_enabled;
    if (architecture_ == 0x03) {
        words_[pmc_boot] = nv03_boot;
        words_[pfb_boot] = nv03_pfb_boot(vram);
    } else if (architecture_ == 0x04) {
        words_[pmc_boot] = field_put(pmc_boot_architecture, architecture_);
        words_[pfb_boot] = nv04_pfb_boot(vram);
    } else {
        words_[pmc_boot] = field_put(pmc_boot_architecture, architecture_);
        words_[pfb_memory_size] = vram | nv10_memory_type;
    }
    const bool rgb565 = card_.mode.bits_per_pixel == 16;
    words_[pvideo_base() + pvideo_screen_depth] = rgb565 ? screen_depth_565 : 0;
}

void NvidiaCard::describe_desktop()
{
    const DesktopMode &mode = card_.mode;
    unsigned format = 0;
    switch (mode.bits_per_pixel) {
    case 8:
        format = 1;
        break;
    case 15:
    case 16:
        format = 2;
        break;
    case 32:
        format = 3;
        break;
    default:
        refuse(card_name, "no " + std::to_string(mode.bits_per_pixel) + " bpp desktops on this chip");
    }
    const uint32_t pitch = mode.width * ((mode.bits_per_pixel + 7) / 8);
    const uint32_t line_offset = pitch / 8;  // in 8-byte units
    if (mode.width % 8 != 0 || mode.width > 2048 || mode.height > 1024 || line_offset > 0xFFF)
        refuse(card_name, "the CRTC cannot describe a " + std::to_string(mode.width) + "x" +
               std::to_string(mode.height) + "x" + std::to_string(mode.bits_per_pixel) + " desktop");

    const uint32_t last_line = mode.height - 1;
    crtc_[crtc::h_display_end] = static_cast<uint8_t>(mode.width / 8 - 1);
    crtc_[crtc::v_display_end] = static_cast<uint8_t>(last_line);
    crtc_[crtc::overflow] = static_cast<uint8_t>(field_put(crtc::overflow_v_display_end_8, last_line >> 8) |
                                                 field_put(crtc::overflow_v_display_end_9, last_line >> 9));
    crtc_[crtc::offset] = static_cast<uint8_t>(line_offset);
    crtc_[crtc::ext_start_offset] = static_cast<uint8_t>(field_put(crtc::ext_offset_8, line_offset >> 8));
    crtc_[crtc::ext_offset_hi] = static_cast<uint8_t>(field_put(crtc::ext_offset_11, line_offset >> 11));
    crtc_[crtc::ext_pixel_format] = static_cast<uint8_t>(format);
}

// VGA mode 3 as a BIOS leaves it: 80 columns of 8 pixels, 400 lines, the
// line offset 40 that mode sets, pixel format 0.
void NvidiaCard::describe_text_mode()
{
    constexpr uint32_t columns = 80, lines = 400, cells_per_offset_unit = 2;
    const uint32_t last_line = lines - 1;
    crtc_[crtc::h_display_end] = static_cast<uint8_t>(columns - 1);
    crtc_[crtc::v_display_end] = static_cast<uint8_t>(last_line);
    crtc_[crtc::overflow] = static_cast<uint8_t>(field_put(crtc::overflow_v_display_end_8, last_line >> 8) |
                                                 field_put(crtc::overflow_v_display_end_9, last_line >> 9));
    crtc_[crtc::offset] = static_cast<uint8_t>(columns / cells_per_offset_unit);
    crtc_[crtc::ext_start_offset] = 0;
    crtc_[crtc::ext_offset_hi] = 0;
    crtc_[crtc::ext_pixel_format] = 0;
}

}  // namespace sorva::sim
