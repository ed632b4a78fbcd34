// SPDX-License-Identifier: LGPL-2.1-or-later
// Physical memory mapping: the live-mapping list, callcount, and the console
// lines of each road.  Every case runs in its own process, so the list starts
// empty.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "hwaccess/physmem.h"
#include "tests/hwaccess/fake_host.h"

namespace {

class PhysMem : public ::testing::Test {
protected:
    void SetUp() override { host.install(); }

    // Runs fn and returns what it printed.
    template <typename Fn> std::string printed(Fn fn)
    {
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        fn();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    static uintptr_t address(void *p) { return reinterpret_cast<uintptr_t>(p); }

    FakeHost host;
};

TEST_F(PhysMem, NewMappingAsksTheServiceOnceAndPrintsOneLine)
{
    void *p = nullptr;
    EXPECT_EQ(printed([&] { p = map_phys_mem(0xE8000000, 0x08000000); }),
              "mapping phys: e8000000, size: 134217728\n");
    EXPECT_EQ(address(p), 0x40000000u);
    EXPECT_EQ(host.map_requests, (std::vector<FakeHost::MapRequest>{{0xE8000000, 0x08000000}}));
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"map_open", "map_request", "map_close", "alloc_shared"}));
}

TEST_F(PhysMem, InPageOffsetIsDroppedFromAddressAndLength)
{
    void *p = nullptr;
    EXPECT_EQ(printed([&] { p = map_phys_mem(0xE8000010, 0x4000); }), "mapping phys: e8000000, size: 16384\n");
    EXPECT_EQ(address(p), 0x40000000u);
    EXPECT_EQ(host.map_requests, (std::vector<FakeHost::MapRequest>{{0xE8000000, 0x4000}}));
}

TEST_F(PhysMem, SameRangeTwiceIsAnsweredFromTheList)
{
    void *first = map_phys_mem(0xD0000000, 0x10000);
    host.events.clear();
    void *second = nullptr;
    EXPECT_EQ(printed([&] { second = map_phys_mem(0xD0000000, 0x10000); }), "");
    EXPECT_EQ(second, first);
    EXPECT_TRUE(host.events.empty());

    // callcount is 1: the first unmap drops the list, the second goes to -1
    // and finds nothing to free.
    unmap_phys_mem(second, 0x10000);
    EXPECT_EQ(host.blocks_freed, 1);
    EXPECT_TRUE(host.live_blocks.empty());
    unmap_phys_mem(first, 0x10000);
    EXPECT_EQ(host.blocks_freed, 1);
    EXPECT_EQ(host.bad_frees, 0);

    // At -1 a new mapping brings the count back to 0 only: the next unmap
    // drops the list again.
    map_phys_mem(0xD0000000, 0x10000);
    EXPECT_EQ(host.map_requests.size(), 2u);
    unmap_phys_mem(nullptr, 0);
    EXPECT_EQ(host.blocks_freed, 2);
}

struct CoverCase {
    const char *what;
    uint32_t base, size;
    bool covered;
    uintptr_t address; // when covered
};

void PrintTo(const CoverCase &c, std::ostream *os)
{
    *os << c.what;
}

class PhysMemCovering : public PhysMem, public ::testing::WithParamInterface<CoverCase> {};

