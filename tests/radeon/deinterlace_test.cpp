// Which field pattern each interlace flag selects, and what the query
// reports back.
#include <gtest/gtest.h>

#include <cstdint>

#include "overlay_drivers/radeon/radeon_deinterlace.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"

using namespace radeon_vid;

TEST(RadeonDeinterlace, ChoiceOfEachFlag)
{
    constexpr uint32_t in_force = 0x12345678;
    constexpr uint32_t asked = 0xCAFEBABE;
    struct Case {
        uint32_t flags;
        int32_t on;
        uint32_t pattern;
    };
    const Case cases[] = {
        {CFG_INTERLACED, 1, 0x900AAAAA},
        {CFG_EVEN_ODD_INTERLACING, 1, 0x900AAAAA},
        {CFG_ODD_EVEN_INTERLACING, 1, 0x00055555},
        {CFG_UNIQUE_INTERLACING, 1, asked},
        // off keeps the pattern in force
        {CFG_NON_INTERLACED, 0, in_force},
        {CFG_UNKNOWN_INTERLACING, 0, in_force},
        {3, 0, in_force},
        {6, 0, in_force},
    };
    for (const Case &c : cases) {
        sorva_deinterlace_s info{(sorva_interlace_flag)c.flags, asked};
        const radeon_deinterlace_choice_s got = radeon_deinterlace_choice(&info, in_force);
        EXPECT_EQ(got.deinterlace_on, c.on) << c.flags;
        EXPECT_EQ(got.deinterlace_pattern, c.pattern) << c.flags;
    }
}

// Any pattern in force reads back as a unique pattern; off leaves the
// caller's pattern alone.
TEST(RadeonDeinterlace, QueryReportsTheStateInForce)
{
    struct Case {
        int32_t on;
        uint32_t pattern;
        sorva_interlace_flag flags;
        uint32_t reported_pattern;
    };
    const Case cases[] = {
        {1, 0x900AAAAA, CFG_UNIQUE_INTERLACING, 0x900AAAAA},
        {1, 0x00055555, CFG_UNIQUE_INTERLACING, 0x00055555},
        {0, 0x00055555, CFG_NON_INTERLACED, 0xDEADBEEF},
    };
    for (const Case &c : cases) {
        radeon.besr.deinterlace_on = c.on;
        radeon.besr.deinterlace_pattern = c.pattern;
        sorva_deinterlace_s info{CFG_INTERLACED, 0xDEADBEEF};
        EXPECT_EQ(radeon_playback_get_deint(&info), 0);
        EXPECT_EQ(info.flags, c.flags) << c.on << " " << c.pattern;
        EXPECT_EQ(info.deinterlace_pattern, c.reported_pattern) << c.on << " " << c.pattern;
    }
}
