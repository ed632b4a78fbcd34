// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/trace_output.h"

#include <cstdio>
#include <utility>

#include "output_files/replacement_file.h"

namespace sorvactl {

TraceOutput::TraceOutput(sorva::sim::Machine &machine, const std::optional<std::string> &path) : machine_(machine)
{
    machine_.keep_no_trace();
    if (!path)
        return;
    try {
        // If opening the file throws, file_ stays null and the reason is kept in failure_, so that
        // the session can run and commit() reports it.
        file_ = std::make_unique<sorva::output_files::ReplacementFile>(*path);
        machine_.stream_trace_to(file_->stream());
    } catch (const sorva::output_files::WriteError &failure) {
        failure_ = failure.what();
    }
}

TraceOutput::~TraceOutput()
{
    // Members are destroyed after this body, so the machine lets go of the stream before file_ and
    // its stream disappear.
    machine_.keep_no_trace();
}

bool TraceOutput::commit()
{
    if (!failure_.empty()) {
        std::fprintf(stderr, "sorvactl: %s\n", failure_.c_str());
        return false;
    }
    if (!file_)
        return true;
    // Ends the streaming first, so that the trace no longer goes to the file while it is put in
    // place.
    machine_.keep_no_trace();
    try {
        file_->commit();
        return true;
    } catch (const sorva::output_files::WriteError &failure) {
        std::fprintf(stderr, "sorvactl: %s\n", failure.what());
        return false;
    }
}

}  // namespace sorvactl
