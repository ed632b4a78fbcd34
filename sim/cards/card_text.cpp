// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/cards/card_text.h"

#include <cstdio>

#include "sim/sim_error.h"

namespace sorva::sim {

// Formats values as zero-padded hexadecimal and turns a refused card description into an
// exception; a value needing more than digits places keeps them all.
std::string hex(uint64_t value, int digits)
{
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

void refuse(const char *card, const std::string &why)
{
    throw SimError(SimErrorCode::bad_description, std::string(card) + ": " + why);
}

}  // namespace sorva::sim
