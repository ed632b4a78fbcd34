/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A small card model for the machine's own tests: a 16 MiB register
// aperture kept as a register file, video memory, and a lock: while the
// byte at kLockOffset does not hold kUnlockValue, every access at
// kLockedFrom or above is reported as "locked <access>".
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "sim/card_model.h"
#include "sim/machine.h"

namespace sorva::sim::fixtures {

constexpr uint32_t kLockOffset = 0x000100;
constexpr uint32_t kUnlockValue = 0x57;
constexpr uint32_t kLockedFrom = 0x600000;
constexpr uint32_t kApertureSize = 0x1000000;

struct SeenAccess {
    uint32_t offset;
    unsigned width;
    bool is_write;
    uint32_t value;
};

class TestCard : public CardModel {
public:
    explicit TestCard(const CardDescription &card) : card_(card) {}

    void plug_into(Machine &machine) override;
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;
    // Shows nothing: no CRTC, no overlay.
    ScreenState screen() const override { return {}; }

    const std::vector<SeenAccess> &seen() const { return seen_; }
    MemorySpan video_memory() const { return vram_; }

private:
    void check_lock(AccessKind kind, uint32_t offset, unsigned width, uint32_t value);

    CardDescription card_;
    Trace *trace_ = nullptr;
    MemorySpan vram_;
    std::map<uint32_t, uint32_t> registers_;
    std::vector<SeenAccess> seen_;
};

std::unique_ptr<CardModel> make_test_card(const CardDescription &card);

// A test card of 8 MiB at 01:00.0: registers at 0xFD000000, video memory
// at 0xE0000000.
CardDescription test_card_description();

// A host bridge, a bridge to bus 1 and the test card there.
MachineDescription machine_with_test_card();

}  // namespace sorva::sim::fixtures
