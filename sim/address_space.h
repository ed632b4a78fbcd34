/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The simulated physical address space: the regions that base address
// registers decode, each either video memory (ordinary host memory that
// clients write pixels into) or a register window owned by a card model
// (inaccessible host pages: only the register accessors' trap reaches it,
// and any other access faults).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/host_arena.h"

namespace sorva::sim {

class CardModel;
struct RepeatableRead;

struct MemorySpan {
    uint8_t *data = nullptr;
    size_t size = 0;
};

enum class RegionKind { video_memory, register_window };

struct Region {
    RegionKind kind;
    uint32_t phys;         // first physical address
    uint32_t size;         // bytes
    uintptr_t linear;      // where the region starts in this process
    CardModel *owner;      // register windows: the model that answers
    const RepeatableRead *last_read;  // register windows: owner->last_read()
};

class AddressSpace {
public:
    // Reserves the arenas: register windows near 0x5a0000000000, video
    // memory near 0x5b0000000000.
    AddressSpace();

    // Both throw SimError (bad_description) for a region that is empty,
    // not page-aligned, runs past 4 GiB or overlaps another, (no_resources)
    // when the arena is full.
    MemorySpan add_video_memory(uint32_t phys, uint32_t size);
    uintptr_t add_register_window(uint32_t phys, uint32_t size, CardModel &owner);

    // A linear-address request for a page-aligned physical range: 0 with
    // *linear set when phys_page lies inside a region, and *mapped the part
    // of the range inside that region, as the Linux host answers (what lies
    // past it is not the region's: the register trap reports accesses there
    // as outside every window); EINVAL for an empty or unaligned request and
    // ENXIO outside every region.
    int request(uint32_t phys_page, uint32_t size, uintptr_t *linear, uint32_t *mapped) const;

    // The register window that holds a linear address, or nullptr.
    const Region *register_window_at(uintptr_t linear) const;

    // The range the register accessors' trap must cover.
    uintptr_t register_arena_base() const { return register_arena_.base(); }
    size_t register_arena_span() const { return register_arena_.span(); }

    const std::vector<Region> &regions() const { return regions_; }

private:
    // Throws SimError (bad_description) unless the region can be added.
    void check_fits(const Region &region) const;

    HostArena register_arena_;
    HostArena video_arena_;
    std::vector<Region> regions_;
};

}  // namespace sorva::sim
