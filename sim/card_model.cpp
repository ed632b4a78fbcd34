#include "sim/card_model.h"

namespace sorva::sim {

ConfigSpace display_function_config(const CardDescription &card)
{
    return endpoint_config(card.vendor, card.chip, 0x030000, card.command);
}

}  // namespace sorva::sim
