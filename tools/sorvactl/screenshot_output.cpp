// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/screenshot_output.h"

#include <cstdio>

#include "sim/screenshot.h"
#include "sim/sim_error.h"

namespace sorvactl {

// Picks the card for frame, writes its screen to path, and turns a SimError into a line on
// standard error and false, so that callers can chain the call with &&.
bool write_screenshot(const sorva::sim::Machine &machine, const std::string &machine_name, const std::string &path,
                      const void *frame)
{
    try {
        sorva::sim::write_screenshot(machine, sorva::sim::card_showing(machine, frame), path, machine_name);
        return true;
    } catch (const sorva::sim::SimError &failure) {
        std::fprintf(stderr, "sorvactl: %s\n", failure.what());
        return false;
    }
}

}  // namespace sorvactl
