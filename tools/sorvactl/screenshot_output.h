/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Screenshots that run and play write: the screen of the card the session
// uses, as a PNG file.
#pragma once

#include <string>

#include "sim/machine.h"

namespace sorvactl {

// Writes the screen of the card that holds frame (or shows an overlay) to
// path; false, after saying why on standard error, when it cannot.
bool write_screenshot(const sorva::sim::Machine &machine, const std::string &machine_name,
                      const std::string &path, const void *frame = nullptr);

}  // namespace sorvactl
