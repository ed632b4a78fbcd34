/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Helpers of the Radeon core tests: a device record of the test's own on a
// virtual machine, and register traces with long polls folded so that they
// are compared exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "tests/drivers/driver_fixture.h"

namespace radeontest {

// The driver's device record of one test, on the fixture's machine: the
// driver's operations take it as they take the process's own record.
// Destroyed at the end when the test's open left it in use.
class Device : public radeon_vid::radeon_device {
public:
    explicit Device(drivertest::DriverFixture &fx) : radeon_vid::radeon_device(radeon_vid::radeon_device_at_start()), fx_(fx) {}
    ~Device()
    {
        if (in_use)
            radeon_vid::radeon_destroy(this);
    }
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // Probes the machine's card and points the record at its register
    // window without running the initialisation (so that a card fault meets
    // the call under test first); the trace is cleared afterwards.
    void reach_registers()
    {
        drivertest::captured_stdout([this] { ASSERT_EQ(radeon_vid::radeon_probe(this, 0, 0), 0); });
        radeon_mmio_base = reinterpret_cast<volatile uint8_t *>(fx_.aperture());
        fx_.clear_trace();
    }
    // probe(level, 0) and init, both expected to succeed; what they print
    // is returned and the trace is cleared afterwards.
    std::string open(int level = 0)
    {
        std::string out = drivertest::captured_stdout([this, level] {
            EXPECT_EQ(radeon_vid::radeon_probe(this, level, 0), 0);
            EXPECT_EQ(radeon_vid::radeon_init(this), 0);
        });
        fx_.clear_trace();
        return out;
    }
    // open and config_playback(request), both expected to succeed.
    void configure(sorva_playback_s &request)
    {
        open();
        drivertest::captured_stdout([this, &request] { EXPECT_EQ(radeon_vid::radeon_config_playback(this, &request), 0); });
        fx_.clear_trace();
    }
    // configure(request) and playback_on, expected to succeed.
    void start(sorva_playback_s &request)
    {
        configure(request);
        drivertest::captured_stdout([this] { EXPECT_EQ(radeon_vid::radeon_playback_on(this), 0); });
        fx_.clear_trace();
    }

private:
    drivertest::DriverFixture &fx_;
};

// A run of equal consecutive lines becomes one line with its count:
// "R32 000E40 80000040 x2000000".
inline std::vector<std::string> collapsed(const std::vector<std::string> &lines)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size();) {
        size_t run = 1;
        while (i + run < lines.size() && lines[i + run] == lines[i])
            run++;
        out.push_back(run == 1 ? lines[i] : lines[i] + " x" + std::to_string(run));
        i += run;
    }
    return out;
}

// The line repeated count times, as collapsed() writes it.
inline std::string times(const std::string &line, size_t count)
{
    return count == 1 ? line : line + " x" + std::to_string(count);
}

}  // namespace radeontest
