/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Overrides of a preset, as given on a command line:
//   --chip HEX  --vendor HEX  --vram MiB  --mode WxHxBPP  --fault NAME[=N]...
// --fault is repeatable: card faults go into the preset's display card (its
// model refuses those it does not know), host faults into the machine.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/description.h"

// Every override once, for the parser, its error texts and the tools' usage
// lines (which need it as one string literal): X(option, value, repeat mark).
#define SORVA_SIM_OVERRIDES(X)                                                            \
    X("--chip", "HEX", "") X("--vendor", "HEX", "") X("--vram", "MiB", "")                \
    X("--mode", "WxHxBPP", "") X("--fault", "NAME[=N]", "...")
#define SORVA_SIM_OVERRIDE_USAGE_ITEM(option, value, repeat) " [" option " " value "]" repeat
// " [--chip HEX] [--vendor HEX] [--vram MiB] [--mode WxHxBPP] [--fault NAME[=N]]..."
#define SORVA_SIM_OVERRIDE_USAGE SORVA_SIM_OVERRIDES(SORVA_SIM_OVERRIDE_USAGE_ITEM)

namespace sorva::sim {

// The option names in usage order: "--chip", ..., "--fault".
const std::vector<std::string> &override_names();
// "--chip, --vendor, --vram, --mode, --fault"
std::string override_name_list();

// The fault names of the host services and of the cards: every Radeon
// fault, and text-mode, the one the NVIDIA card knows too.
const std::vector<FaultKnob> &host_fault_knobs();
const std::vector<FaultKnob> &card_fault_knobs();

struct Overrides {
    std::optional<uint16_t> chip;
    std::optional<uint16_t> vendor;
    std::optional<uint32_t> vram_mib;
    std::optional<DesktopMode> mode;
    std::set<FaultSetting> card_faults;
    std::set<FaultSetting> host_faults;

    bool has_card_overrides() const { return chip || vendor || vram_mib || mode || !card_faults.empty(); }
    bool empty() const { return !has_card_overrides() && host_faults.empty(); }
};

// Throws SimError (bad_override) for an unknown option or fault, a missing
// or malformed value, or an option (or fault) given twice.
Overrides parse_overrides(const std::vector<std::string> &args);

// For presets: puts the card overrides into a card (vram_mib into
// vram_size, the card faults into faults).
void apply_card_overrides(CardDescription &card, const Overrides &overrides);
// For presets without a display card: throws SimError (bad_override) when
// any card override is given.
void refuse_card_overrides(const Overrides &overrides, std::string_view preset);
// Puts the host faults into a machine; every preset gets them.
void apply_host_overrides(MachineDescription &machine, const Overrides &overrides);

}  // namespace sorva::sim
