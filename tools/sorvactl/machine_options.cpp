#include "tools/sorvactl/machine_options.h"

#include <algorithm>
#include <cstdio>

#include "sim/overrides.h"
#include "sim/presets/presets.h"

namespace sorvactl {

namespace {

bool is_override(const std::string &option)
{
    const auto &names = sorva::sim::override_names();
    return std::find(names.begin(), names.end(), option) != names.end();
}

}  // namespace

std::string take_machine_options(const Arguments &args, MachineOptions &options, Arguments &rest)
{
    bool road_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &option = args[i];
        const bool takes_value = option == "--machine" || option == "--road" || is_override(option);
        if (!takes_value) {
            rest.push_back(option);
            continue;
        }
        if (i + 1 == args.size())
            return option + " needs a value";
        const std::string &value = args[++i];
        if (option == "--machine") {
            if (options.preset)
                return "--machine is given twice";
            options.preset = value;
        } else if (option == "--road") {
            if (road_given)
                return "--road is given twice";
            if (value != "direct" && value != "os2")
                return "--road is direct or os2, not \"" + value + "\"";
            road_given = true;
            options.road = value == "os2" ? sorva::sim::Road::os2 : sorva::sim::Road::direct;
        } else {
            options.overrides.push_back(option);
            options.overrides.push_back(value);
        }
    }
    if (!options.preset && (road_given || !options.overrides.empty()))
        return sorva::sim::override_name_list() + " and --road need --machine";
    return "";
}

std::unique_ptr<sorva::sim::Machine> start_machine(const MachineOptions &options)
{
    if (!options.preset)
        return nullptr;
    const auto description =
        sorva::sim::build_preset(*options.preset, sorva::sim::parse_overrides(options.overrides));
    auto machine = std::make_unique<sorva::sim::Machine>(description);
    machine->attach(options.road);
    return machine;
}

int machine_error(const Command &command, const sorva::sim::SimError &error)
{
    using sorva::sim::SimErrorCode;
    if (error.code() == SimErrorCode::unknown_preset || error.code() == SimErrorCode::bad_override)
        return usage_error(command, error.what());
    std::fprintf(stderr, "sorvactl: %s\n", error.what());
    return exit_failure;
}

}  // namespace sorvactl
