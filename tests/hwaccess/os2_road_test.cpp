// SPDX-License-Identifier: LGPL-2.1-or-later
// The OS/2 road over the stand-in: the same scan records, mappings and lines
// as the direct road over the same backend, the wire layout of its packets,
// and the refusal of malformed requests.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "hwaccess/host/os2/os2_base.h"
#include "hwaccess/host/os2/os2_road.h"
#include "hwaccess/host/os2/os2_wire.h"
#include "hwaccess/pci.h"
#include "hwaccess/physmem.h"
#include "tests/hwaccess/fake_host.h"

namespace {

// Wire offsets, independent of the named constants and views.
static_assert(offsetof(_PCI_PARM, Parm_Read_Config.BusNum) == 1);
// Bus, device and function, register and size take one byte each after the sub-function, which is
// why the tests can write a read request as the plain bytes 3, 0, 9 << 3, 0x3C, 4.
static_assert(offsetof(_PCI_PARM, Parm_Read_Config.ConfigReg) == 3);
static_assert(offsetof(_PCI_PARM, Parm_Read_Config.Size) == 4);
static_assert(offsetof(_PCI_PARM, Parm_Find_Dev.VendorID) == 3);
static_assert(offsetof(_PCI_PARM, Parm_Find_Dev.Index) == 5);
static_assert(offsetof(_PCI_PARM, Parm_Find_ClassCode.Index) == 5);
// A 32-bit field at an odd offset exists only in a packed structure; with natural alignment it
// would move to 8 and this assertion would fail.
static_assert(offsetof(_PCI_PARM, Parm_Write_Config.Data) == 5);
// The value follows a one-byte return code, which makes the read answer 5 bytes long.
static_assert(offsetof(_PCI_DATA, Data_Read_Config.Data) == 1);
static_assert(offsetof(_PCI_DATA, Data_Bios_Info.LastBus) == 4);
static_assert(offsetof(_PCI_DATA, Data_Find_Dev.DevFunc) == 2);
static_assert(offsetof(_GETLINIOCTLDATA, ApertureSize) == 8);
static_assert(offsetof(_GETLINIOCTLDATA, LinearAddress) == 12);
static_assert(offsetof(_GETLINIOCTLDATA, LinearFlags) == 16);

// Host bridges, a PCI-to-PCI bridge, multi-function and BAR-carrying devices.
void build_bus(FakeHost &h)
{
    h.add_host_bridge(0, 0);
    // Three functions of one device, alike except for the device ID. Their BARs and ROM base carry
    // flag bits in the low end, so the comparison of the two roads covers the masking as well.
    for (unsigned func = 0; func < 3; func++) {
        auto &cs = h.add_function(0, 1, func, 0x1002, static_cast<uint16_t>(0x5144 + func), 0x80);
        FakeHost::put32(cs, 0x04, 0x0007);
        FakeHost::put32(cs, 0x10, 0xE8000008);
        FakeHost::put32(cs, 0x14, 0x0000D001);
        FakeHost::put32(cs, 0x18, 0xFF8F0000);
        FakeHost::put32(cs, 0x30, 0xFEBE0001);
    }
    h.add_pci_bridge(0, 2, 3);
    h.add_host_bridge(0, 4);
    h.add_function(3, 0, 0, 0x10DE, 0x0110);
    h.add_function(2, 5, 0, 0x10DE, 0x0020);
}

using Record = std::tuple<int, int, int, unsigned, unsigned, unsigned, uint32_t, uint32_t, uint32_t, uint32_t>;

// All that one scan leaves behind: its result, the records copied out as comparable tuples, and
// the backend's log of configuration reads and calls.
struct ScanRun {
    int rc;
    std::vector<Record> records;
    std::vector<FakeHost::ConfigRead> reads;
    std::vector<std::string> events;
};

// The scan through the installed services over host as the backend: direct,
// or through the OS/2 road and the stand-in.
ScanRun scan_over(FakeHost &host, bool os2_road)
{
    if (os2_road) {
        os2_standin_set_backend(host.services());
        sorva_set_host_services(os2_host_services());
    } else {
        sorva_set_host_services(host.services());
    }
    std::vector<pciinfo_s> list(PCI_MAX_CARDS);
    unsigned n = 0;
    ScanRun run;
    run.rc = pci_scan(list.data(), &n);
    // Only the first n entries were filled in by the scan; the rest of the list is left out of the
    // comparison.
    for (unsigned i = 0; i < n; i++) {
        const pciinfo_s &r = list[i];
        run.records.emplace_back(r.bus, r.card, r.func, r.vendor, r.device, r.command, r.base0, r.base1, r.base2,
                                 r.baserom);
    }
    run.reads = host.reads;
    run.events = host.events;
    sorva_set_host_services(nullptr);
    os2_standin_set_backend(nullptr);
    return run;
}

TEST(Os2Road, ScanGivesTheSameRecordsAndReadsAsTheDirectRoad)
{
    FakeHost direct_host, road_host;
    build_bus(direct_host);
    build_bus(road_host);
    ScanRun direct = scan_over(direct_host, false);
    ScanRun road = scan_over(road_host, true);
    // The direct road is checked against fixed figures first. Otherwise two scans that both found
    // nothing would pass as equal. build_bus adds eight functions: two host bridges, one PCI
    // bridge, three functions of one card and two single devices.
    ASSERT_EQ(direct.rc, 0);
    ASSERT_EQ(direct.records.size(), 8u);
    EXPECT_EQ(road.rc, 0);
    EXPECT_EQ(road.records, direct.records);
    EXPECT_EQ(road.reads, direct.reads);
    EXPECT_EQ(road.events, direct.events); // one open, one request, one close per read
}

TEST(Os2Road, FailedReadAndRefusedAccessCarryOver)
{
    FakeHost direct_host, road_host;
    for (FakeHost *h : {&direct_host, &road_host}) {
        build_bus(*h);
        // The key is bus 0, device 1 function 1 packed as 1 << 3 | 1 = 9, and register 0x10, the
        // first BAR.
        h->failing_reads.insert({0, 1 << 3 | 1, 0x10});
    }
    ScanRun direct = scan_over(direct_host, false);
    ScanRun road = scan_over(road_host, true);
    // Record 2 is that function, after the host bridge and function 0, and element 6 is base0. A
    // failed read counts as all ones; bit 0 then marks it as an I/O BAR, whose low two bits are
    // cleared, giving 0xFFFFFFFC.
    EXPECT_EQ(std::get<6>(direct.records[2]), 0xFFFFFFFCu);
    EXPECT_EQ(road.records, direct.records);

    FakeHost denied;
    denied.pci_open_error = EACCES;
    // A refusal for lack of rights comes through with its own code, while an absent device arrives
    // as ENODEV, not as the backend's ENOENT.
    EXPECT_EQ(scan_over(denied, true).rc, EACCES);
    FakeHost missing;
    missing.pci_open_error = ENOENT;
    EXPECT_EQ(scan_over(missing, true).rc, ENODEV);
}

// What one sequence of map and unmap calls printed and returned, with the requests and events the
// backend saw.
struct MapRun {
    std::string printed;
    std::vector<uintptr_t> addresses;
    std::vector<FakeHost::MapRequest> requests;
    std::vector<std::string> events;
};

// A new mapping, one inside it, another new one, then both drivers' unmaps,
// which leave the list empty for the next run.
MapRun map_over(FakeHost &host, bool os2_road)
{
    if (os2_road) {
        os2_standin_set_backend(host.services());
        sorva_set_host_services(os2_host_services());
    } else {
        sorva_set_host_services(host.services());
    }
    MapRun run;
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    // The second range lies wholly within the first, so it needs no new request. It starts at
    // 0x2010 into it, and the tests expect the address of its page, 0x2000 in.
    for (auto [base, size] : {std::pair<uint32_t, uint32_t>{0xE8000000, 0x4000}, {0xE8002010, 0x100},
                              {0xD0000000, 0x80000}}) {
        run.addresses.push_back(reinterpret_cast<uintptr_t>(map_phys_mem(base, size)));
    }
    unmap_phys_mem(nullptr, 0);
    unmap_phys_mem(nullptr, 0);
    // The captured text is complete only once stdout has been flushed, since the library's lines
    // may still be in the buffer.
    std::fflush(stdout);
    run.printed = ::testing::internal::GetCapturedStdout();
    run.requests = host.map_requests;
    run.events = host.events;
    sorva_set_host_services(nullptr);
    os2_standin_set_backend(nullptr);
    return run;
}

TEST(Os2Road, MappingsAreTheSameAsOnTheDirectRoad)
{
    // The second address does not fit in the packet's 32-bit linear field. It checks that the OS/2
    // road still returns the full pointer on a 64-bit machine.
    for (uintptr_t first_linear : {uintptr_t{0x40000000}, uintptr_t{0x7F1234560000}}) {
        FakeHost direct_host, road_host;
        direct_host.next_linear = road_host.next_linear = first_linear;
        MapRun direct = map_over(direct_host, false);
        MapRun road = map_over(road_host, true);
        // Fixes the direct road's results by value: the first mapping, the page 0x2000 inside it,
        // and the fake host's next mapping 0x10000000 further on. The OS/2 road is then held to
        // the same.
        ASSERT_EQ(direct.addresses,
                  (std::vector<uintptr_t>{first_linear, first_linear + 0x2000, first_linear + 0x10000000}));
        EXPECT_EQ(road.addresses, direct.addresses) << std::hex << first_linear;
        EXPECT_EQ(road.printed, direct.printed);
        EXPECT_EQ(road.requests, direct.requests);
        EXPECT_EQ(road.events, direct.events);
        // The shared memory taken on the way must all have been given back, and each block freed
        // only by its own address.
        EXPECT_TRUE(road_host.live_blocks.empty());
        EXPECT_EQ(road_host.bad_frees, 0);
    }
}

TEST(Os2Road, MappingFailuresPrintTheSameLines)
{
    // One fault for each stage: opening the device, the request itself, allocating memory for the
    // list entry, and a request that succeeds but answers with address zero.
    const std::vector<std::function<void(FakeHost &)>> faults = {
        [](FakeHost &h) { h.map_open_error = ENOENT; },
        [](FakeHost &h) { h.map_request_error = 87; },
        [](FakeHost &h) { h.alloc_fails = true; },
        [](FakeHost &h) { h.answers_address_zero = true; },
    };
    // Each fault gets fresh hosts, so no event or allocation from one round shows up in the next.
    for (size_t i = 0; i < faults.size(); i++) {
        FakeHost direct_host, road_host;
        faults[i](direct_host);
        faults[i](road_host);
        MapRun direct = map_over(direct_host, false);
        MapRun road = map_over(road_host, true);
        // None of the three requests in the sequence may yield an address, and the index tells
        // which fault broke that.
        EXPECT_EQ(direct.addresses, (std::vector<uintptr_t>{0, 0, 0})) << i;
        EXPECT_EQ(road.addresses, direct.addresses) << i;
        EXPECT_EQ(road.printed, direct.printed) << i;
        EXPECT_EQ(road.events, direct.events) << i;
    }
}

// A backend that maps only part of an aperture (a region shorter than the
// request): the direct road reports the part, the packet has no room for it,
// so the OS/2 road maps all or nothing.
TEST(Os2Road, ApertureRunningPastTheRegionIsMappedWholeOrNotAtAll)
{
    // covered is what phys_mem_mapped_length should report for the returned pointer; on the
    // refused road that pointer is null and the length 0.
    struct Case {
        bool os2_road;
        bool mapped;
        uint32_t covered;
        const char *printed;
    };
    // Of the 0x4000 bytes asked for only 0x2000 can be mapped. The direct road returns those and
    // reports 0x2000, while the OS/2 road prints an error and returns nothing.
    const Case cases[] = {
        {false, true, 0x2000, "mapping phys: e8000000, size: 16384\n"},
        {true, false, 0, "mapping phys: e8000000, size: 16384\nerror 487 getting linear address\n"},
    };
    for (const Case &c : cases) {
        FakeHost host;
        host.mapped_limit = 0x2000;
        if (c.os2_road) {
            os2_standin_set_backend(host.services());
            sorva_set_host_services(os2_host_services());
        } else {
            sorva_set_host_services(host.services());
        }
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        void *linear = map_phys_mem(0xE8000000, 0x4000);
        std::fflush(stdout);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed) << c.os2_road;
        EXPECT_EQ(linear != nullptr, c.mapped) << c.os2_road;
        EXPECT_EQ(phys_mem_mapped_length(linear), c.covered) << c.os2_road;
        // A refused aperture must not stay on the list of mappings, and a partial one counts as a
        // single mapping.
        EXPECT_EQ(sorva_host_use().live_mappings, c.mapped ? 1u : 0u) << c.os2_road;
        // The list outlives the loop's host, so the mapping is removed before the next case counts
        // again.
        if (linear)
            unmap_phys_mem(linear, 0x4000);
        sorva_set_host_services(nullptr);
        os2_standin_set_backend(nullptr);
    }
}