// A live mapping of 0xE8000000..0xE8100000 at linear 0x40000000.
TEST_P(PhysMemCovering, RangeInsideALiveMapping)
{
    ASSERT_NE(map_phys_mem(0xE8000000, 0x100000), nullptr);
    const CoverCase &c = GetParam();
    void *p = map_phys_mem(c.base, c.size);
    if (c.covered) {
        EXPECT_EQ(host.map_requests.size(), 1u);
        EXPECT_EQ(address(p), c.address);
    } else {
        ASSERT_EQ(host.map_requests.size(), 2u);
        EXPECT_EQ(host.map_requests[1].phys_page, c.base & ~0xFFFu);
        EXPECT_EQ(address(p), 0x50000000u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PhysMemCovering,
    ::testing::Values(CoverCase{"whole", 0xE8000000, 0x100000, true, 0x40000000},
                      CoverCase{"inner page", 0xE8020000, 0x1000, true, 0x40020000},
                      CoverCase{"inner with offset", 0xE8020abc, 0x10, true, 0x40020000},
                      CoverCase{"up to the end", 0xE80FF000, 0x1000, true, 0x400FF000},
                      CoverCase{"past the end", 0xE80FF000, 0x1001, false, 0},
                      CoverCase{"before the start", 0xE7FFF000, 0x2000, false, 0},
                      CoverCase{"empty at the end", 0xE8100000, 0, true, 0x40100000}));

// A host that maps only 16 KiB of a 64 KiB request (a short register BAR):
// the list holds what was really mapped, so the query tells the shortfall
// and a range past it is asked for anew.
TEST_F(PhysMem, ShortMappingIsListedWithTheLengthReallyMapped)
{
    host.mapped_limit = 0x4000;
    void *p = nullptr;
    EXPECT_EQ(printed([&] { p = map_phys_mem(0xFE000000, 0xFFFF); }), "mapping phys: fe000000, size: 65535\n");
    ASSERT_EQ(address(p), 0x40000000u);

    const uint8_t *base = static_cast<uint8_t *>(p);
    struct Query {
        const void *linear;
        uint32_t length;
    };
    const Query queries[] = {
        {base, 0x4000},          {base + 0x3FFC, 4},  {base + 0x4000, 0}, {base + 0xFFFE, 0},
        {base - 1, 0},           {nullptr, 0},
    };
    for (const Query &q : queries)
        EXPECT_EQ(phys_mem_mapped_length(q.linear), q.length) << q.linear;

    EXPECT_EQ(map_phys_mem(0xFE003000, 0x1000), base + 0x3000);
    EXPECT_EQ(host.map_requests.size(), 1u) << "inside the mapped part: answered from the list";
    map_phys_mem(0xFE003000, 0x2000);
    ASSERT_EQ(host.map_requests.size(), 2u) << "past the mapped part: the host is asked";
    EXPECT_EQ(host.map_requests[1], (FakeHost::MapRequest{0xFE003000, 0x2000}));
}

TEST_F(PhysMem, QueryTakesTheLongestLiveMappingAndForgetsDroppedOnes)
{
    void *video = map_phys_mem(0xE0000000, 0x800000);
    EXPECT_EQ(phys_mem_mapped_length(video), 0x800000u);
    // The fake host hands out linear addresses 256 MiB apart, so a second
    // entry never overlaps the first.
    void *registers = map_phys_mem(0xE8000000, 0x10000);
    EXPECT_EQ(phys_mem_mapped_length(static_cast<uint8_t *>(registers) + 0x100), 0xFF00u);
    EXPECT_EQ(phys_mem_mapped_length(static_cast<uint8_t *>(video) + 0x7FFFFF), 1u);
    unmap_phys_mem(registers, 0x10000);
    unmap_phys_mem(video, 0x800000);
    EXPECT_EQ(phys_mem_mapped_length(video), 0u);
}

TEST_F(PhysMem, CoveredRangeFromAnUnalignedRequestKeepsItsOffset)
{
    // GPMIPhysToVirt takes requests with in-page offsets; map_phys_mem never
    // sends them, so only a direct chain shows the offset arithmetic.
    _MEMINFO second{0xE8001234, 0x10, 0, nullptr};
    _MEMINFO first{0xE8000010, 0x2000, 0, &second};
    EXPECT_EQ(printed([&] { EXPECT_EQ(GPMIPhysToVirt(&first), 0u); }), "mapping phys: e8000010, size: 8192\n");
    EXPECT_EQ(host.map_requests, (std::vector<FakeHost::MapRequest>{{0xE8000000, 0x2010}}));
    EXPECT_EQ(first.ulVirtAddr, 0x40000010u);
    EXPECT_EQ(second.ulVirtAddr, 0x40001234u);
    EXPECT_EQ(GPMIPhysToVirt(nullptr), 0u);
}

TEST_F(PhysMem, CallcountCountsNewMappingsOnly)
{
    map_phys_mem(0xE0000000, 0x1000);
    map_phys_mem(0xF0000000, 0x1000);
    unmap_phys_mem(reinterpret_cast<void *>(0x1234), 77); // arguments ignored
    EXPECT_EQ(host.blocks_freed, 0);
    EXPECT_EQ(map_phys_mem(0xF0000000, 0x1000), reinterpret_cast<void *>(0x50000000));
    EXPECT_EQ(host.map_requests.size(), 2u);
    unmap_phys_mem(nullptr, 0);
    EXPECT_EQ(host.blocks_freed, 2);

    // The list is gone: the same range is asked for again.
    EXPECT_EQ(map_phys_mem(0xF0000000, 0x1000), reinterpret_cast<void *>(0x60000000));
    EXPECT_EQ(host.map_requests.size(), 3u);
}

TEST_F(PhysMem, ServiceThatCannotBeOpenedFailsSilently)
{
    host.map_open_error = 2;
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(printed([&] { p = map_phys_mem(0xE8000000, 0x1000); }), "");
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(host.events, (std::vector<std::string>{"map_open"}));
}

TEST_F(PhysMem, RefusedRequestPrintsItsCode)
{
    host.map_request_error = 87;
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(printed([&] { p = map_phys_mem(0xE8000000, 0x1000); }),
              "mapping phys: e8000000, size: 4096\nerror 87 getting linear address\n");
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(host.events, (std::vector<std::string>{"map_open", "map_request", "map_close"}));
}

TEST_F(PhysMem, NoMemoryForTheListEntry)
{
    host.alloc_fails = true;
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(printed([&] { p = map_phys_mem(0xE8000000, 0x1000); }),
              "mapping phys: e8000000, size: 4096\nerror allocating shared mem\n");
    EXPECT_EQ(p, nullptr);

    // Nothing was listed, so the same range is asked for again.
    host.alloc_fails = false;
    EXPECT_EQ(map_phys_mem(0xE8000000, 0x1000), reinterpret_cast<void *>(0x50000000));
}

// A service that claims success but hands out address 0 or no length mapped
// made no mapping: the request fails and leaves no entry behind, so nothing
// holds the services and the next sound answer is a new mapping.
struct EmptyAnswerCase {
    const char *name;
    bool address_zero, length_zero;
};

void PrintTo(const EmptyAnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class PhysMemEmptyAnswer : public PhysMem, public ::testing::WithParamInterface<EmptyAnswerCase> {};

TEST_P(PhysMemEmptyAnswer, IsAFailedRequestRecordedNowhere)
{
    host.answers_address_zero = GetParam().address_zero;
    host.answers_length_zero = GetParam().length_zero;
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(printed([&] { p = map_phys_mem(0xE8000000, 0x1000); }),
              "mapping phys: e8000000, size: 4096\nno linear address for phys: e8000000, size: 4096\n");
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(sorva_host_use().live_mappings, 0u);
    EXPECT_TRUE(host.live_blocks.empty());
    EXPECT_EQ(host.events, (std::vector<std::string>{"map_open", "map_request", "map_close"}));

    host.answers_address_zero = host.answers_length_zero = false;
    void *sound = map_phys_mem(0xE8000000, 0x1000);
    EXPECT_NE(sound, nullptr);
    EXPECT_EQ(host.map_requests.size(), 2u);
    unmap_phys_mem(sound, 0x1000);
    EXPECT_EQ(sorva_host_use().live_mappings, 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, PhysMemEmptyAnswer,
                         ::testing::Values(EmptyAnswerCase{"address_zero", true, false},
                                           EmptyAnswerCase{"length_zero", false, true}),
                         [](const auto &test) { return std::string(test.param.name); });

TEST_F(PhysMem, RangeBeyondFourGigabytesIsRefusedWithoutAsking)
{
    EXPECT_EQ(map_phys_mem(0xFFFFF000, 0x2000), nullptr);
    EXPECT_TRUE(host.events.empty());
    EXPECT_NE(map_phys_mem(0xFFFFF000, 0x1000), nullptr);
}

TEST_F(PhysMem, WrappedEndIsNotTakenAsCovered)
{
    ASSERT_NE(map_phys_mem(0xF0000000, 0x0FFFF000), nullptr);
    // 0xF0001000 + 0x10000000 wraps to 0x00001000 in 32 bits.
    EXPECT_EQ(map_phys_mem(0xF0001000, 0x10000000), nullptr);
}

TEST(Mtrr, AlwaysSucceedsAndChangesNothing)
{
    for (int type : {0, 1, 4, -1})
        EXPECT_EQ(mtrr_set_type(0xE8000000, 0x8000000, type), 0);
    EXPECT_EQ(mtrr_set_type(0, 0, 0), 0);
}

TEST(PhysMemDevice, NoPhysicalMemoryDeviceOffOs2)
{
    EXPECT_EQ(open_mmap(), 0xFFFFFFFFu);
    close_mmap();
    EXPECT_EQ(open_mmap(), 0xFFFFFFFFu);
}

} // namespace
