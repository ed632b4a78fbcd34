// The host services of a machine: every call answers from the machine and
// its fault knobs.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "sim/machine.h"

namespace sorva::sim {

namespace {

Machine &machine_of(void *ctx)
{
    return *static_cast<Machine *>(ctx);
}

// Every block handed out by any machine, with the machine that handed it
// out (nullptr once that machine is gone).
std::map<void *, const Machine *> &shared_pool()
{
    static std::map<void *, const Machine *> pool;
    return pool;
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
    host.map_request = [](void *ctx, uint32_t phys_page, uint32_t size, uintptr_t *linear, uint32_t *mapped) {
        Machine &machine = machine_of(ctx);
        ++machine.map_requests_;
        if (machine.faults_.map_request_error != 0)
            return machine.faults_.map_request_error;
        return machine.address_space_.request(phys_page, size, linear, mapped);
    };
    host.map_close = [](void *) {};
    host.alloc_shared = [](void *ctx, size_t size) -> void * {
        Machine &machine = machine_of(ctx);
        if (machine.faults_.shared_alloc_fails)
            return nullptr;
        void *block = std::calloc(1, size == 0 ? 1 : size);
        if (block)
            shared_pool()[block] = &machine;
        return block;
    };
    // Only blocks of the pool are freed; any other pointer is left alone.
    host.free_shared = [](void *, void *block) {
        if (shared_pool().erase(block) != 0)
            std::free(block);
    };
    host.wait_key = [](void *ctx) {
        Machine &machine = machine_of(ctx);
        ++machine.key_waits_;
        if (machine.key_hook_)
            machine.key_hook_();
    };
    return host;
}

size_t Machine::live_shared_blocks() const
{
    const auto &pool = shared_pool();
    return static_cast<size_t>(std::count_if(pool.begin(), pool.end(),
                                             [this](const auto &entry) { return entry.second == this; }));
}

void Machine::disown_shared_blocks()
{
    for (auto &entry : shared_pool())
        if (entry.second == this)
            entry.second = nullptr;
}

}  // namespace sorva::sim
