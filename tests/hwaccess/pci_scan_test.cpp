// SPDX-License-Identifier: LGPL-2.1-or-later
// PCI enumeration on virtual buses: topology rules, read order and counts,
// record decoding, limits and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "hwaccess/pci.h"
#include "hwaccess/pci_config.h"
#include "tests/hwaccess/fake_host.h"

namespace {

using Slot = std::tuple<int, int, int>;

// Registers read for a present function, in the order the scan must read them. Register 0x00 comes
// first because its answer decides whether the other twelve are read, so a present function costs
// 13 reads and an absent one that is probed costs 1. The literal 13 in the totals below is this
// array's length.
constexpr unsigned kHeaderRegs[] = {0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18,
                                    0x1C, 0x20, 0x24, 0x30, 0x3C, 0x40};

class PciScan : public ::testing::Test {
protected:
    void SetUp() override { host.install(); }

    // The list has one entry more than PCI_MAX_CARDS, so a write just past the limit lands in
    // owned memory where a test can look for it. The junk count makes an expected count of 0 prove
    // that pci_scan set it.
    int scan()
    {
        records.assign(PCI_MAX_CARDS + 1, pciinfo_s{});
        count = 12345;
        return pci_scan(records.data(), &count);
    }

    // Relies on the count left by the last scan, so call scan() first.
    std::vector<Slot> slots() const
    {
        std::vector<Slot> out;
        for (unsigned i = 0; i < count; i++)
            out.emplace_back(records[i].bus, records[i].card, records[i].func);
        return out;
    }

    // Counts reads of any register of one function. The device number sits above three function
    // bits, so device 5 function 2 is matched as 0x2A.
    size_t reads_of(unsigned bus, unsigned dev, unsigned func) const
    {
        size_t n = 0;
        for (const auto &r : host.reads)
            n += r.bus == bus && r.devfn == ((dev << 3) | func);
        return n;
    }

