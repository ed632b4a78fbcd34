/*
 * Streams the machine's trace into a ReplacementFile and commits it last, so a SimError on the way
 * skips the commit and becomes a printed message and false.
 */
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

}  // namespace sorvactl
