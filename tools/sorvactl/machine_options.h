/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The options that choose where a command runs: the host (the default) or a
// virtual machine,
//   --machine PRESET [--chip HEX] [--vendor HEX] [--vram MiB] [--mode WxHxBPP]
//   [--fault NAME[=N]]... [--road direct|os2]
// shared by every command that touches hardware.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sim/machine.h"
#include "sim/overrides.h"
#include "sim/sim_error.h"
#include "tools/sorvactl/command.h"

namespace sorvactl {

#define SORVACTL_MACHINE_SYNOPSIS "[--machine PRESET [MACHINE-OPTION...]]"

// A preset name that is not known but near one that is: the refusal with
// the one meant ("unknown machine \"sim:radon\" (did you mean ...)"); empty
// for a known name and for one near none (the virtual machine refuses that
// with every name it knows).
std::string mistyped_preset(const std::string &name);

// --machine, the overrides of a preset and --road, for the help texts.
const OptionRows &machine_option_rows();

struct MachineOptions {
    std::optional<std::string> preset;  // none: the host
    Arguments overrides;                // as given, checked by the preset
    sorva::sim::Road road = sorva::sim::Road::direct;
};

// Whether option is a machine option (all of them take a value).
bool is_machine_option(const std::string &option);

// Moves the machine options of args into options and the other arguments,
// in order, into rest.  An error text for a malformed option, else empty.
std::string take_machine_options(const Arguments &args, MachineOptions &options, Arguments &rest);

// For commands that take the machine options and nothing else: the error
// text of a missing value, a malformed option or any other argument.
std::string take_only_machine_options(const Arguments &args, MachineOptions &options);

// The chosen virtual machine, built and attached (detached again when it is
// destroyed); nullptr for the host.  Throws SimError.
std::unique_ptr<sorva::sim::Machine> start_machine(const MachineOptions &options);

// Reports a failed start: a machine that cannot be built as asked (an
// unknown preset, a bad override, a description no card can have) is
// refused as a usage error (exit_usage); otherwise "sorvactl: <text>" and
// exit_failure.
int machine_error(const Command &command, const sorva::sim::SimError &error);

// The body of a command that takes the machine options and nothing else:
// parses args, starts the machine, runs body (its result is the exit
// status) and reports what stops it.
int run_on_machine(const Command &command, const Arguments &args, const std::function<int()> &body);

}  // namespace sorvactl
