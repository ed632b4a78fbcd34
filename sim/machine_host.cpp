// SPDX-License-Identifier: LGPL-2.1-or-later
// The host services of a machine: every call answers from the machine and
// its fault knobs.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "sim/machine.h"

namespace sorva::sim {

namespace {

Machine &machine_of(void *ctx)
{
    return *static_cast<Machine *>(ctx);
}

// Every block handed out by any machine, with the machine that handed it
// out (nullptr once that machine is gone).  Machines on several threads
// share it, so it is used under its lock only.
struct SharedPool {
    std::mutex lock;
    std::map<void *, const Machine *> blocks;
};

SharedPool &shared_pool()
{
    static SharedPool pool;
    return pool;
}

void *take_shared_block(const Machine &machine, size_t size)
{
    void *block = std::calloc(1, size == 0 ? 1 : size);
    if (block) {
        SharedPool &pool = shared_pool();
        const std::lock_guard<std::mutex> hold(pool.lock);
        pool.blocks[block] = &machine;
    }
    return block;
}

// Only blocks of the pool are freed; any other pointer is left alone.
void give_back_shared_block(void *, void *block)
{
    SharedPool &pool = shared_pool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    if (pool.blocks.erase(block) != 0)
        std::free(block);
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
        return machine.address_space_->request(phys_page, size, linear, mapped);
    };
    host.map_close = [](void *) {};
    host.alloc_shared = [](void *ctx, size_t size) -> void * {
        Machine &machine = machine_of(ctx);
        return machine.faults_.shared_alloc_fails ? nullptr : take_shared_block(machine, size);
    };
    host.free_shared = give_back_shared_block;
    host.wait_key = [](void *ctx) {
        Machine &machine = machine_of(ctx);
        ++machine.key_waits_;
        if (machine.key_hook_)
            machine.key_hook_();
    };
    return host;
}

// No bus, nothing to map, no memory; the list entries still come back.
sorva_host_services_s Machine::services_of_a_gone_machine()
{
    sorva_host_services_s host{};
    host.pci_open = [](void *) { return ENODEV; };
    host.pci_read = [](void *, unsigned, unsigned, unsigned, uint32_t *) { return ENODEV; };
    host.pci_close = [](void *) {};
    host.map_open = [](void *) { return ENODEV; };
    host.map_request = [](void *, uint32_t, uint32_t, uintptr_t *, uint32_t *) { return ENODEV; };
    host.map_close = [](void *) {};
    host.alloc_shared = [](void *, size_t) -> void * { return nullptr; };
    host.free_shared = give_back_shared_block;
    host.wait_key = [](void *) {};
    return host;
}

size_t Machine::live_shared_blocks() const
{
    SharedPool &pool = shared_pool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    return static_cast<size_t>(std::count_if(pool.blocks.begin(), pool.blocks.end(),
                                             [this](const auto &entry) { return entry.second == this; }));
}

void Machine::disown_shared_blocks()
{
    SharedPool &pool = shared_pool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    for (auto &entry : pool.blocks)
        if (entry.second == this)
            entry.second = nullptr;
}

}  // namespace sorva::sim
