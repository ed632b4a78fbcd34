// SPDX-License-Identifier: LGPL-2.1-or-later
// sim:none: the standard PC with no display card.
#include "sim/presets/presets.h"
#include "sim/presets/standard_pc.h"

namespace sorva::sim {

std::vector<Preset> none_presets()
{
    return {{"sim:none", "a PC with bridges, network, USB, storage and sound, no display card",
             [](const Overrides &overrides) {
                 refuse_card_overrides(overrides, "sim:none");
                 return standard_pc();
             }}};
}

}  // namespace sorva::sim
