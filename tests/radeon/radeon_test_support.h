// Helpers of the Radeon core tests: the driver probed on a virtual machine
// with its register window reached directly (so that a card fault meets
// the call under test first, not the initialisation), and register traces
// with long polls folded so that they are compared exactly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "tests/drivers/driver_fixture.h"

namespace radeontest {

// Probes the machine's card and points the driver at its register window
// without running the initialisation; the trace is cleared afterwards.
inline void reach_registers(drivertest::DriverFixture &fx)
{
    drivertest::captured_stdout([] { ASSERT_EQ(radeon_vid::radeon_probe(0, 0), 0); });
    radeon_vid::radeon.radeon_mmio_base = reinterpret_cast<volatile uint8_t *>(fx.aperture());
    fx.clear_trace();
}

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
