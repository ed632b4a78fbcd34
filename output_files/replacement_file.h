/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A file written beside its target under a temporary name and renamed over
// the target once it is complete, so that a write that fails (a full disk,
// a device gone) leaves the target as it was and no partial file behind.
#pragma once

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace sorva::output_files {

class SignalCleanup;

// A target that cannot be written or replaced: "cannot write TARGET: why".
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// SIGINT, SIGTERM, SIGHUP and SIGXFSZ remove the temporary file before they
// end the process (output_files/signal_cleanup.h).
class ReplacementFile {
public:
    // Makes the temporary file in the target's directory (for a symbolic
    // link to a file: beside the file it names).  Throws WriteError,
    // "cannot write TARGET: why", for a target that is a
    // directory, a dangling link, not a regular file or not writable, a
    // link of another user in a sticky world-writable directory, or where
    // no file can be made beside it.
    explicit ReplacementFile(const std::string &target);
    // Removes the temporary file unless it was committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // Empty when a replacement for target can be made (one is made and
    // removed again), else why not.
    static std::string refusal(const std::string &target);

    // Buffered output into the temporary file; it goes bad at the first
    // failed write, whose reason error_text gives.
    std::ostream &stream() { return stream_; }
    // The system's text for the first failed write, or empty.
    std::string error_text() const;

    // Writes out the rest, makes it durable and renames it over the target.
    // Throws WriteError naming the target and the system's
    // text when any write failed; the temporary file is gone then.
    void commit();

private:
    class Buffer;

    std::string given_;      // as the caller named it, for messages
    std::string target_;     // the path written, links resolved
    std::string temporary_;  // beside it, until committed
    int fd_ = -1;
    std::unique_ptr<SignalCleanup> cleanup_;
    std::unique_ptr<Buffer> buffer_;
    std::ostream stream_;
};

}  // namespace sorva::output_files
