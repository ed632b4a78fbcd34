/*
 * Runs the driver's probe, init and destroy against a simulated PC built from a preset or a
 * description. open() goes first and clears the trace, so a test sees only the accesses made after
 * init. captured_stdout collects what the driver prints, while w32, r32, w8 and r8 spell the trace
 * lines a test expects.
 */
#include "nvidia_machine.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "overlay_drivers/nvidia/nv_operations.h"
#include "sim/presets/presets.h"

namespace nvtest {

NvidiaMachine::NvidiaMachine(const std::string &preset, const std::vector<std::string> &overrides)
    : NvidiaMachine(sorva::sim::build_preset(preset, sorva::sim::parse_overrides(overrides)))
{
}

NvidiaMachine::NvidiaMachine(const sorva::sim::MachineDescription &description)
    : machine_(std::make_unique<sorva::sim::Machine>(description))
{
    machine_->attach(sorva::sim::Road::direct);
}

// The body runs before machine_ is destroyed, so the driver shuts down while its card still
// exists.
NvidiaMachine::~NvidiaMachine()
{
    if (open_)
        nvidia_vid::nv_destroy();
}

void NvidiaMachine::close()
{
    // Clearing open_ afterwards keeps the destructor from calling nv_destroy a second time.
    nvidia_vid::nv_destroy();
    open_ = false;
}

sorva::sim::NvidiaCard &NvidiaMachine::card(size_t index)
{
    // Throws std::bad_cast if the card at this index is of another kind.
    return dynamic_cast<sorva::sim::NvidiaCard &>(machine_->card(index));
}

// The first register window in the address space, or 0 while none is mapped.
uintptr_t NvidiaMachine::aperture() const
{
    for (const sorva::sim::Region &region : machine_->address_space().regions())
        if (region.kind == sorva::sim::RegionKind::register_window)
            return region.linear;
    return 0;
}

std::string NvidiaMachine::open()
{
    std::string out = captured_stdout([] {
        EXPECT_EQ(nvidia_vid::nv_probe(0, 0), 0);
        EXPECT_EQ(nvidia_vid::nv_init(), 0);
    });
    open_ = true;
    clear_trace();
    return out;
}

// Keeps the 32-bit accesses and the lines starting with "! "; the byte accesses are dropped.
std::vector<std::string> NvidiaMachine::register_trace() const
{
    std::vector<std::string> kept;
    for (const std::string &line : trace())
        if (line.rfind("W32 ", 0) == 0 || line.rfind("R32 ", 0) == 0 || line.rfind("! ", 0) == 0)
            kept.push_back(line);
    return kept;
}

std::string captured_stdout(const std::function<void()> &f)
{
    // GoogleTest allows one stdout capture at a time, so f must not start another.
    testing::internal::CaptureStdout();
    f();
    // Pushes out text still held in the stdio buffer before the capture is read.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

namespace {

// Six digits of offset, then the value padded to its width: "R32 10020C 02000003" or "W8 0C03C4
// 06".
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

}  // namespace nvtest
