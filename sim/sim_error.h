/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The one exception type of the virtual machine.  It never leaves sim/
// through the C API (sorva/sim.h turns it into a status code and text).
#pragma once

#include <stdexcept>
#include <string>

namespace sorva::sim {

enum class SimErrorCode {
    unknown_preset,   // no preset of that name
    bad_override,     // an override that is malformed, out of range or does not apply
    bad_description,  // a description no machine can be built from
    no_resources,     // the host refused memory for the machine
    busy,             // another machine is attached, or the library still holds this one
};

class SimError : public std::runtime_error {
public:
    SimError(SimErrorCode code, const std::string &text) : std::runtime_error(text), code_(code) {}
    SimErrorCode code() const { return code_; }

private:
    SimErrorCode code_;
};

}  // namespace sorva::sim
