// Overrides of a preset, as given on a command line:
//   --chip HEX  --vendor HEX  --vram MiB  --mode WxHxBPP
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/description.h"

namespace sorva::sim {

struct Overrides {
    std::optional<uint16_t> chip;
    std::optional<uint16_t> vendor;
    std::optional<uint32_t> vram_mib;
    std::optional<DesktopMode> mode;

    bool empty() const { return !chip && !vendor && !vram_mib && !mode; }
};

// Throws SimError (bad_override) for an unknown option, a missing or
// malformed value, or an option given twice.
Overrides parse_overrides(const std::vector<std::string> &args);

// For presets: puts the overrides into a card (vram_mib into vram_size).
void apply_card_overrides(CardDescription &card, const Overrides &overrides);
// For presets without a display card: throws SimError (bad_override) when
// any override is given.
void refuse_card_overrides(const Overrides &overrides, std::string_view preset);

}  // namespace sorva::sim