TEST(Os2Road, KeyWaitGoesToTheKeyboard)
{
    FakeHost host;
    os2_standin_set_backend(host.services());
    sorva_set_host_services(os2_host_services());
    sorva_console_wait_key();
    sorva_set_host_services(nullptr);
    os2_standin_set_backend(nullptr);
    EXPECT_EQ(host.keys_waited, 1);
}

// The stand-in's base services called directly, with the wire values spelled
// out as numbers.
class Os2StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        build_bus(host);
        // Device 9 has a recognisable value at register 0x3C for the packet test to read back. No
        // services are installed here: the tests call the Dos and Kbd functions themselves.
        FakeHost::put32(host.add_function(0, 9, 0, 0x1002, 0x5157), 0x3C, 0x0000010B);
        os2_standin_set_backend(host.services());
    }
    void TearDown() override { os2_standin_set_backend(nullptr); }

    // The result code goes to last_rc and the handle is returned, which stays 0 if the open was
    // refused without setting it.
    HFILE open(const char *name, ULONG attribute, ULONG flags, ULONG mode)
    {
        HFILE h = 0;
        ULONG action = 0;
        last_rc = DosOpen(name, &h, &action, 0, attribute, flags, mode, nullptr);
        return h;
    }
    // These two helpers hold the only combinations of attribute, flags and mode that the tests
    // expect to be accepted; the refusal cases differ from them in the name or in a single value.
    HFILE open_oemhlp() { return open("OEMHLP$", 0x0000, 0x0001, 0x0042); }
    HFILE open_screen() { return open("SCREEN$", 0x0004, 0x0001, 0x4042); }

    // Counts how often the backend logged this event, by adding 1 for each match.
    size_t count(const std::string &event) const
    {
        size_t n = 0;
        for (const auto &e : host.events)
            n += e == event;
        return n;
    }

    FakeHost host;
    APIRET last_rc = 0;
};

