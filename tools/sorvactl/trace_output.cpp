#include "tools/sorvactl/trace_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

namespace sorvactl {

bool write_trace(const sorva::sim::Machine &machine, const std::string &path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    machine.trace().write(file);
    file.close();
    if (!file) {
        std::fprintf(stderr, "sorvactl: cannot write the trace to %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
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
