/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The access trace that the commands running a client on a machine write
// for --trace.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sim/machine.h"
#include "output_files/replacement_file.h"

namespace sorvactl {

// The machine's access trace, streamed into a file beside path while the
// session runs and put in path's place whole at the end.  Without a path
// the machine keeps no trace.
class TraceOutput {
public:
    TraceOutput(sorva::sim::Machine &machine, const std::optional<std::string> &path);
    // Stops the stream; an uncommitted file goes.
    ~TraceOutput();
    TraceOutput(const TraceOutput &) = delete;
    TraceOutput &operator=(const TraceOutput &) = delete;

    // Replaces path with the trace; prints why and returns false (leaving
    // path as it was) when it cannot.  True at once without a path.
    bool commit();

private:
    sorva::sim::Machine &machine_;
    std::unique_ptr<sorva::output_files::ReplacementFile> file_;
    std::string failure_;  // why the file could not be made
};

}  // namespace sorvactl
