#include "tools/sorvactl/trace_output.h"

#include <cstdio>
#include <utility>

#include "sim/replacement_file.h"
#include "sim/sim_error.h"

namespace sorvactl {

bool write_trace(const sorva::sim::Machine &machine, const std::string &path)
{
    try {
        sorva::sim::ReplacementFile file(path);
        machine.trace().write(file.stream());
        file.commit();
        return true;
    } catch (const sorva::sim::SimError &failure) {
        std::fprintf(stderr, "sorvactl: %s\n", failure.what());
        return false;
    }
}

std::string take_trace_option(std::vector<std::string> &args, std::optional<std::string> &path)
{
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] != "--trace") {
            rest.push_back(args[i]);
            continue;
        }
        if (path)
            return "--trace is given twice";
        if (i + 1 == args.size())
            return "--trace needs a value";
        path = args[++i];
    }
    args = std::move(rest);
    return "";
}

}  // namespace sorvactl
