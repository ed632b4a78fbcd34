// SPDX-License-Identifier: LGPL-2.1-or-later
// A machine attached on the OS/2 road answers the same as on the direct
// road: the request packets go through the stand-in to the machine.
#include <gtest/gtest.h>

#include "hwaccess/host/os2/os2_road.h"
#include "hwaccess/mmio.h"
#include "hwaccess/pci.h"
#include "hwaccess/physmem.h"
#include "sim/machine.h"
#include "tests/sim/test_card.h"

namespace sorva::sim {
namespace {

// Runs the same work on a machine attached by the direct road and by the OS/2 road and expects the
// same outcome. A bus scan is compared by its records and by the number of configuration reads
// that reached the machine; register writes and refusal codes are followed through a mapping. Each
// test attaches its own machine, and the process has one set of installed services, so the two
// scans run one after the other.
struct ScanResult {
    std::vector<std::string> records;
    uint64_t reads;
};

ScanResult scan_on(Road road)
{
    Machine machine{fixtures::machine_with_test_card()};
    machine.attach(road);
    pciinfo_s records[PCI_MAX_CARDS];
    unsigned count = 0;
    EXPECT_EQ(pci_scan(records, &count), 0);
    // The read count is taken straight after the scan, while the machine still exists; the result
    // holds copies and outlives it.
    ScanResult result{{}, machine.bus().read_count()};
    for (unsigned i = 0; i < count; ++i) {
        char text[96];
        // With each field at its stated width the line takes 58 characters, well within the
        // buffer. As text, a differing record shows in the failure message.
        std::snprintf(text, sizeof text, "%02x:%02x.%x %04x:%04x %04x %08x %08x %08x %08x",
                      records[i].bus, records[i].card, records[i].func, records[i].vendor,
                      records[i].device, records[i].command, records[i].base0, records[i].base1,
                      records[i].base2, records[i].baserom);
        result.records.push_back(text);
    }
    return result;
}

TEST(Os2Road, InstallsTheRoadAndDetachesFromIt)
{
    Machine machine{fixtures::machine_with_test_card()};
    machine.attach(Road::os2);
    // On this road the installed table is the OS/2 one and the machine answers behind it; on the
    // direct road it is the machine's own table.
    EXPECT_EQ(sorva_host_services(), os2_host_services());
    EXPECT_EQ(mmio_trap.base, machine.address_space().register_arena_base());
    // Changing roads needs no detach in between.
    machine.attach(Road::direct);
    EXPECT_EQ(sorva_host_services(), &machine.host_services());
    machine.attach(Road::os2);
    machine.detach();
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
}

TEST(Os2Road, ScansTheSameBusWithTheSameReads)
{
    const ScanResult direct = scan_on(Road::direct);
    const ScanResult os2 = scan_on(Road::os2);
    EXPECT_EQ(os2.records, direct.records);
    EXPECT_EQ(os2.reads, direct.reads);
    // Keeps the comparison from passing with two equally empty scans.
    EXPECT_EQ(direct.records.size(), 3u);
}

TEST(Os2Road, RegisterAccessesThroughItsMappingReachTheCard)
{
    Machine machine{fixtures::machine_with_test_card()};
    machine.attach(Road::os2);
    ::testing::internal::CaptureStdout();
    void *registers = map_phys_mem(0xFD000000, 0xC08000);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "mapping phys: fd000000, size: 12615680\n");
    ASSERT_NE(registers, nullptr);
    mmio_write32(registers, 0x000420, 0x40008B03);
    // The trace gives the offset from the start of the register window, not the mapped address.
    EXPECT_EQ(machine.trace().text(), "W32 000420 40008B03\n");
    unmap_phys_mem(registers, 0xC08000);
}

TEST(Os2Road, CarriesTheMachinesRefusalCode)
{
    MachineDescription description = fixtures::machine_with_test_card();
    // A code that must cross the request packets unchanged and end up in the printed text.
    description.faults.map_request_error = 87;
    Machine machine{description};
    machine.attach(Road::os2);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(map_phys_mem(0xFD000000, 0x1000), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "mapping phys: fd000000, size: 4096\nerror 87 getting linear address\n");
}

}  // namespace
}  // namespace sorva::sim
