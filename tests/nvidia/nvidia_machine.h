// A virtual machine with NVIDIA cards for the driver's tests: built from a
// preset or a description, attached for the test's lifetime, with the
// driver taken into use and released around it when asked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/cards/nvidia_card.h"
#include "sim/machine.h"

namespace nvtest {

class NvidiaMachine {
public:
    explicit NvidiaMachine(const std::string &preset, const std::vector<std::string> &overrides = {});
    explicit NvidiaMachine(const sorva::sim::MachineDescription &description);
    // Releases the driver when open() took it into use.
    ~NvidiaMachine();
    NvidiaMachine(const NvidiaMachine &) = delete;
    NvidiaMachine &operator=(const NvidiaMachine &) = delete;

    sorva::sim::Machine &machine() { return *machine_; }
    sorva::sim::NvidiaCard &card(size_t index = 0);
    // Where the first card's register aperture lies in this process.
    uintptr_t aperture() const;

    // nv_probe and nv_init, both expected to succeed; what they print is
    // returned and the trace is cleared afterwards.
    std::string open();
    // Marks the driver as taken into use by the test itself.
    void opened() { open_ = true; }
    // nv_destroy now rather than at the end of the test.
    void close();

    std::vector<std::string> trace() const { return machine_->trace().lines(); }
    // The 32-bit accesses and the card's events: the overlay programming
    // without the CRTC port traffic around it.
    std::vector<std::string> register_trace() const;
    void clear_trace() { machine_->trace().clear(); }

private:
    std::unique_ptr<sorva::sim::Machine> machine_;
    bool open_ = false;
};

// What f prints on standard output.
std::string captured_stdout(const std::function<void()> &f);

// "W32 008900 01060000" and friends.
std::string w32(uint32_t offset, uint32_t value);
std::string r32(uint32_t offset, uint32_t value);
std::string w8(uint32_t offset, uint8_t value);
std::string r8(uint32_t offset, uint8_t value);

}  // namespace nvtest
