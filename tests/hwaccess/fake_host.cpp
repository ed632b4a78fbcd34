// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/hwaccess/fake_host.h"

#include <cstdlib>

#include "hwaccess/pci_config.h"

namespace {
FakeHost &self(void *ctx)
{
    return *static_cast<FakeHost *>(ctx);
}
} // namespace

FakeHost::FakeHost()
    : record_{this,         &FakeHost::pci_open,     &FakeHost::pci_read,    &FakeHost::pci_close,
              &FakeHost::map_open, &FakeHost::map_request, &FakeHost::map_close, &FakeHost::alloc_shared,
              &FakeHost::free_shared, &FakeHost::wait_key}
{
}

FakeHost::~FakeHost()
{
    // The library holds a pointer to record_, which dies with this object, so it has to be put
    // back to its default services first.
    if (installed_)
        sorva_set_host_services(nullptr);
    for (void *block : live_blocks)
        std::free(block);
}

void FakeHost::install()
{
    sorva_set_host_services(&record_);
    installed_ = true;
}

void FakeHost::put32(ConfigSpace &cs, unsigned reg, uint32_t value)
{
    // Lowest byte first, as configuration space is laid out: 0x12378086 at register 0 is stored as
    // 86 80 37 12.
    for (unsigned i = 0; i < 4; i++)
        cs[reg + i] = static_cast<uint8_t>(value >> (8 * i));
}

FakeHost::ConfigSpace &FakeHost::add_function(unsigned bus, unsigned dev, unsigned func, uint16_t vendor,
                                              uint16_t device, uint8_t header_type, uint32_t class_code)
{
    // The key packs device and function as the read callback receives them: device 3, function 1
    // gives 25. Adding the same function again wipes its earlier content.
    ConfigSpace &cs = functions_[{bus, (dev << 3) | func}];
    cs.fill(0);
    put32(cs, PCI_CFG_VENDOR_ID, static_cast<uint32_t>(device) << 16 | vendor);
    put32(cs, PCI_CFG_CLASS_REVISION, class_code);
    cs[PCI_CFG_HEADER_TYPE] = header_type;
    return cs;
}

void FakeHost::add_pci_bridge(unsigned bus, unsigned dev, uint8_t secondary)
{
    ConfigSpace &cs =
        add_function(bus, dev, 0, 0x8086, 0x244E, PCI_HEADER_TYPE_BRIDGE, PCI_CLASS_CODE_PCI_BRIDGE << 8);
    cs[PCI_CFG_PRIMARY_BUS] = static_cast<uint8_t>(bus);
    cs[PCI_CFG_SECONDARY_BUS] = secondary;
    cs[PCI_CFG_SUBORDINATE_BUS] = secondary;
}

void FakeHost::add_host_bridge(unsigned bus, unsigned dev)
{
    add_function(bus, dev, 0, 0x8086, 0x1237, 0x00, PCI_CLASS_CODE_HOST_BRIDGE << 8);
}

int FakeHost::pci_open(void *ctx)
{
    self(ctx).events.push_back("pci_open");
    return self(ctx).pci_open_error;
}

int FakeHost::pci_read(void *ctx, unsigned bus, unsigned devfn, unsigned reg, uint32_t *value)
{
    FakeHost &h = self(ctx);
    h.events.push_back("pci_read");
    h.reads.push_back({bus, devfn, reg});
    // A read takes four bytes, so 252 is the last register that fits in the 256. On failure *value
    // is left as it was.
    if (h.failing_reads.count({bus, devfn, reg}) || reg > 252)
        return 5;
    auto it = h.functions_.find({bus, devfn});
    // An absent function is no error: the read succeeds with all ones, as on a real bus.
    if (it == h.functions_.end()) {
        *value = 0xFFFFFFFF;
        return 0;
    }
    const ConfigSpace &cs = it->second;
    *value = static_cast<uint32_t>(cs[reg]) | static_cast<uint32_t>(cs[reg + 1]) << 8 |
             static_cast<uint32_t>(cs[reg + 2]) << 16 | static_cast<uint32_t>(cs[reg + 3]) << 24;
    return 0;
}

void FakeHost::pci_close(void *ctx)
{
    self(ctx).events.push_back("pci_close");
}

int FakeHost::map_open(void *ctx)
{
    self(ctx).events.push_back("map_open");
    return self(ctx).map_open_error;
}

int FakeHost::map_request(void *ctx, uint32_t phys_page, uint32_t aperture_size, uintptr_t *linear,
                          uint32_t *mapped)
{
    FakeHost &h = self(ctx);
    h.events.push_back("map_request");
    h.map_requests.push_back({phys_page, aperture_size});
    if (h.map_request_error)
        return h.map_request_error;
    *linear = h.answers_address_zero ? 0 : h.next_linear;
    *mapped = h.mapped_limit != 0 && h.mapped_limit < aperture_size ? h.mapped_limit : aperture_size;
    if (h.answers_length_zero)
        *mapped = 0;
    h.map_answers.push_back(h.next_linear);
    // Steps of 256 MiB keep successive answers distinct: 0x40000000, then 0x50000000.
    h.next_linear += 0x10000000;
    return 0;
}

void FakeHost::map_close(void *ctx)
{
    self(ctx).events.push_back("map_close");
}

void *FakeHost::alloc_shared(void *ctx, size_t size)
{
    FakeHost &h = self(ctx);
    h.events.push_back("alloc_shared");
    if (h.alloc_fails)
        return nullptr;
    void *block = std::malloc(size);
    h.live_blocks.insert(block);
    return block;
}

void FakeHost::free_shared(void *ctx, void *block)
{
    FakeHost &h = self(ctx);
    h.events.push_back("free_shared");
    // A block that is unknown or already returned is counted but not passed to free, which would
    // corrupt the heap.
    if (h.live_blocks.erase(block) == 0) {
        ++h.bad_frees;
        return;
    }
    std::free(block);
    ++h.blocks_freed;
}

void FakeHost::wait_key(void *ctx)
{
    self(ctx).events.push_back("wait_key");
    ++self(ctx).keys_waited;
}
