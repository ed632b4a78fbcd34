/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The PC every preset starts from: a host bridge, PCI-to-PCI bridges, a
// network card, USB, storage and sound, and no display card.  Its display
// slot is bus 1 behind the bridge at 00:01.0, where card presets put their
// card (CardDescription's default position, 01:00.0).
#pragma once

#include "sim/description.h"

namespace sorva::sim {

MachineDescription standard_pc();

}  // namespace sorva::sim
