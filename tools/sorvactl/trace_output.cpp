#include "tools/sorvactl/trace_output.h"

#include <cstdio>
#include <utility>

#include "output_files/replacement_file.h"

namespace sorvactl {

bool write_trace(const sorva::sim::Machine &machine, const std::string &path)
{
    try {
        sorva::output_files::ReplacementFile file(path);
        machine.trace().write(file.stream());
        file.commit();
        return true;
    } catch (const sorva::output_files::WriteError &failure) {
        std::fprintf(stderr, "sorvactl: %s\n", failure.what());
        return false;
    }
}

}  // namespace sorvactl
