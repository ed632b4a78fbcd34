// Attaching a machine: it becomes the installed host services, directly or
// behind the OS/2 road's stand-in, and the owner of the register trap.
#include <string>

#include "hwaccess/host/os2/os2_road.h"
#include "sim/machine.h"
#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

// The library has one set of host services and one trap per process.
Machine *attached_machine = nullptr;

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

uint32_t trap_entry(void *ctx, uintptr_t address, unsigned width, int is_write,
                    uint32_t value) noexcept
{
    return static_cast<Machine *>(ctx)->trapped_access(address, width, is_write != 0, value);
}

}  // namespace

void Machine::attach(Road road)
{
    if (attached_machine && attached_machine != this)
        throw SimError(SimErrorCode::busy, "another virtual machine is attached");
    const sorva_host_services_s *services = road == Road::os2 ? os2_host_services() : &host_;
    if (attached_machine == this && sorva_host_services() == services)
        return;
    refuse_while_library_holds_services(attached_machine == this ? "change the road" : "attach the machine");
    os2_standin_set_backend(road == Road::os2 ? &host_ : nullptr);
    // Both records have every member, so the library takes them.
    sorva_set_host_services(services);
    sorva_set_mmio_trap(address_space_.register_arena_base(), address_space_.register_arena_span(),
                        trap_entry, this);
    attached_machine = this;
}

void Machine::detach()
{
    if (attached_machine != this)
        return;
    refuse_while_library_holds_services("detach the machine");
    release_library_services();
}

void Machine::release_library_services()
{
    if (attached_machine != this)
        return;
    sorva_set_mmio_trap(0, 0, nullptr, nullptr);
    sorva_set_host_services(nullptr);
    os2_standin_set_backend(nullptr);
    attached_machine = nullptr;
}

bool Machine::attached() const
{
    return attached_machine == this;
}

}  // namespace sorva::sim
