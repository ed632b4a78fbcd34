// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/machine_options.h"

#include <algorithm>
#include <cstdio>

#include "sim/machine_line.h"
#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "tools/sorvactl/option_values.h"
#include "tools/sorvactl/suggestion.h"

namespace sorvactl {

namespace {

// A fault name that is not known but near one that is: the refusal with the
// one meant; empty otherwise (the virtual machine refuses a name near none,
// with every name it knows).
std::string mistyped_fault(const std::string &value)
{
    // Compares only the part before '=': "NAME=3" is looked up as "NAME". Without an '=', find
    // returns npos and substr keeps the whole value.
    const std::string name = value.substr(0, value.find('='));
    std::vector<std::string> names;
    for (const auto *knobs : {&sorva::sim::card_fault_knobs(), &sorva::sim::host_fault_knobs()})
        for (const sorva::sim::FaultKnob &knob : *knobs)
            names.push_back(knob.name);
    // An exact match ends the check before any suggestion is sought, so a known name is never
    // reported as a mistake.
    if (std::find(names.begin(), names.end(), name) != names.end())
        return "";
    const std::string suggestion = did_you_mean(name, names);
    return suggestion.empty() ? "" : "--fault: unknown fault \"" + name + "\" (" + suggestion + ")";
}

}  // namespace

// Returns text only when the name is unknown and a known one is near. Empty therefore does not
// prove that the preset exists; a name near none is left for start_machine to deal with.
std::string mistyped_preset(const std::string &name)
{
    std::vector<std::string> names;
    for (const sorva::sim::Preset &preset : sorva::sim::presets())
        names.push_back(preset.name);
    if (std::find(names.begin(), names.end(), name) != names.end())
        return "";
    const std::string suggestion = did_you_mean(name, names);
    return suggestion.empty() ? "" : "unknown machine \"" + name + "\" (" + suggestion + ")";
}

const OptionRows &machine_option_rows()
{
    static const OptionRows rows = {
        {"--machine", "PRESET",
         "run on a virtual machine (sorvactl machines lists the presets); without it, on this machine"},
        {"--chip", "HEX", "PCI device ID of the virtual card, 4 hex digits (5144 a Radeon 7200, 0110 a GeForce2 MX)"},
        {"--vendor", "HEX", "PCI vendor ID of the virtual card, 4 hex digits (1002 ATI, 10de NVIDIA)"},
        {"--vram", "MiB", "video memory of the virtual card in MiB, 1 to 1024"},
        {"--mode", "WxHxBPP", "desktop mode of the virtual card: width, height, bits per pixel (1024x768x32)"},
        {"--fault", "NAME[=N]", "a fault of the virtual card or its host, repeatable (sorvactl machines lists them)",
         true},
        {"--road", "direct|os2",
         "how the library reaches the virtual machine: its host services (direct, the default) or the OS/2 "
         "request packets"},
    };
    return rows;
}

bool is_machine_option(const std::string &option)
{
    const OptionRows &rows = machine_option_rows();
    return std::any_of(rows.begin(), rows.end(), [&](const Option &row) { return option == row.name; });
}

// Sorts the arguments in one pass: machine options with their values go into options, everything
// else into rest in its original order. It returns at the first error, when options and rest may
// already be partly filled, so they are of use only if the result is empty.
std::string take_machine_options(const Arguments &args, MachineOptions &options, Arguments &rest)
{
    bool road_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &option = args[i];
        if (!is_machine_option(option)) {
            rest.push_back(option);
            continue;
        }
        if (i + 1 == args.size())
            return option + " needs a value";
        // The next argument is taken as the value whatever it looks like.
        // take_only_machine_options runs first_missing_value beforehand to find missing values.
        const std::string &value = args[++i];
        if (option == "--machine") {
            if (options.preset)
                return "--machine is given twice";
            if (const std::string mistyped = mistyped_preset(value); !mistyped.empty())
                return mistyped;
            options.preset = value;
        } else if (option == "--road") {
            if (road_given)
                return "--road is given twice";
            if (value != "direct" && value != "os2")
                return "--road is direct or os2, not \"" + value + "\"";
            // Remembered separately because options.road holds a road even when none was given,
            // and "--road direct" without a machine must be refused too.
            road_given = true;
            options.road = value == "os2" ? sorva::sim::Road::os2 : sorva::sim::Road::direct;
        } else {
            if (const std::string mistyped = option == "--fault" ? mistyped_fault(value) : ""; !mistyped.empty())
                return mistyped;
            // Name and value are stored as neighbours in one flat list: "--vram 64" adds two
            // entries. Their order on the command line is kept, and the values are not interpreted
            // here.
            options.overrides.push_back(option);
            options.overrides.push_back(value);
        }
    }
    // Checked only after the loop so that the order does not matter: "--vram 64" may come before
    // "--machine".
    if (!options.preset && (road_given || !options.overrides.empty()))
        return sorva::sim::override_name_list() + " and --road need --machine";
    return "";
}

std::string take_only_machine_options(const Arguments &args, MachineOptions &options)
{
    Arguments rest;
    // The checks run in a fixed order, each only if the one before found nothing: missing values,
    // then bad machine options, then leftover arguments. Of several leftovers only the first is
    // named.
    std::string error = first_missing_value(args, is_machine_option);
    if (error.empty())
        error = take_machine_options(args, options, rest);
    if (error.empty() && !rest.empty())
        error = "unexpected argument \"" + rest.front() + "\"";
    return error;
}

// Null means that no virtual machine was asked for and the command runs on this one. Otherwise the
// machine is returned already attached, and the caller must hold it for as long as the library is
// in use.
std::unique_ptr<sorva::sim::Machine> start_machine(const MachineOptions &options)
{
    if (!options.preset)
        return nullptr;
    auto machine =
        std::make_unique<sorva::sim::Machine>(sorva::sim::describe_machine({*options.preset, options.overrides}));
    machine->attach(options.road);
    return machine;
}

int machine_error(const Command &command, const sorva::sim::SimError &error)
{
    using sorva::sim::SimErrorCode;
    // These three codes come from what the user typed, so they get the usage message and its exit
    // status. Any other error is a failure of the run itself.
    if (error.code() == SimErrorCode::unknown_preset || error.code() == SimErrorCode::bad_override ||
        error.code() == SimErrorCode::bad_description)
        return usage_error(command, error.what());
    std::fprintf(stderr, "sorvactl: %s\n", error.what());
    return exit_failure;
}

int run_on_machine(const Command &command, const Arguments &args, const std::function<int()> &body)
{
    MachineOptions options;
    const std::string error = take_only_machine_options(args, options);
    if (!error.empty())
        return usage_error(command, error);
    try {
        // Not used by name, but it must stay in scope: it keeps the machine alive until body
        // returns. If body throws, the machine is destroyed before the handler below reports the
        // error.
        const auto machine = start_machine(options);
        return body();
    } catch (const sorva::sim::SimError &failure) {
        return machine_error(command, failure);
    }
}

}  // namespace sorvactl
