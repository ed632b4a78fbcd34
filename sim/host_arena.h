/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A reserved range of the process's address space, inaccessible until parts
// of it are handed out.  It is placed at a fixed hint where the host allows
// it, so that the addresses a run prints repeat from run to run, and
// anywhere else otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sorva::sim {

class HostArena {
public:
    // Throws SimError (no_resources) when nothing can be reserved.
    HostArena(uintptr_t hint, size_t span);
    ~HostArena();
    HostArena(const HostArena &) = delete;
    HostArena &operator=(const HostArena &) = delete;

    uintptr_t base() const { return base_; }
    size_t span() const { return span_; }

    // The next unused piece, aligned to align (a power of two), still
    // inaccessible; throws SimError (no_resources) when the arena is full.
    uintptr_t take(size_t size, size_t align);
    // Makes a taken piece ordinary zero-filled read-write memory.
    void make_writable(uintptr_t address, size_t size);

private:
    uintptr_t base_ = 0;
    size_t span_ = 0;
    size_t used_ = 0;
};

}  // namespace sorva::sim
