/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Which register table reads a trace: "--family radeon|nvidia", or the
// card of a virtual machine ("--machine sim:radeon") as the drivers would
// take it (the NVIDIA driver probes first).
#pragma once

#include <optional>
#include <string>

#include "tools/trace_decode/register_table.h"
#include "tools/sorvactl/command.h"

namespace sorvactl {

struct TraceFamilyChoice {
    const sorva::trace_decode::FamilyTable *table = nullptr;  // none chosen
    std::string error;                                       // a usage error
};

// Takes --machine M or --family F out of args (at most one of them).
TraceFamilyChoice take_trace_family(Arguments &args);

}  // namespace sorvactl
