// SPDX-License-Identifier: LGPL-2.1-or-later
#include "fake_drivers.h"

namespace fake {

std::vector<std::string> &calls()
{
    static std::vector<std::string> log;
    return log;
}

} // namespace fake
