// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/drivers/driver_fixture.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "sim/overrides.h"
#include "sim/presets/presets.h"

namespace drivertest {

// Runs a driver's operations table directly against a simulated machine, bypassing the loader, and
// gives tests the trace of what the driver did. The steps build on one another: start calls
// configure, which calls open, and each clears the trace so a test sees only the accesses that
// follow. The started and configured helpers return a fixture already taken to that point. The
// w32, r32, w8 and r8 helpers spell single accesses as text to compare with trace lines.
DriverFixture::DriverFixture(const SVXDriver &driver, const std::string &preset,
                             const std::vector<std::string> &overrides)
    : DriverFixture(driver, sorva::sim::build_preset(preset, sorva::sim::parse_overrides(overrides)))
{
}

// The other constructor ends up here too, so the machine is attached before any driver operation
// can run.
DriverFixture::DriverFixture(const SVXDriver &driver, const sorva::sim::MachineDescription &description)
    : driver_(driver), machine_(std::make_unique<sorva::sim::Machine>(description))
{
    machine_->attach(sorva::sim::Road::direct);
}

// The body runs before the members are destroyed, so the driver shuts down while its machine still
// exists.
DriverFixture::~DriverFixture()
{
    if (open_)
        driver_.destroy();
}

// Meant for a fixture that is open. Clearing open_ keeps the destructor from calling destroy a
// second time.
void DriverFixture::close()
{
    driver_.destroy();
    open_ = false;
}

// The linear address of the first register window in the region list, or 0 when there is none.
uintptr_t DriverFixture::aperture() const
{
    for (const sorva::sim::Region &region : machine_->address_space().regions())
        if (region.kind == sorva::sim::RegionKind::register_window)
            return region.linear;
    return 0;
}

// Returns what the driver printed during probe and init, for tests that check its messages; the
// accesses of both are dropped from the trace.
std::string DriverFixture::open(int verbose)
{
    std::string out = captured_stdout([this, verbose] {
        EXPECT_EQ(driver_.probe(verbose, 0), 0);
        EXPECT_EQ(driver_.init(), 0);
    });
    open_ = true;
    clear_trace();
    return out;
}

void DriverFixture::configure(sorva_playback_s &request)
{
    // Opening happens here, so a test does not call open first. It also stays outside the capture
    // below, because open makes a capture of its own.
    open();
    captured_stdout([this, &request] { EXPECT_EQ(driver_.config_playback(&request), 0); });
    clear_trace();
}

void DriverFixture::start(sorva_playback_s &request)
{
    configure(request);
    captured_stdout([this] { EXPECT_EQ(driver_.playback_on(), 0); });
    clear_trace();
}

std::vector<std::string> DriverFixture::trace_starting_with(std::initializer_list<const char *> prefixes) const
{
    std::vector<std::string> kept;
    for (const std::string &line : trace())
        for (const char *prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                kept.push_back(line);
                // A line that matches several prefixes is kept once, and the kept lines stay in
                // trace order.
                break;
            }
    return kept;
}

// The space after W32 and R32 is part of the prefix; 8-bit accesses, which start with W8 or R8,
// are left out.
std::vector<std::string> DriverFixture::register_trace() const { return trace_starting_with({"W32 ", "R32 ", "! "}); }

std::vector<std::string> DriverFixture::marks() const { return trace_starting_with({"! "}); }

namespace {

// The fixture taken to the point a test begins at: configured, or started.
std::unique_ptr<DriverFixture> prepared(std::unique_ptr<DriverFixture> fixture, sorva_playback_s &request,
                                        bool start)
{
    if (start)
        fixture->start(request);
    else
        fixture->configure(request);
    return fixture;
}

}  // namespace

std::unique_ptr<DriverFixture> started(const SVXDriver &driver, const std::string &preset,
                                       sorva_playback_s &request, const std::vector<std::string> &overrides)
{
    return prepared(std::make_unique<DriverFixture>(driver, preset, overrides), request, true);
}

std::unique_ptr<DriverFixture> started(const SVXDriver &driver, const sorva::sim::MachineDescription &description,
                                       sorva_playback_s &request)
{
    return prepared(std::make_unique<DriverFixture>(driver, description), request, true);
}

std::unique_ptr<DriverFixture> configured(const SVXDriver &driver, const std::string &preset,
                                          sorva_playback_s &request, const std::vector<std::string> &overrides)
{
    return prepared(std::make_unique<DriverFixture>(driver, preset, overrides), request, false);
}

std::unique_ptr<DriverFixture> configured(const SVXDriver &driver,
                                          const sorva::sim::MachineDescription &description,
                                          sorva_playback_s &request)
{
    return prepared(std::make_unique<DriverFixture>(driver, description), request, false);
}

// GoogleTest allows one stdout capture at a time, so f must not call this function itself. The
// flush pushes out buffered text before the capture is read.
std::string captured_stdout(const std::function<void()> &f)
{
    testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

namespace {

// Offsets are padded to six hex digits and values to the given width: W32, 0x100, 1 and 8 give
// "W32 000100 00000001". Even full 32-bit numbers need only 22 bytes with the terminator.
std::string access(const char *op, uint32_t offset, uint32_t value, int digits)
{
    char line[32];
    std::snprintf(line, sizeof line, "%s %06X %0*X", op, offset, digits, value);
    return line;
}

}  // namespace

std::string w32(uint32_t offset, uint32_t value) { return access("W32", offset, value, 8); }
std::string r32(uint32_t offset, uint32_t value) { return access("R32", offset, value, 8); }
std::string w8(uint32_t offset, uint8_t value) { return access("W8", offset, value, 2); }
std::string r8(uint32_t offset, uint8_t value) { return access("R8", offset, value, 2); }

}  // namespace drivertest
