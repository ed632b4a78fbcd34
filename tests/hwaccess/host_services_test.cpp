// Installing host services: a record with a missing member is refused when
// installed, not called through address 0 later.
#include <gtest/gtest.h>

#include <sorva/host.h>

#include <cerrno>
#include <functional>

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

}  // namespace
