// The options that choose where a command runs: the host (the default) or a
// virtual machine,
//   --machine PRESET [--chip HEX] [--vendor HEX] [--vram MiB] [--mode WxHxBPP]
//   [--fault NAME[=N]]... [--road direct|os2]
// shared by every command that touches hardware.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sim/machine.h"
#include "sim/overrides.h"
#include "sim/sim_error.h"
#include "tools/sorvactl/command.h"

namespace sorvactl {

#define SORVACTL_MACHINE_USAGE "[--machine M" SORVA_SIM_OVERRIDE_USAGE " [--road direct|os2]]"

struct MachineOptions {
    std::optional<std::string> preset;  // none: the host
    Arguments overrides;                // as given, checked by the preset
    sorva::sim::Road road = sorva::sim::Road::direct;
};

// Moves the machine options of args into options and the other arguments,
// in order, into rest.  An error text for a malformed option, else empty.
std::string take_machine_options(const Arguments &args, MachineOptions &options, Arguments &rest);

// The chosen virtual machine, built and attached (detached again when it is
// destroyed); nullptr for the host.  Throws SimError.
std::unique_ptr<sorva::sim::Machine> start_machine(const MachineOptions &options);

// Reports a failed start: a usage error (exit_usage) for an unknown preset
// or a bad override, otherwise "sorvactl: <text>" and exit_failure.
int machine_error(const Command &command, const sorva::sim::SimError &error);

}  // namespace sorvactl
