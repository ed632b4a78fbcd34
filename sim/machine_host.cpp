// The host services of a machine: every call answers from the machine and
// its fault knobs.
#include <cerrno>
#include <cstdlib>

#include "sim/machine.h"

namespace sorva::sim {

namespace {

Machine &machine_of(void *ctx)
{
    return *static_cast<Machine *>(ctx);
}

}  // namespace

sorva_host_services_s Machine::make_host_services()
{
    sorva_host_services_s host{};
    host.ctx = this;
    host.pci_open = [](void *ctx) { return machine_of(ctx).faults_.config_open_error; };
    host.pci_read = [](void *ctx, unsigned bus, unsigned devfn, unsigned reg, uint32_t *value) {
        const auto answer = machine_of(ctx).bus_.read32(bus, devfn, reg);
        if (!answer)
            return EINVAL;
        *value = *answer;
        return 0;
    };
    host.pci_close = [](void *) {};
    host.map_open = [](void *ctx) { return machine_of(ctx).faults_.map_open_error; };
    host.map_request = [](void *ctx, uint32_t phys_page, uint32_t size, uintptr_t *linear) {
        Machine &machine = machine_of(ctx);
        ++machine.map_requests_;
        if (machine.faults_.map_request_error != 0)
            return machine.faults_.map_request_error;
        return machine.address_space_.request(phys_page, size, linear);
    };
    host.map_close = [](void *) {};
    host.alloc_shared = [](void *ctx, size_t size) -> void * {
        Machine &machine = machine_of(ctx);
        if (machine.faults_.shared_alloc_fails)
            return nullptr;
        void *block = std::calloc(1, size == 0 ? 1 : size);
        if (block)
            machine.shared_blocks_.insert(block);
        return block;
    };
    // Only blocks this machine handed out are freed; anything else is left.
    host.free_shared = [](void *ctx, void *block) {
        if (machine_of(ctx).shared_blocks_.erase(block) != 0)
            std::free(block);
    };
    host.wait_key = [](void *ctx) { ++machine_of(ctx).key_waits_; };
    return host;
}

}  // namespace sorva::sim