TEST_F(Os2StandIn, OpensOnlyTheKnownDevicesWithTheirModes)
{
    struct Case {
        const char *name;
        ULONG attribute, flags, mode;
        APIRET rc;
    };
    // The first two have unknown names, close to or unlike the real ones, and get a not-found
    // error. The others name a known device but change one argument, which must be reported as an
    // invalid parameter.
    const Case cases[] = {
        {"OEMHLP", 0x0000, 0x0001, 0x0042, ERROR_FILE_NOT_FOUND},
        {"\\DEV\\PMAP$", 0x0004, 0x0001, 0x00C0, ERROR_FILE_NOT_FOUND},
        {"OEMHLP$", 0x0004, 0x0001, 0x0042, ERROR_INVALID_PARAMETER},
        {"OEMHLP$", 0x0000, 0x0012, 0x0042, ERROR_INVALID_PARAMETER},
        {"OEMHLP$", 0x0000, 0x0001, 0x0040, ERROR_INVALID_PARAMETER},
        {"OEMHLP$", 0x0000, 0x0001, 0x4042, ERROR_INVALID_PARAMETER},
        {"SCREEN$", 0x0000, 0x0001, 0x4042, ERROR_INVALID_PARAMETER},
        {"SCREEN$", 0x0004, 0x0001, 0x0042, ERROR_INVALID_PARAMETER},
    };
    for (const Case &c : cases) {
        open(c.name, c.attribute, c.flags, c.mode);
        EXPECT_EQ(last_rc, c.rc) << c.name << std::hex << " " << c.attribute << " " << c.flags << " " << c.mode;
    }
    HFILE h = 0;
    ULONG action = 0;
    // Everything is right here except the file size of 16, which makes no sense for a device.
    EXPECT_EQ(DosOpen("OEMHLP$", &h, &action, 16, 0, 0x0001, 0x0042, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(host.events.empty()) << "a refused open reached the backend";

    HFILE oemhlp = open_oemhlp();
    EXPECT_EQ(last_rc, NO_ERROR);
    HFILE screen = open_screen();
    EXPECT_EQ(last_rc, NO_ERROR);
    // Opening OEMHLP$ opens the backend's configuration access and opening SCREEN$ its mapping
    // access, each at the time of the open.
    EXPECT_EQ(host.events, (std::vector<std::string>{"pci_open", "map_open"}));
    EXPECT_EQ(DosClose(oemhlp), NO_ERROR);
    // The handle is gone after the first close. The event list below has a single pci_close, so
    // the second attempt does not reach the backend.
    EXPECT_EQ(DosClose(oemhlp), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosClose(screen), NO_ERROR);
    EXPECT_EQ(host.events, (std::vector<std::string>{"pci_open", "map_open", "pci_close", "map_close"}));
}

TEST_F(Os2StandIn, ReadsConfigurationFromAWellFormedPacket)
{
    HFILE h = open_oemhlp();
    // Sub-function 3, bus 0, device 9 function 0, register 0x3C, size 4.
    uint8_t parm[9] = {3, 0x00, 9 << 3, 0x3C, 4, 0, 0, 0, 0};
    // Starts as 0xEE so that the zero expected afterwards can only be a return code the call has
    // written.
    uint8_t data[5] = {0xEE, 0, 0, 0, 0};
    ULONG parm_length = 4, data_length = 4;
    ASSERT_EQ(DosDevIOCtl(h, 0x80, 0x0B, parm, 9, &parm_length, data, 5, &data_length), NO_ERROR);
    EXPECT_EQ(data[0], 0);
    // The value comes back lowest byte first: 0x0B, 0x01, 0, 0 is 0x0000010B.
    EXPECT_EQ(data[1] | data[2] << 8 | data[3] << 16 | data[4] << 24, 0x0000010B);
    // The length went in as 4 and must come out as the size of the whole answer, the return code
    // and four bytes of data.
    EXPECT_EQ(data_length, 5u);
    EXPECT_EQ(host.reads, (std::vector<FakeHost::ConfigRead>{{0, 9 << 3, 0x3C}}));
    DosClose(h);
}

TEST_F(Os2StandIn, RefusesMalformedPciRequests)
{
    HFILE h = open_oemhlp();
    struct Case {
        const char *what;
        // The defaults describe a valid request, and each case spoils one of them, so a refusal
        // can be traced to that one value.
        ULONG category = 0x80, function = 0x0B, parm_max = 9, parm_in = 4, data_max = 5, data_in = 4;
        uint8_t subfunc = 3, reg = 0x00, size = 4;
        bool no_data = false, no_parm_length = false;
        APIRET rc = ERROR_INVALID_PARAMETER;
    };
    std::vector<Case> cases(13);
    cases[0].what = "category", cases[0].category = 0x81, cases[0].rc = ERROR_INVALID_CATEGORY;
    cases[1].what = "function", cases[1].function = 0x0A, cases[1].rc = ERROR_INVALID_FUNCTION;
    cases[2].what = "parameter packet length", cases[2].parm_max = 8;
    cases[3].what = "parameter length beyond the packet", cases[3].parm_in = 10;
    cases[4].what = "data packet length", cases[4].data_max = 4;
    cases[5].what = "data length beyond the packet", cases[5].data_in = 6;
    cases[6].what = "sub-function", cases[6].subfunc = 2;
    cases[7].what = "write sub-function", cases[7].subfunc = 4;
    cases[8].what = "size", cases[8].size = 2;
    cases[9].what = "unaligned register", cases[9].reg = 0x06;
    cases[10].what = "no data packet", cases[10].no_data = true;
    cases[11].what = "no parameter length", cases[11].no_parm_length = true;
    cases[12].what = "well formed", cases[12].rc = NO_ERROR;
    for (const Case &c : cases) {
        // One byte longer than the real packet, as is the data buffer, so the lengths of 10 and 6
        // claimed by two cases still lie within the arrays.
        uint8_t parm[10] = {c.subfunc, 0, 0, c.reg, c.size};
        uint8_t data[6] = {};
        ULONG parm_length = c.parm_in, data_length = c.data_in;
        EXPECT_EQ(DosDevIOCtl(h, c.category, c.function, parm, c.parm_max, c.no_parm_length ? nullptr : &parm_length,
                              c.no_data ? nullptr : data, c.data_max, &data_length),
                  c.rc)
            << c.what;
    }
    EXPECT_EQ(count("pci_read"), 1u) << "only the well-formed request reaches the backend";
    DosClose(h);
    uint8_t parm[9] = {3, 0, 0, 0, 4};
    uint8_t data[5] = {};
    ULONG parm_length = 4, data_length = 4;
    // The same valid request is refused once its handle has been closed.
    EXPECT_EQ(DosDevIOCtl(h, 0x80, 0x0B, parm, 9, &parm_length, data, 5, &data_length), ERROR_INVALID_HANDLE);
}

TEST_F(Os2StandIn, RefusesMalformedLinearAddressRequests)
{
    HFILE h = open_screen();
    struct Case {
        const char *what;
        ULONG category = 0x80, function = 0x0B, parm_max = 20, parm_in = 20;
        uint32_t length = 20, phys = 0xE8000000, flags = 0x2030;
        bool with_data = false;
        APIRET rc = ERROR_INVALID_PARAMETER;
    };
    std::vector<Case> cases(9);
    cases[0].what = "category", cases[0].category = 0x82, cases[0].rc = ERROR_INVALID_CATEGORY;
    cases[1].what = "function", cases[1].function = 0x0C, cases[1].rc = ERROR_INVALID_FUNCTION;
    cases[2].what = "packet length field", cases[2].length = 16;
    cases[3].what = "linear flags", cases[3].flags = 0x0030;
    cases[4].what = "unaligned physical address", cases[4].phys = 0xE8000010;
    cases[5].what = "parameter packet length", cases[5].parm_max = 24;
    cases[6].what = "parameter length", cases[6].parm_in = 16;
    cases[7].what = "a data packet", cases[7].with_data = true;
    cases[8].what = "well formed", cases[8].rc = NO_ERROR;
    for (const Case &c : cases) {
        // In wire order: packet length, physical address, size, linear address to be filled in,
        // flags. The sixth word only makes room for the case that claims 24 bytes.
        uint32_t packet[6] = {c.length, c.phys, 0x8000, 0, c.flags};
        uint8_t data[4] = {};
        ULONG parm_length = c.parm_in, data_length = 4;
        EXPECT_EQ(DosDevIOCtl(h, c.category, c.function, packet, c.parm_max, &parm_length,
                              c.with_data ? data : nullptr, c.with_data ? 4 : 0, c.with_data ? &data_length : nullptr),
                  c.rc)
            << c.what;
        if (c.rc == NO_ERROR) {
            EXPECT_NE(packet[3], 0u);
            // The packet holds a 32-bit value that stands for the backend's address, and this call
            // translates it back. Offsets within the 0x8000 bytes translate too, up to 0x7FFF, and
            // the first byte past the end gives 0.
            EXPECT_EQ(os2_standin_address_of_linear(packet[3]), 0x40000000u);
            EXPECT_EQ(os2_standin_address_of_linear(packet[3] + 0x7FFF), 0x40007FFFu);
            EXPECT_EQ(os2_standin_address_of_linear(packet[3] + 0x8000), 0u);
        }
    }
    // Of the nine requests only the valid one reached the backend, with its address and size
    // unchanged.
    EXPECT_EQ(host.map_requests, (std::vector<FakeHost::MapRequest>{{0xE8000000, 0x8000}}));
    DosClose(h);
}

TEST_F(Os2StandIn, RefusesOtherSharedMemoryAndKeyboardRequests)
{
    PVOID block = nullptr;
    // Each of these four departs from the accepted call in one argument: the flags, a name, a size
    // of zero, or no place for the result.
    EXPECT_EQ(DosAllocSharedMem(&block, nullptr, 16, 0x0013), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocSharedMem(&block, "\\SHAREMEM\\LIST", 16, 0x112), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocSharedMem(&block, nullptr, 0, 0x112), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocSharedMem(nullptr, nullptr, 16, 0x112), ERROR_INVALID_PARAMETER);
    // The refusals are made before the backend is asked for memory, so nothing has to be freed
    // after them.
    EXPECT_EQ(count("alloc_shared"), 0u);
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 16, 0x112), NO_ERROR);
    EXPECT_EQ(host.live_blocks.count(block), 1u);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
    EXPECT_EQ(host.blocks_freed, 1);
    EXPECT_EQ(DosFreeMem(nullptr), ERROR_INVALID_ADDRESS);

    KBDKEYINFO key;
    // Only a waiting read on keyboard handle 0 is accepted. The count stays 0 until the valid
    // call, so a refused one does not make the backend wait for a key.
    EXPECT_EQ(KbdCharIn(&key, 1, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(KbdCharIn(&key, IO_WAIT, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(host.keys_waited, 0);
    EXPECT_EQ(KbdCharIn(&key, IO_WAIT, 0), NO_ERROR);
    EXPECT_EQ(host.keys_waited, 1);
}

TEST_F(Os2StandIn, DetachedStandInHasNoDevices)
{
    // Undoes what SetUp attached. Devices are then not found and memory is not available, and the
    // empty event list shows that the old backend is no longer called.
    os2_standin_set_backend(nullptr);
    open_oemhlp();
    EXPECT_EQ(last_rc, ERROR_FILE_NOT_FOUND);
    PVOID block = nullptr;
    EXPECT_EQ(DosAllocSharedMem(&block, nullptr, 16, 0x112), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_TRUE(host.events.empty());
}

} // namespace
