/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The --memory-map FILE.svg option of the commands that run a client on a
// virtual machine: the picture of the card's video memory, drawn while the
// client's frame is on screen.
#pragma once

#include <optional>
#include <string>

#include <sorva/types.h>

#include "sim/machine.h"
#include "tools/sorvactl/command.h"

namespace sorvactl {

// Takes "--memory-map FILE" out of args, then checks that it has a machine
// and that the file can be written; an error text for a usage error.
std::string take_memory_map_option(Arguments &args, bool on_machine, std::optional<std::string> &path);

// Draws the video memory of the card that holds layout's frames (any card
// when layout is nullptr); prints why and returns false when the file
// cannot be written.
bool write_memory_map(const sorva::sim::Machine &machine, const std::string &machine_name, const std::string &path,
                      const sorva_playback_s *layout);

}  // namespace sorvactl
