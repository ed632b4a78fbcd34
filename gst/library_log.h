/* SPDX-License-Identifier: LGPL-2.1-or-later */
// What the library prints, kept off standard output: every line goes to
// the "sorva" debug category, and the error and warning lines that a call
// made under a LogCapture prints (on the capturing thread: the library
// calls its handler from the calling thread) are kept for the message that
// reports the call's failure.
#pragma once

#include <string>

namespace sorva_gst {

// Routes the library's lines here while the element drives it; release
// puts back the handler the application had installed.
void route_library_log();
void release_library_log();

// The verbose argument for svlOpen: the driver's verbose lines are only
// worth printing when the "sorva" category logs them.
int library_verbose();

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The kept lines, joined by "; ", without line ends.
    const std::string &text() const { return text_; }
    void keep(const std::string &line);

private:
    LogCapture *outer_;
    std::string text_;
};

}  // namespace sorva_gst
