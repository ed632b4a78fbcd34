/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A scriptable host-services record for the hardware access layer's tests:
// a virtual PCI bus of 256-byte configuration spaces, a linear-address
// service that hands out distinct addresses, and counted shared memory.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sorva/host.h>

class FakeHost {
public:
    struct ConfigRead {
        unsigned bus, devfn, reg;
        bool operator==(const ConfigRead &o) const { return bus == o.bus && devfn == o.devfn && reg == o.reg; }
    };
    struct MapRequest {
        uint32_t phys_page, aperture_size;
        bool operator==(const MapRequest &o) const
        {
            return phys_page == o.phys_page && aperture_size == o.aperture_size;
        }
    };
    using ConfigSpace = std::array<uint8_t, 256>;

    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost &) = delete;
    FakeHost &operator=(const FakeHost &) = delete;

    const sorva_host_services_s *services() const { return &record_; }
    // Makes this the installed host until destruction.
    void install();

    // Bus content.  A function gets vendor:device at 0x00 and class code
    // (base, sub) at 0x08; header_type sets byte 0x0E.
    ConfigSpace &add_function(unsigned bus, unsigned dev, unsigned func, uint16_t vendor, uint16_t device,
                              uint8_t header_type = 0x00, uint32_t class_code = 0x03000000);
    void add_pci_bridge(unsigned bus, unsigned dev, uint8_t secondary);
    void add_host_bridge(unsigned bus, unsigned dev);
    static void put32(ConfigSpace &cs, unsigned reg, uint32_t value);

    // Faults.
    int pci_open_error = 0;
    std::set<std::array<unsigned, 3>> failing_reads; // {bus, devfn, reg}
    int map_open_error = 0;
    int map_request_error = 0;
    uint32_t mapped_limit = 0; // nonzero: no mapping is longer (a short region)
    bool answers_address_zero = false; // success with linear address 0
    bool answers_length_zero = false;  // success with nothing mapped
    bool alloc_fails = false;

    // What the layer did.
    std::vector<std::string> events; // "pci_open", "pci_read", "pci_close", "map_open", ...
    std::vector<ConfigRead> reads;
    std::vector<MapRequest> map_requests;
    std::vector<uintptr_t> map_answers;
    std::set<void *> live_blocks;
    int blocks_freed = 0;
    int bad_frees = 0;
    int keys_waited = 0;

    uintptr_t next_linear = 0x40000000;

private:
    static int pci_open(void *ctx);
    static int pci_read(void *ctx, unsigned bus, unsigned devfn, unsigned reg, uint32_t *value);
    static void pci_close(void *ctx);
    static int map_open(void *ctx);
    static int map_request(void *ctx, uint32_t phys_page, uint32_t aperture_size, uintptr_t *linear,
                           uint32_t *mapped);
    static void map_close(void *ctx);
    static void *alloc_shared(void *ctx, size_t size);
    static void free_shared(void *ctx, void *block);
    static void wait_key(void *ctx);

    std::map<std::pair<unsigned, unsigned>, ConfigSpace> functions_;
    sorva_host_services_s record_;
    bool installed_ = false;
};
