// SPDX-License-Identifier: LGPL-2.1-or-later
// Installing host services: a record with a missing member is refused when
// installed, not called through address 0 later; no change is made while the
// library holds handles or mappings through the installed services.
#include <gtest/gtest.h>

#include <sorva/host.h>

#include <cerrno>
#include <functional>

#include "hwaccess/host/host_services.h"
#include "hwaccess/physmem.h"
#include "tests/hwaccess/fake_host.h"

namespace {

struct Gap {
    const char *member;
    std::function<void(sorva_host_services_s &)> clear;
};

const Gap gaps[] = {
    {"pci_open", [](sorva_host_services_s &h) { h.pci_open = nullptr; }},
    {"pci_read", [](sorva_host_services_s &h) { h.pci_read = nullptr; }},
    {"pci_close", [](sorva_host_services_s &h) { h.pci_close = nullptr; }},
    {"map_open", [](sorva_host_services_s &h) { h.map_open = nullptr; }},
    {"map_request", [](sorva_host_services_s &h) { h.map_request = nullptr; }},
    {"map_close", [](sorva_host_services_s &h) { h.map_close = nullptr; }},
    {"alloc_shared", [](sorva_host_services_s &h) { h.alloc_shared = nullptr; }},
    {"free_shared", [](sorva_host_services_s &h) { h.free_shared = nullptr; }},
    {"wait_key", [](sorva_host_services_s &h) { h.wait_key = nullptr; }},
};

TEST(HostServices, ARecordWithAMissingMemberIsRefusedAndTheInstalledOneStays)
{
    const sorva_host_services_s complete = *sorva_default_host_services();
    ASSERT_EQ(sorva_set_host_services(&complete), 0);
    for (const Gap &gap : gaps) {
        sorva_host_services_s partial = complete;
        gap.clear(partial);
        EXPECT_EQ(sorva_set_host_services(&partial), EINVAL) << gap.member;
        EXPECT_EQ(sorva_host_services(), &complete) << gap.member;
    }
    EXPECT_EQ(sorva_set_host_services(nullptr), 0);
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
}

// Every change of services is refused while a mapping made through them is
// live; installing the record already installed is no change.
TEST(HostServices, NoChangeWhileAMappingIsLive)
{
    FakeHost host;
    host.install();
    const sorva_host_services_s other = *sorva_default_host_services();
    void *mapped = map_phys_mem(0xE8000000, 0x1000);
    ASSERT_NE(mapped, nullptr);

    struct Change {
        const char *what;
        const sorva_host_services_s *services;
        int result;
    };
    const Change changes[] = {
        {"the default", nullptr, EBUSY},
        {"another record", &other, EBUSY},
        {"the installed record", host.services(), 0},
    };
    for (const Change &change : changes) {
        EXPECT_EQ(sorva_set_host_services(change.services), change.result) << change.what;
        EXPECT_EQ(sorva_host_services(), host.services()) << change.what;
    }
    unmap_phys_mem(mapped, 0x1000);
    EXPECT_EQ(sorva_set_host_services(&other), 0);
    EXPECT_EQ(sorva_host_services(), &other);
    EXPECT_EQ(sorva_set_host_services(nullptr), 0);
}

// The loader tells the services how many handles it holds: while any, no
// change; the count is the last one told, not a sum.
TEST(HostServices, NoChangeWhileTheLoaderHoldsHandles)
{
    const sorva_host_services_s other = *sorva_default_host_services();
    host_services_handles_open(2);
    host_services_handles_open(1);
    EXPECT_EQ(sorva_host_use().open_handles, 1u);
    EXPECT_EQ(sorva_set_host_services(&other), EBUSY);
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
    host_services_handles_open(0);
    EXPECT_EQ(sorva_host_use().open_handles, 0u);
    EXPECT_EQ(sorva_set_host_services(&other), 0);
    EXPECT_EQ(sorva_host_services(), &other);
    EXPECT_EQ(sorva_set_host_services(nullptr), 0);
}

}  // namespace
