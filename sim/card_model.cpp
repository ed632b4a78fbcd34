// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/card_model.h"

#include "hwaccess/pci_config.h"

namespace sorva::sim {

// Builds a card's PCI header through endpoint_config, fixing the class code to display whatever
// the description says.
ConfigSpace display_function_config(const CardDescription &card)
{
    return endpoint_config(card.vendor, card.chip, PCI_CLASS_CODE_DISPLAY, card.command);
}

}  // namespace sorva::sim
