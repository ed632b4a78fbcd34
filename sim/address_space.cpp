// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/address_space.h"

#include <cerrno>
#include <cstdio>

#include "sim/card_model.h"
#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

// Keeps the list of simulated physical regions, each backed by a slice of one of two host arenas.
// Adding a region checks it against the list, takes linear space and only then records it. Lookups
// scan the same list: from physical to linear for mapping requests, and from linear back to the
// window for register accesses.
constexpr uintptr_t register_arena_hint = 0x5a0000000000;
constexpr size_t register_arena_size = size_t{1} << 30;
constexpr uintptr_t video_arena_hint = 0x5b0000000000;
constexpr size_t video_arena_size = size_t{4} << 30;
// Every region starts on a 16 MiB boundary of its arena, so a region's
// linear address depends only on the regions added before it.
constexpr size_t region_align = size_t{16} << 20;

std::string range_text(uint32_t phys, uint32_t size)
{
    char text[64];
    std::snprintf(text, sizeof text, "%08x+%x", phys, size);
    return text;
}

// Ranges are half-open, so neighbours that merely touch do not overlap. The sums are 64-bit
// because a range may end at exactly 4 GiB: fffff000+1000 would wrap to 0 in 32 bits.
bool overlaps(const Region &region, uint32_t phys, uint32_t size)
{
    return uint64_t{phys} < uint64_t{region.phys} + region.size &&
           uint64_t{region.phys} < uint64_t{phys} + size;
}

}  // namespace

AddressSpace::AddressSpace()
    : register_arena_(register_arena_hint, register_arena_size),
      video_arena_(video_arena_hint, video_arena_size)
{
}

MemorySpan AddressSpace::add_video_memory(uint32_t phys, uint32_t size)
{
    Region region{RegionKind::video_memory, phys, size, 0, nullptr, nullptr};
    // Checked before the arena is touched, so a refused region uses up no linear space and later
    // addresses stay the same.
    check_fits(region);
    region.linear = video_arena_.take(size, region_align);
    video_arena_.make_writable(region.linear, size);
    regions_.push_back(region);
    return MemorySpan{reinterpret_cast<uint8_t *>(region.linear), size};
}

uintptr_t AddressSpace::add_register_window(uint32_t phys, uint32_t size, CardModel &owner)
{
    // The region keeps pointers into owner, so the model must outlive their use.
    Region region{RegionKind::register_window, phys, size, 0, &owner, &owner.last_read()};
    check_fits(region);
    region.linear = register_arena_.take(size, region_align);
    regions_.push_back(region);
    return region.linear;
}

void AddressSpace::check_fits(const Region &region) const
{
    const std::string range = range_text(region.phys, region.size);
    if (region.size == 0 || uint64_t{region.phys} + region.size > (uint64_t{1} << 32))
        throw SimError(SimErrorCode::bad_description, "physical range " + range + " is empty or past 4 GiB");
    if (region.phys % 4096 != 0)
        throw SimError(SimErrorCode::bad_description, "physical range " + range + " is not page-aligned");
    for (const Region &other : regions_)
        if (overlaps(other, region.phys, region.size))
            throw SimError(SimErrorCode::bad_description,
                           "physical range " + range + " overlaps " + range_text(other.phys, other.size));
}

int AddressSpace::request(uint32_t phys_page, uint32_t size, uintptr_t *linear, uint32_t *mapped) const
{
    if (size == 0 || phys_page % 4096 != 0)
        return EINVAL;
    for (const Region &region : regions_) {
        if (overlaps(region, phys_page, 1)) {
            // With region f0000000+2000, a request at f0001000 for 4000 bytes (all hex) finds room
            // for 1000, so *mapped is 1000.
            const uint32_t room = region.size - (phys_page - region.phys);
            *linear = region.linear + (phys_page - region.phys);
            *mapped = size < room ? size : room;
            return 0;
        }
    }
    return ENXIO;
}

const Region *AddressSpace::register_window_at(uintptr_t linear) const
{
    // Below the region the unsigned subtraction wraps to a huge value, so one comparison tests
    // both ends. The returned pointer may dangle once another region is added, as the vector can
    // reallocate.
    for (const Region &region : regions_)
        if (region.kind == RegionKind::register_window && linear - region.linear < region.size)
            return &region;
    return nullptr;
}

}  // namespace sorva::sim
