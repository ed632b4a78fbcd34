// Initialisation and teardown: memory sizing with the two chip
// workarounds, the messages, the monitor lines, the registers saved at init
// and put back at destroy, and what a refused mapping leaves behind.
#include <gtest/gtest.h>

#include <cerrno>

#include "overlay_drivers/radeon/radeon_init.h"

using namespace radeon_vid;

TEST(RadeonMemorySizing, OnlyAZeroOnTheTwoBuggyChipsIsWorkedAround)
{
    struct Case {
        uint16_t device;
        uint32_t masked;
        radeon_memsize_fix fix;
    };
    const Case cases[] = {
        {0x4C59, 0, MEMSIZE_M6_8MB},
        {0x4C5A, 0, MEMSIZE_M6_8MB},
        {0x4C59, 0x01000000, MEMSIZE_AS_READ},
        {0x5974, 0, MEMSIZE_RS482_REREAD},
        {0x5974, 0x04000000, MEMSIZE_AS_READ},
        {0x5144, 0, MEMSIZE_AS_READ},  // any other chip keeps its 0
        {0x5159, 0, MEMSIZE_AS_READ},  // the M6's desktop sibling
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.device << " " << c.masked);
        EXPECT_EQ(radeon_memsize_fix_for(c.device, c.masked), c.fix);
    }
}

TEST(RadeonMemorySizing, TheXpress200ReadingIsScaledAndMasked)
{
    struct Case {
        uint32_t config_memsize;
        uint32_t size;
    };
    const Case cases[] = {
        {0x00F00000, 0x04000000},  // 64 MiB
        {0x00400000, 0x01000000},  // 16 MiB
        {0x00000000, 0x00000000},  // 0.4 MiB is masked away
        {0x07C00000, 0x1F000000},  // the largest the field holds
        {0x07F00000, 0x00000000},  // 512 MiB does not fit bits 24-28
        {0xC0000000, 0x00000000},  // the product wraps in 32 bits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.config_memsize);
        EXPECT_EQ(radeon_rs482_memory_size(c.config_memsize), c.size);
    }
}
