/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A virtual machine with a driver opened through its operations table, for
// the tests of every driver.  The machine is built from a preset or a
// description and attached for the fixture's lifetime; the driver is
// destroyed at the end when the fixture opened it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <sorva/types.h>

#include "sim/machine.h"
#include "tests/support/playback_request.h"

namespace drivertest {

class DriverFixture {
public:
    DriverFixture(const SVXDriver &driver, const std::string &preset,
                  const std::vector<std::string> &overrides = {});
    DriverFixture(const SVXDriver &driver, const sorva::sim::MachineDescription &description);
    // Destroys the driver when open() or opened() took it into use.
    ~DriverFixture();
    DriverFixture(const DriverFixture &) = delete;
    DriverFixture &operator=(const DriverFixture &) = delete;

    const SVXDriver &driver() const { return driver_; }
    sorva::sim::Machine &machine() { return *machine_; }
    // The model of the card at index, as its own type.
    template <class Card>
    Card &card(size_t index = 0)
    {
        return dynamic_cast<Card &>(machine_->card(index));
    }
    // Where the first card's register aperture lies in this process.
    uintptr_t aperture() const;

    // probe(verbose, 0) and init, both expected to succeed; what they print
    // is returned and the trace is cleared afterwards.
    std::string open(int verbose = 0);
    // Marks the driver as taken into use by the test itself.
    void opened() { open_ = true; }
    // destroy now rather than at the end of the test.
    void close();

    // open and config_playback(request), both expected to succeed; the
    // trace is cleared afterwards.
    void configure(sorva_playback_s &request);
    // configure(request) and playback_on, expected to succeed; the trace is
    // cleared afterwards.
    void start(sorva_playback_s &request);

    std::vector<std::string> trace() const { return machine_->trace().lines(); }
    // The 32-bit accesses and the card's events, without the 8-bit port
    // traffic around them.
    std::vector<std::string> register_trace() const;
    // Lines of the trace that mark what a real card would not accept.
    std::vector<std::string> marks() const;
    void clear_trace() { machine_->trace().clear(); }

private:
    std::vector<std::string> trace_starting_with(std::initializer_list<const char *> prefixes) const;

    const SVXDriver &driver_;
    std::unique_ptr<sorva::sim::Machine> machine_;
    bool open_ = false;
};

// A fixture on preset with the driver opened, request configured and
// playback on (DriverFixture::start).
std::unique_ptr<DriverFixture> started(const SVXDriver &driver, const std::string &preset,
                                       sorva_playback_s &request,
                                       const std::vector<std::string> &overrides = {});

// The same on a machine of the test's own description.
std::unique_ptr<DriverFixture> started(const SVXDriver &driver, const sorva::sim::MachineDescription &description,
                                       sorva_playback_s &request);

// A fixture on preset with the driver opened and request configured, the
// overlay not yet started (DriverFixture::configure).
std::unique_ptr<DriverFixture> configured(const SVXDriver &driver, const std::string &preset,
                                          sorva_playback_s &request,
                                          const std::vector<std::string> &overrides = {});
std::unique_ptr<DriverFixture> configured(const SVXDriver &driver,
                                          const sorva::sim::MachineDescription &description,
                                          sorva_playback_s &request);

using ::playback_request;  // tests/support/playback_request.h

// What f prints on standard output.
std::string captured_stdout(const std::function<void()> &f);

// Trace lines: "W32 008900 01060000", "R8 6013D5 7F".
std::string w32(uint32_t offset, uint32_t value);
std::string r32(uint32_t offset, uint32_t value);
std::string w8(uint32_t offset, uint8_t value);
std::string r8(uint32_t offset, uint8_t value);

}  // namespace drivertest
