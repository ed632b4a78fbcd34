/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A virtual machine: PCI bus, physical address space, card models and the
// access trace, with host services that answer from them.  Attached, it is
// the library's host services and the owner of the register-accessor trap,
// either directly or through the OS/2 road (the request packets of the
// OS/2 host, decoded by its stand-in and answered from this machine).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sorva/host.h>

#include "sim/access_lock.h"
#include "sim/address_space.h"
#include "sim/card_model.h"
#include "sim/description.h"
#include "sim/pci_bus.h"
#include "sim/scanout/rgb_image.h"
#include "sim/trace.h"

namespace sorva::sim {

enum class Road { direct, os2 };

class Machine {
public:
    // Throws SimError when the description cannot be built.
    explicit Machine(const MachineDescription &description);
    // Detaches first when attached.  While the library still holds handles
    // or mappings on it, its host services cannot be changed: they stay
    // installed and answer as a machine without a bus or memory, and no
    // machine can be attached until the library has let go of them.  The
    // handles are dead: every call on them but svlClose fails with ENODEV.
    // The machine's memory stays behind until then, so that the frames a
    // client still writes and the driver's teardown in svlClose (against a
    // card that reads all ones and takes no writes, as one gone from the
    // bus) touch nothing freed.
    ~Machine();
    Machine(const Machine &) = delete;
    Machine &operator=(const Machine &) = delete;

    PciBus &bus() { return bus_; }
    AddressSpace &address_space() { return *address_space_; }
    // The trace itself, for the thread that runs the library on this
    // machine; other threads read and clear it with the two calls below.
    Trace &trace() { return trace_; }
    const Trace &trace() const { return trace_; }
    // The trace's text and its emptying, taking turns with the register
    // accesses of a library call on another thread.
    std::string trace_text() const;
    void clear_trace();
    // What the trace keeps from here on (Trace::keep_*), under the lock.
    void keep_trace_in_memory(size_t max_records);
    void keep_no_trace();
    void stream_trace_to(std::ostream &out);

    // The model of the description's card at index (std::out_of_range
    // beyond the last).
    CardModel &card(size_t index) { return *cards_.at(index); }
    const CardModel &card(size_t index) const { return *cards_.at(index); }
    size_t card_count() const { return cards_.size(); }

    // What the screen of the card at index shows now, composed from its
    // model's description and its video memory (std::out_of_range beyond
    // the last card).  Each card's desktop is painted when the machine is
    // made.
    RgbImage screenshot(size_t index = 0) const;
    // What the card's registers say the screen shows (std::out_of_range
    // beyond the last card).
    ScreenState screen(size_t index = 0) const;
    // Video memory of the card at index.
    MemorySpan video_memory(size_t index = 0) const;

    // Called whenever the library waits for a key (the test program shows
    // its frame then); it runs inside library calls and must not throw.
    void on_key_wait(std::function<void()> hook) { key_hook_ = std::move(hook); }

    // Host services answering from this machine; ctx is the machine.
    const sorva_host_services_s &host_services() const { return *host_; }

    // Installs the host services and the trap; throws SimError (busy) when
    // another machine is attached, or while the library holds handles or
    // mappings through the services installed now.  Attaching again changes
    // the road (refused the same way while the library holds the machine).
    // Attaching and detaching are serialised between threads: of threads
    // racing to attach, one wins and the others get busy.
    void attach(Road road);
    // Puts back the build's default host services and an empty trap; throws
    // SimError (busy) while the library holds handles or mappings on it.
    void detach();
    bool attached() const;

    // What the host services were asked, for tests.
    uint64_t map_request_count() const { return map_requests_; }
    // Blocks this machine handed out that are not yet given back.  Blocks
    // outlive their machine: the library's list of live mappings may hold
    // them past a machine's end, and any machine takes them back.
    size_t live_shared_blocks() const;
    unsigned key_waits() const { return key_waits_; }

    // One register access arriving through the trap.  Accesses, screenshots
    // and the trace calls above take turns under the machine's lock, so a
    // thread may take a screenshot while another plays.
    uint32_t trapped_access(uintptr_t address, unsigned width, bool is_write, uint32_t value);

private:
    sorva_host_services_s make_host_services();
    // What the services answer once their machine is gone.
    static sorva_host_services_s services_of_a_gone_machine();
    void release_library_services();
    void disown_shared_blocks();

    mutable AccessLock lock_;
    PciBus bus_;
    // On the heap: a machine that goes under the library's handles leaves
    // its memory behind until the library lets go (release_library_services).
    std::unique_ptr<AddressSpace> address_space_ = std::make_unique<AddressSpace>();
    Trace trace_;
    HostFaults faults_;
    std::vector<std::unique_ptr<CardModel>> cards_;
    std::vector<uint32_t> vram_bases_;  // physical start of each card's video memory
    std::function<void()> key_hook_;
    // On the heap: the library may hold it past the machine's end.
    std::unique_ptr<sorva_host_services_s> host_;
    // The register window of the last trapped access (regions are added
    // only while the machine is made, so the pointer stays valid).
    const Region *last_window_ = nullptr;
    uint64_t map_requests_ = 0;
    unsigned key_waits_ = 0;
};

}  // namespace sorva::sim
