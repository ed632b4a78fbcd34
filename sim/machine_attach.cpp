// SPDX-License-Identifier: LGPL-2.1-or-later
// Attaching a machine: it becomes the installed host services, directly or
// behind the OS/2 road's stand-in, and the owner of the register trap.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hwaccess/host/os2/os2_road.h"
#include "hwaccess/mmio.h"
#include "sim/machine.h"
#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

// The library has one set of host services and one trap per process; the
// machine that owns them changes under this lock only.
std::mutex attach_lock;
Machine *attached_machine = nullptr;
// Services of machines that went while the library held them: still
// installed (or the stand-in's backend) until another machine attaches;
// and their memory, which the library's mappings still point into.
std::vector<std::unique_ptr<sorva_host_services_s>> retired_services;
std::vector<std::unique_ptr<AddressSpace>> retired_memory;

std::string counted(unsigned count, const char *what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Handles and mappings of the library rest on the installed services: while
// there are any, the services stay (addresses in the mapping list and the
// drivers' state would otherwise point into another machine).
void refuse_while_library_holds_services(const char *change)
{
    const sorva_host_use_s use = sorva_host_use();
    if (use.open_handles == 0 && use.live_mappings == 0)
        return;
    throw SimError(SimErrorCode::busy, std::string("cannot ") + change + ": the library holds " +
                                           counted(use.open_handles, "open handle") + " and " +
                                           counted(use.live_mappings, "live mapping") +
                                           " through the installed host services; close its handles first");
}

// The library refuses the change when it took hold of the services since
// the check (a client breaking the thread rule).
void install(const sorva_host_services_s *services, const char *change)
{
    if (sorva_set_host_services(services) != 0)
        throw SimError(SimErrorCode::busy, std::string("cannot ") + change +
                                               ": the library took hold of the installed host services");
}

// The register windows of a machine that is gone: a card removed from the
// bus reads all ones and takes no writes.
uint32_t gone_card_entry(void *, uintptr_t, unsigned width, int, uint32_t) noexcept
{
    return width >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << width) - 1;
}

uint32_t trap_entry(void *ctx, uintptr_t address, unsigned width, int is_write,
                    uint32_t value) noexcept
{
    return static_cast<Machine *>(ctx)->trapped_access(address, width, is_write != 0, value);
}

}  // namespace

void Machine::attach(Road road)
{
    const std::lock_guard<std::mutex> lock(attach_lock);
    if (attached_machine && attached_machine != this)
        throw SimError(SimErrorCode::busy, "another virtual machine is attached");
    const sorva_host_services_s *services = road == Road::os2 ? os2_host_services() : host_.get();
    if (attached_machine == this && sorva_host_services() == services)
        return;
    const char *change = attached_machine == this ? "change the road" : "attach the machine";
    refuse_while_library_holds_services(change);
    if (road == Road::os2)
        os2_standin_set_backend(host_.get());
    install(services, change);
    if (road == Road::direct)
        os2_standin_set_backend(nullptr);
    retired_services.clear();
    retired_memory.clear();
    sorva_set_mmio_trap(address_space_->register_arena_base(), address_space_->register_arena_span(),
                        trap_entry, this);
    attached_machine = this;
}

void Machine::detach()
{
    const std::lock_guard<std::mutex> lock(attach_lock);
    if (attached_machine != this)
        return;
    refuse_while_library_holds_services("detach the machine");
    install(nullptr, "detach the machine");
    sorva_set_mmio_trap(0, 0, nullptr, nullptr);
    os2_standin_set_backend(nullptr);
    attached_machine = nullptr;
}

void Machine::release_library_services()
{
    const std::lock_guard<std::mutex> lock(attach_lock);
    if (attached_machine != this)
        return;
    attached_machine = nullptr;
    if (sorva_set_host_services(nullptr) == 0) {
        sorva_set_mmio_trap(0, 0, nullptr, nullptr);
        os2_standin_set_backend(nullptr);
        return;
    }
    // The library refuses a change of services now, so the record it calls
    // outlives the machine and answers without it, its handles fail from
    // here on, and what they point into stays.
    *host_ = services_of_a_gone_machine();
    retired_services.push_back(std::move(host_));
    sorva_set_mmio_trap(address_space_->register_arena_base(), address_space_->register_arena_span(),
                        gone_card_entry, nullptr);
    retired_memory.push_back(std::move(address_space_));
    sorva_host_services_gone();
}

bool Machine::attached() const
{
    const std::lock_guard<std::mutex> lock(attach_lock);
    return attached_machine == this;
}

}  // namespace sorva::sim
