// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/host_arena.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

constexpr size_t page_size = 4096;

size_t round_up(size_t value, size_t align)
{
    return (value + align - 1) & ~(align - 1);
}

}  // namespace

HostArena::HostArena(uintptr_t hint, size_t span) : span_(round_up(span, page_size))
{
    void *place = mmap(reinterpret_cast<void *>(hint), span_, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (place == MAP_FAILED)
        place = mmap(nullptr, span_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (place == MAP_FAILED)
        throw SimError(SimErrorCode::no_resources,
                       std::string("cannot reserve address space: ") + std::strerror(errno));
    base_ = reinterpret_cast<uintptr_t>(place);
}

HostArena::~HostArena()
{
    munmap(reinterpret_cast<void *>(base_), span_);
}

uintptr_t HostArena::take(size_t size, size_t align)
{
    const uintptr_t start = round_up(base_ + used_, align);
    const size_t pages = round_up(size, page_size);
    // One inaccessible page after every piece catches a run past its end.
    if (start < base_ || start - base_ > span_ || span_ - (start - base_) < pages + page_size)
        throw SimError(SimErrorCode::no_resources, "the simulated address arena is full");
    used_ = start - base_ + pages + page_size;
    return start;
}

void HostArena::make_writable(uintptr_t address, size_t size)
{
    if (mprotect(reinterpret_cast<void *>(address), round_up(size, page_size),
                 PROT_READ | PROT_WRITE) != 0)
        throw SimError(SimErrorCode::no_resources,
                       std::string("cannot commit video memory: ") + std::strerror(errno));
    // Painting a desktop touches megabytes at once: in 2 MiB pages that is a
    // few faults instead of a thousand.  Only advice; without it the pages
    // are small.
    madvise(reinterpret_cast<void *>(address), round_up(size, page_size), MADV_HUGEPAGE);
}

}  // namespace sorva::sim
