/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The fault matrix: every fault knob on every virtual machine, on both
// roads, with the test program's road (what `sorvactl run` runs) and a
// client session of every playback call (what `sorvactl play --fourcc YUY2
// --src 720x576 --dest 640x480+10+10 --frames 2 --select 1 --select 0
// --colorkey 102030` runs).  Each session runs in a child process of its
// own, as each sorvactl command does: a crash is seen as one, and a failed
// test program run, which leaves its handle open, leaves nothing behind.
// Two more clients: that session with a second svlOpen while its handle
// is open (refused with EBUSY, and the session plays on as without it),
// and a session whose second configuration holds fewer frames than the
// first while the first showed its last frame (the frame shown after it is
// one of the new ones: the card sees no overlay outside video memory).
#pragma once

#include <string>
#include <vector>

#include "sim/machine.h"

namespace faultmatrix {

enum class Client { run, play, second_open, fewer_frames };

struct Case {
    std::string preset;  // "sim:radeon"
    std::string fault;   // "memory-bar=2", or "none"
    sorva::sim::Road road;
    Client client;

    // "radeon_memory_bar_2_os2_play": letters, digits and underscores.
    // The clients are run, play, second_open and fewer_frames.
    std::string name() const;
};

// Every preset without a fault and with every card and host fault knob (a
// value where the knob needs one), on both roads, with every client.
std::vector<Case> cases();

struct Outcome {
    bool crashed = false;  // the child ended on a signal, or without a report
    int signal = 0;
    bool refused = false;  // the machine was not built (the preset takes no such fault)
    bool succeeded = false;
    std::string output;                // what the session printed
    std::vector<std::string> why;      // the library's error and warning lines
    std::vector<std::string> marks;    // the trace's "! " lines
    double seconds = 0;                // machine built to machine gone
};

Outcome run_case(const Case &c);

}  // namespace faultmatrix
