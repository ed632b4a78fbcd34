/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Temporary files removed when a signal ends the process: SIGINT, SIGTERM,
// SIGHUP (an interrupted or closed session) and SIGXFSZ (the file size
// limit) remove every file listed here, then end the process with the
// signal's own status.  A signal the program ignores or handles itself is
// left to it.
#pragma once

#include <signal.h>

#include <string>

namespace sorva::output_files {

class SignalCleanup {
public:
    // Lists path for removal until the object is destroyed; a path that
    // finds no free place (more than 64 at once) or is too long for one is
    // not listed.
    explicit SignalCleanup(const std::string &path);
    ~SignalCleanup();
    SignalCleanup(const SignalCleanup &) = delete;
    SignalCleanup &operator=(const SignalCleanup &) = delete;

private:
    int slot_ = -1;
};

// Holds back the signals above on this thread for its lifetime, so that a
// file is made and listed with no signal between the two.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t saved_;
    bool blocked_ = false;
};

}  // namespace sorva::output_files
