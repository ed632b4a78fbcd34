// Attaching a machine: it becomes the installed host services, directly or
// behind the OS/2 road's stand-in, and the owner of the register trap.
#include "hwaccess/host/os2/os2_road.h"
#include "sim/machine.h"
#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

// The library has one set of host services and one trap per process.
Machine *attached_machine = nullptr;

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
    if (road == Road::os2) {
        os2_standin_set_backend(&host_);
        sorva_set_host_services(os2_host_services());
    } else {
        os2_standin_set_backend(nullptr);
        sorva_set_host_services(&host_);
    }
    sorva_set_mmio_trap(address_space_.register_arena_base(), address_space_.register_arena_span(),
                        trap_entry, this);
    attached_machine = this;
}

void Machine::detach()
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
