// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/trace_family.h"

#include <utility>

#include "sim/cards/nvidia/nvidia_presets.h"
#include "sim/cards/radeon/radeon_presets.h"
#include "sim/presets/presets.h"
#include "sim/sim_error.h"
#include "tools/sorvactl/machine_options.h"
#include "tools/sorvactl/suggestion.h"

namespace sorvactl {

namespace {

// A card is known by its model, whatever vendor and chip it is given.
bool has_model_of(const sorva::sim::CardDescription &card, const sorva::sim::CardDescription &family_card)
{
    return card.model == family_card.model;
}

// Builds the preset and compares each card's model with that of a sample NVIDIA and a sample
// Radeon card; the match picks the register table.
TraceFamilyChoice machine_family(const std::string &preset)
{
    if (const std::string mistyped = mistyped_preset(preset); !mistyped.empty())
        return {nullptr, mistyped};
    try {
        const sorva::sim::MachineDescription machine = sorva::sim::build_preset(preset, {});
        // The two sample cards serve only has_model_of, which reads nothing but their model.
        const auto nvidia = sorva::sim::nvidia_card_description(0, 0, 1, {});
        const auto radeon = sorva::sim::radeon_card_description(0, 1, {});
        const char *family = nullptr;
        // The loop runs on after a match because a later NVIDIA card replaces a Radeon one, while
        // a Radeon card never replaces a name already set: both orders of the two give "nvidia".
        for (const sorva::sim::CardDescription &card : machine.cards) {
            if (has_model_of(card, nvidia))
                family = "nvidia";
            else if (has_model_of(card, radeon) && !family)
                family = "radeon";
        }
        if (!family)
            return {nullptr, preset + " has no card whose registers a trace could show"};
        return {sorva::trace_decode::family_table(family), ""};
    } catch (const sorva::sim::SimError &failure) {
        // A machine that cannot be built becomes an error text like the others; exceptions other
        // than SimError pass through to the caller.
        return {nullptr, failure.what()};
    }
}

}  // namespace

TraceFamilyChoice take_trace_family(Arguments &args)
{
    // Holds the option and its value; once set, a second option of either name is refused, even an
    // identical one.
    std::optional<std::pair<std::string, std::string>> chosen;
    Arguments rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--machine" && args[i] != "--family") {
            rest.push_back(args[i]);
            continue;
        }
        if (chosen)
            return {nullptr, "give one of --machine and --family, once"};
        if (i + 1 == args.size())
            return {nullptr, args[i] + " needs a value"};
        chosen.emplace(args[i], args[i + 1]);
        // Steps over the value so that it does not land in rest as an argument of its own.
        ++i;
    }
    // The early returns above leave args untouched; from here on the option is gone from it, even
    // if its value turns out to be wrong.
    args = std::move(rest);
    // Neither option given: a null table with an empty error, which the caller can tell from a
    // failure by the error text.
    if (!chosen)
        return {};
    if (chosen->first == "--machine")
        return machine_family(chosen->second);
    if (const auto *table = sorva::trace_decode::family_table(chosen->second))
        return {table, ""};
    const std::string suggestion = did_you_mean(chosen->second, {"radeon", "nvidia"});
    return {nullptr, "--family is radeon or nvidia, not \"" + chosen->second + "\"" +
                         (suggestion.empty() ? "" : " (" + suggestion + ")")};
}

}  // namespace sorvactl