    FakeHost host;
    std::vector<pciinfo_s> records;
    unsigned count = 0;
};

// An absent function 0 ends the work on its device after one read; functions 1 to 7 are not
// probed.
TEST_F(PciScan, EmptyBusReadsRegisterZeroOncePerSlot)
{
    ASSERT_EQ(scan(), 0);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(host.reads.size(), 32u);
    for (unsigned dev = 0; dev < 32; dev++)
        EXPECT_EQ(host.reads[dev], (FakeHost::ConfigRead{0, dev << 3, 0x00}));
}

TEST_F(PciScan, EveryReadIsOneOpenRequestClose)
{
    host.add_function(0, 0, 0, 0x1002, 0x5144);
    ASSERT_EQ(scan(), 0);
    // One present function gives 31 + 13 = 44 reads, so 132 events. The loop below indexes i + 1
    // and i + 2, which stay in range only because a wrong length stops the test here.
    ASSERT_EQ(host.events.size(), 3 * host.reads.size());
    for (size_t i = 0; i < host.events.size(); i += 3) {
        EXPECT_EQ(host.events[i], "pci_open");
        EXPECT_EQ(host.events[i + 1], "pci_read");
        EXPECT_EQ(host.events[i + 2], "pci_close");
    }
}

// Header type 0x00 has bit 7 clear, so function 1 stays unread although the host has it.
TEST_F(PciScan, SingleFunctionDeviceGivesFunctionZeroOnly)
{
    host.add_function(0, 3, 0, 0x1002, 0x5144, 0x00);
    host.add_function(0, 3, 1, 0x1002, 0x5145, 0x00); // never looked at
    ASSERT_EQ(scan(), 0);
    EXPECT_EQ(slots(), (std::vector<Slot>{{0, 3, 0}}));

    std::vector<FakeHost::ConfigRead> expected;
    for (unsigned dev = 0; dev < 32; dev++) {
        if (dev == 3)
            for (unsigned reg : kHeaderRegs)
                expected.push_back({0, 3 << 3, reg});
        else
            expected.push_back({0, dev << 3, 0x00});
    }
    EXPECT_EQ(host.reads, expected);
}

// Functions of device 5 on bus 0 and the header type of its function 0.
struct FunctionsCase {
    // Becomes part of the test's name, so keep to letters, digits and underscores.
    const char *name;
    // Ascending: the test looks at the front element to learn whether function 0 exists.
    std::vector<unsigned> present;
    // Given to function 0 only; bit 7 marks a device with several functions.
    uint8_t header_type;
    std::vector<unsigned> listed;
};

void PrintTo(const FunctionsCase &c, std::ostream *os)
{
    *os << c.name;
}

class PciScanFunctions : public PciScan, public ::testing::WithParamInterface<FunctionsCase> {};

TEST_P(PciScanFunctions, ListsEveryPresentFunctionAndReadsEachAbsentOneOnce)
{
    const FunctionsCase &c = GetParam();
    for (unsigned func : c.present)
        host.add_function(0, 5, func, 0x10DE, static_cast<uint16_t>(0x0100 + func), func == 0 ? c.header_type : 0x00);
    ASSERT_EQ(scan(), 0);
    std::vector<Slot> expected;
    for (unsigned func : c.listed)
        expected.emplace_back(0, 5, func);
    EXPECT_EQ(slots(), expected);

    const bool multi = !c.present.empty() && c.present.front() == 0 && (c.header_type & 0x80);
    size_t total = 31; // the other device numbers
    for (unsigned func = 0; func < 8; func++) {
        const bool listed = std::find(c.listed.begin(), c.listed.end(), func) != c.listed.end();
        const bool probed = func == 0 || multi;
        // For piix3_gap this gives 3 * 13 reads for functions 0, 1 and 3, one for each of the five
        // gaps and 31 for the other devices, 75 in all. For no_function_zero it is 31 + 1 = 32.
        const size_t expected_reads = listed ? 13u : probed ? 1u : 0u;
        EXPECT_EQ(reads_of(0, 5, func), expected_reads) << "function " << func;
        total += expected_reads;
    }
    EXPECT_EQ(host.reads.size(), total);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PciScanFunctions,
    ::testing::Values(FunctionsCase{"single_function", {0, 1}, 0x00, {0}},
                      FunctionsCase{"piix3_gap", {0, 1, 3}, 0x80, {0, 1, 3}},
                      FunctionsCase{"gaps_up_to_seven", {0, 2, 4, 7}, 0x80, {0, 2, 4, 7}},
                      FunctionsCase{"all_eight", {0, 1, 2, 3, 4, 5, 6, 7}, 0x80, {0, 1, 2, 3, 4, 5, 6, 7}},
                      FunctionsCase{"function_zero_alone", {0}, 0x80, {0}},
                      FunctionsCase{"no_function_zero", {1, 2}, 0x80, {}}),
    [](const auto &test) { return std::string(test.param.name); });

// Either half of the ID being 0xFFFF is enough to mean absent, and the total of 32 reads shows
// that neither device got past register 0x00.
TEST_F(PciScan, HalfAbsentIdMeansNothingThere)
{
    host.add_function(0, 1, 0, 0xFFFF, 0x1234);
    host.add_function(0, 2, 0, 0x1234, 0xFFFF);
    ASSERT_EQ(scan(), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(host.reads.size(), 32u);
}

TEST_F(PciScan, BridgesAddTheirSecondaryBusInOrderFound)
{
    host.add_pci_bridge(0, 1, 2);
    host.add_pci_bridge(0, 2, 0); // adds nothing
    host.add_pci_bridge(0, 3, 1);
    host.add_function(1, 0, 0, 0x1002, 0x5157);
    host.add_function(2, 4, 0, 0x10DE, 0x0110);
    ASSERT_EQ(scan(), 0);
    // Bus 2 precedes bus 1 because its bridge has the lower device number. Both follow the whole
    // of bus 0, since found buses are queued and not entered at once.
    EXPECT_EQ(slots(), (std::vector<Slot>{{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {2, 4, 0}, {1, 0, 0}}));
    // Three buses have 96 slots, 5 of them occupied: 91 single reads plus 65 make 156. Scanning
    // bus 0 again for the bridge at device 2 would raise this.
    EXPECT_EQ(host.reads.size(), (3 * 32 - 5) + 5 * 13u);
}

TEST_F(PciScan, SecondHostBridgeAddsTheBusNumberedAsTheListLength)
{
    host.add_host_bridge(0, 0);    // first: adds nothing
    host.add_pci_bridge(0, 1, 7);  // list: 0, 7
    host.add_host_bridge(0, 2);    // list holds 2 buses: adds bus 2
    host.add_function(2, 0, 0, 0x1002, 0x5144);
    host.add_function(7, 0, 0, 0x10DE, 0x0020);
    ASSERT_EQ(scan(), 0);
    // Bus 2 was queued behind bus 7, so its function comes last despite the lower number.
    EXPECT_EQ(slots(), (std::vector<Slot>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {7, 0, 0}, {2, 0, 0}}));
}

// The limit of 16 includes bus 0, which leaves room for secondary buses 1 to 15. All 20 bridges
// are still listed because they sit on bus 0, and the 35 records stay below the record limit, so
// only the bus limit acts here.
TEST_F(PciScan, BusesBeyondSixteenAreNotScanned)
{
    for (unsigned dev = 0; dev < 20; dev++) {
        host.add_pci_bridge(0, dev, static_cast<uint8_t>(dev + 1));
        host.add_function(dev + 1, 0, 0, 0x1002, static_cast<uint16_t>(dev));
    }
    ASSERT_EQ(scan(), 0);
    std::vector<Slot> expected;
    for (int dev = 0; dev < 20; dev++)
        expected.emplace_back(0, dev, 0);
    for (int bus = 1; bus <= 15; bus++)
        expected.emplace_back(bus, 0, 0);
    EXPECT_EQ(slots(), expected);
    for (unsigned bus = 16; bus <= 20; bus++)
        EXPECT_EQ(reads_of(bus, 0, 0), 0u) << "bus " << bus;
}

// A full list stops the recording but not the reading: all 70 functions still cost 13 reads each,
// 935 reads in total. The last record kept is number 7 * 8 + 7 = 63.
TEST_F(PciScan, SeventyFunctionsGiveSixtyFourRecordsAndTheScanGoesOn)
{
    for (unsigned dev = 0; dev < 9; dev++)
        for (unsigned func = 0; func < 8; func++)
            if (dev * 8 + func < 70)
                host.add_function(0, dev, func, 0x1000, static_cast<uint16_t>(dev * 8 + func), 0x80);
    ASSERT_EQ(scan(), 0);
    EXPECT_EQ(count, 64u);
    EXPECT_EQ(records[63].card, 7);
    EXPECT_EQ(records[63].func, 7);
    EXPECT_EQ(records[64].vendor, 0) << "written past the 64 records";
    // 70 present functions, device 8's absent functions 6 and 7, 23 empty slots.
    EXPECT_EQ(host.reads.size(), 70 * 13u + 2 + 23);
}

TEST_F(PciScan, RecordCarriesTheDecodedHeader)
{
    auto &cs = host.add_function(0, 9, 0, 0x1002, 0x5144);
    FakeHost::put32(cs, 0x04, 0x02B00007);
    FakeHost::put32(cs, 0x10, 0xE8000008);
    FakeHost::put32(cs, 0x14, 0x0000E001);
    FakeHost::put32(cs, 0x18, 0xFF8F0000);
    FakeHost::put32(cs, 0x30, 0xFEBE0001);
    ASSERT_EQ(scan(), 0);
    ASSERT_EQ(count, 1u);
    const pciinfo_s &r = records[0];
    EXPECT_EQ(r.vendor, 0x1002);
    EXPECT_EQ(r.device, 0x5144);
    // Only the low half of register 0x04 is kept.
    EXPECT_EQ(r.command, 0x0007);
    EXPECT_EQ(r.base0, 0xE8000000u);
    EXPECT_EQ(r.base1, 0x0000E000u);
    EXPECT_EQ(r.base2, 0xFF8F0000u);
    // Unlike the base registers, the ROM register keeps its low bits, so bit 0 is still set.
    EXPECT_EQ(r.baserom, 0xFEBE0001u);
}

struct BarCase {
    uint32_t reg;
    uint32_t base;
};

void PrintTo(const BarCase &c, std::ostream *os)
{
    *os << std::hex << "reg 0x" << c.reg << " -> 0x" << c.base;
}

class BarDecoding : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarDecoding, EachOfTheFirstThreeBars)
{
    for (int which = 0; which < 3; which++) {
        pci_config_reg_s pcr{};
        uint32_t *bars[] = {&pcr.bc.dv_base0, &pcr.bc.dv_base1, &pcr.bc.dv_base2};
        *bars[which] = GetParam().reg;
        pciinfo_s info{};
        unsigned n = 0;
        identify_card(&pcr, &info, &n);
        ASSERT_EQ(n, 1u);
        const uint32_t got[] = {info.base0, info.base1, info.base2};
        // The two registers left at zero must come out as 0xFFFFFFFF, which also shows that no
        // register is decoded into another's field.
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(got[i], i == which ? GetParam().base : 0xFFFFFFFFu) << "bar " << i;
    }
}

// With bit 0 set the low two bits are cleared (0xD00F gives 0xD00C); with it clear the low four
// are (0xFD00000E gives 0xFD000000). Only a register of exactly zero gives 0xFFFFFFFF, so
// 0x00000004 gives base 0.
INSTANTIATE_TEST_SUITE_P(Values, BarDecoding,
                         ::testing::Values(BarCase{0x0000E001, 0x0000E000}, BarCase{0xE8000008, 0xE8000000},
                                           BarCase{0x00000000, 0xFFFFFFFF}, BarCase{0x0000D00F, 0x0000D00C},
                                           BarCase{0xFFFFFFFF, 0xFFFFFFFC}, BarCase{0xFD00000E, 0xFD000000},
                                           BarCase{0x00000004, 0x00000000}));

TEST(IdentifyCard, RomRegisterZeroMeansTheLegacyRomAddress)
{
    pci_config_reg_s pcr{};
    pciinfo_s info[2]{};
    unsigned n = 0;
    // Each call appends at n and advances it, so the second result lands in info[1].
    identify_card(&pcr, info, &n);
    pcr._baserom = 0xFEBC0001;
    identify_card(&pcr, info, &n);
    EXPECT_EQ(info[0].baserom, 0x000C0000u);
    EXPECT_EQ(info[1].baserom, 0xFEBC0001u);
}

TEST(IdentifyCard, FullListIsLeftAlone)
{
    pci_config_reg_s pcr{};
    pcr.pcibus = 3;
    // Exactly full, without the spare entry the fixture has, so that a stray write leaves the
    // allocation.
    std::vector<pciinfo_s> list(PCI_MAX_CARDS);
    unsigned n = PCI_MAX_CARDS;
    identify_card(&pcr, list.data(), &n); // ASan: no write at index 64
    EXPECT_EQ(n, static_cast<unsigned>(PCI_MAX_CARDS));
}

TEST_F(PciScan, ConfigurationServiceThatCannotBeOpenedIsReported)
{
    host.add_function(0, 0, 0, 0x1002, 0x5144);
    host.pci_open_error = EACCES;
    EXPECT_EQ(scan(), EACCES);
    EXPECT_EQ(count, 0u);
    // The first failed open ends the scan: no retry, no further slots, and no close because
    // nothing was opened.
    EXPECT_EQ(host.events, (std::vector<std::string>{"pci_open"}));
}

// All ones in register 0x00 reads as an absent ID, so device 1 vanishes from the list. In BAR 0
// they have bit 0 set, so only the low two bits are cleared.
TEST_F(PciScan, FailedReadCountsAsAllOnes)
{
    host.add_function(0, 0, 0, 0x1002, 0x5144);
    host.add_function(0, 1, 0, 0x10DE, 0x0020);
    host.failing_reads.insert({0, 1 << 3, 0x00}); // looks absent
    host.failing_reads.insert({0, 0, 0x10});      // BAR 0 reads all ones, an I/O BAR
    ASSERT_EQ(scan(), 0);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(records[0].base0, 0xFFFFFFFCu);
    EXPECT_EQ(pci_config_read4(0, 1, 0, 0x00), 0xFFFFFFFFu);
}

// Calls pci_scan directly because scan() passes valid pointers. The check must come before the
// first configuration read.
TEST_F(PciScan, NullArgumentsAreRefused)
{
    unsigned n = 0;
    pciinfo_s one{};
    EXPECT_EQ(pci_scan(nullptr, &n), EINVAL);
    EXPECT_EQ(pci_scan(&one, nullptr), EINVAL);
    EXPECT_TRUE(host.reads.empty());
}

TEST_F(PciScan, ConfigReadSendsTheLowBytesOfItsArguments)
{
    auto &cs = host.add_function(0x01, 0x03, 0x02, 0x1002, 0x5144);
    FakeHost::put32(cs, 0x08, 0x03000012);
    // Bus 0x101 is sent as 0x01 and register 0x108 as 0x08; device 3 function 2 packs to (3 << 3)
    // | 2 = 0x1A.
    EXPECT_EQ(pci_config_read4(0x101, 0x03, 0x02, 0x108), 0x03000012u);
    EXPECT_EQ(host.reads, (std::vector<FakeHost::ConfigRead>{{0x01, 0x1A, 0x08}}));
}

} // namespace
