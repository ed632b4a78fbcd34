/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The virtual NVIDIA RIVA / GeForce card: its PCI function, a 16 MiB
// register aperture and the frame buffer.
//
// The aperture answers what the overlay driver relies on:
//   PMC     +0x000000  boot word (NV03 sizing reads bits 4-7 and 0-3) and the
//                      unit enable register +0x200
//   PFB     +0x100000  memory size, as each generation encodes it: word 0 on
//                      NV03 and NV04, +0x20C from NV10 on
//   PVIDEO  +0x680000 (NV04 class) or +0x008000 (NV10 class): a register
//                      file; +0x600 bit 12 tells a 5-6-5 desktop from 5-5-5
//   PCIO    +0x601000  CRTC index/data at +0x3D4/+0x3D5, sequencer at
//                      +0x3C4/+0x3C5
//   PVIO    +0x0C0000  the same sequencer at +0x3C4/+0x3C5
// The CRTC describes the desktop of the description.  Its extended
// registers (index 0x19 and up, but the lock register 0x1F) are locked until
// 0x57 goes to sequencer register 0x06 (RIVA 128) or CRTC register 0x1F
// (later chips); locked, they read 0, drop writes and the trace says
// "locked CRTC nn".  Starting the overlay with a buffer outside video memory
// (on the NV04 class, which holds no limit, its end as the window, scale and
// pitch give it) or an empty window is reported too.  Everything else in the aperture is
// kept as a register file (reads of untouched words give 0).
//
// The model's parts: nvidia_pci_function.cpp (the PCI function and its
// regions), nvidia_power_on.cpp (the register blocks as the BIOS leaves
// them), nvidia_card.cpp (register and port accesses), nvidia_overlay_checks.cpp
// (what a real engine would not accept) and nvidia_screen.cpp (what the card
// shows).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/address_space.h"
#include "sim/card_model.h"
#include "sim/description.h"

namespace sorva::sim {

class Trace;

// The fault names the NVIDIA card knows: text-mode, the CRTC in VGA text
// mode 3 (80x25 characters of 8x16, pixel format 0).
const std::vector<FaultKnob> &nvidia_fault_knobs();

class NvidiaCard final : public CardModel {
public:
    // Throws SimError (bad_description) for video memory or a desktop the
    // chip's registers cannot express, or an unknown fault name.
    explicit NvidiaCard(const CardDescription &card);

    void plug_into(Machine &machine) override;
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;
    ScreenState screen() const override;

    // 0x03, 0x04, 0x10, 0x20, 0x30 or 0x40; ids the model does not know get
    // the NV10 layout and report 0x10.
    unsigned architecture() const { return architecture_; }
    bool nv04_class_overlay() const { return architecture_ < 0x10; }
    uint32_t pvideo_base() const;

    // The CRTC as the chip holds it, lock or not.
    uint8_t crtc(uint8_t index) const { return crtc_[index]; }
    void set_crtc(uint8_t index, uint8_t value) { crtc_[index] = value; }
    // Start of the visible screen in video memory (a multiple of 4 bytes).
    void set_start_address(uint32_t bytes);
    bool extended_crtc_unlocked() const { return unlocked_; }

    // A 32-bit register of the aperture as the card holds it.
    uint32_t register32(uint32_t offset) const;
    MemorySpan video_memory() const { return vram_; }

private:
    void set_power_on_registers();
    void describe_desktop();
    void describe_text_mode();
    uint8_t port_read(uint32_t offset);
    void port_write(uint32_t offset, uint8_t value);
    bool crtc_access_allowed(uint8_t index);
    void check_overlay_start(uint32_t offset, uint32_t value);
    void check_buffer(const char *what, uint32_t first, uint32_t last);
    void check_window_size(uint32_t size_register);
    uint32_t nv04_last_byte(uint32_t start, uint32_t pitch, uint32_t window_size) const;
    void event(const std::string &text);
    DesktopView desktop() const;
    OverlayView nv10_overlay() const;
    OverlayView nv04_overlay() const;

    CardDescription card_;
    unsigned architecture_;
    Trace *trace_ = nullptr;
    MemorySpan vram_;
    std::map<uint32_t, uint32_t> words_;
    std::map<uint32_t, uint8_t> bytes_;
    std::array<uint8_t, 256> crtc_{};
    std::array<uint8_t, 256> sequencer_{};
    uint8_t crtc_index_ = 0;
    uint8_t sequencer_index_ = 0;
    bool unlocked_ = false;
};

std::unique_ptr<CardModel> make_nvidia_card(const CardDescription &card);

namespace nvidia {

// How the card names itself in a refused description.
constexpr const char *card_name = "NVIDIA card";

}  // namespace nvidia

}  // namespace sorva::sim
