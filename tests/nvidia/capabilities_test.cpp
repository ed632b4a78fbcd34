// SPDX-License-Identifier: LGPL-2.1-or-later
// What the driver reports without a card: capabilities, formats and the
// colour-key words of each screen depth.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "overlay_drivers/nvidia/nv_equalizer.h"
#include "overlay_drivers/nvidia/nv_operations.h"
#include "overlay_drivers/nvidia/nv_overlay.h"
#include "overlay_drivers/nvidia/nvidia_drv.h"

using namespace nvidia_vid;

// Calls the driver's entry points and helpers directly, with no simulated machine set up, and
// compares their answers with fixed values. The cases cover the capability record, the format
// query, the colour-key word and the table of function pointers that leads callers to the driver.
// No test here probes a card, and the capability record is expected to show device id 0xFFFF.
TEST(NvCapabilities, BeforeAnyProbe)
{
    sorva_capability_s cap;
    // A fill other than 0 exposes bytes that nv_get_caps leaves unwritten, in the reserved words
    // as well as in the text padding.
    std::memset(&cap, 0xA5, sizeof cap);
    EXPECT_EQ(nv_get_caps(&cap), 0);
    EXPECT_STREQ(cap.name, "NVIDIA RIVA OVERLAY DRIVER");
    EXPECT_GT(std::strlen(cap.author), 0u);
    EXPECT_EQ(cap.type, TYPE_OUTPUT);
    EXPECT_EQ(cap.maxwidth, 2046);
    EXPECT_EQ(cap.maxheight, 2046);
    EXPECT_EQ(cap.minwidth, 4);
    EXPECT_EQ(cap.minheight, 4);
    EXPECT_EQ(cap.maxframerate, -1);
    EXPECT_EQ(cap.flags, 0x30);
    EXPECT_EQ(cap.vendor_id, 0x12D2);
    EXPECT_EQ(cap.device_id, 0xFFFF);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(cap.reserved0[i], 0u);
        EXPECT_EQ(cap.reserved1[i], 0u);
    }
    // Text fields are zero-padded to their end.
    for (size_t i = std::strlen(cap.name); i < sizeof cap.name; i++)
        EXPECT_EQ(cap.name[i], 0);
    for (size_t i = std::strlen(cap.author); i < sizeof cap.author; i++)
        EXPECT_EQ(cap.author[i], 0);
}

TEST(NvCapabilities, PackedYuvFormatsOnly)
{
    struct Case {
        uint32_t fourcc;
        int result;
        uint32_t depth, flags;
    };
    const Case cases[] = {
        {0x59565955, 0, 0x1FF, 0xB},      // UYVY
        {0x32595559, 0, 0x1FF, 0xB},      // YUY2
        {0x32315659, ENOSYS, 0, 0},       // YV12
        {0x10524742, ENOSYS, 0, 0},       // BGR16
        {0, ENOSYS, 0, 0},
    };
    for (const Case &c : cases) {
        // The flags go in as 0x7FF, so the 0 expected beside ENOSYS shows that a refusal clears
        // them.
        sorva_fourcc_s query{c.fourcc, VID_DEPTH_ALL, (sorva_cap)0x7FF};
        EXPECT_EQ(nv_query_fourcc(&query), c.result) << std::hex << c.fourcc;
        EXPECT_EQ(query.fourcc, c.fourcc);
        EXPECT_EQ((uint32_t)query.depth, c.depth) << std::hex << c.fourcc;
        EXPECT_EQ((uint32_t)query.flags, c.flags) << std::hex << c.fourcc;
    }
}

TEST(NvCapabilities, ColourKeyWordPerDepth)
{
    struct Case {
        uint32_t depth, key, word;
    };
    // At depth 15 a channel keeps its top five bits and bit 15 is set: 0xFF00FF gives 0x7C00 |
    // 0x001F | 0x8000 = 0xFC1F. Bit 15 is set at depth 16 too, so 0x010203, whose channels shift
    // down to 0, still gives 0x8000. Depth 32 adds bit 31 to the key, and depths 8 and 4 give 0.
    const Case cases[] = {
        {15, 0x00FF00FF, 0xFC1F}, {16, 0x00FF00FF, 0xF81F}, {32, 0x00FF00FF, 0x80FF00FF},
        {8, 0x00FF00FF, 0},       {4, 0x00FF00FF, 0},       {15, 0x00010203, 0x8000},
        {16, 0x00010203, 0x8000}, {16, 0x00FFFFFF, 0xFFFF}, {15, 0x00FFFFFF, 0xFFFF},
        {32, 0x00000000, 0x80000000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nv_colorkey_word(c.depth, c.key), c.word) << c.depth << " " << std::hex << c.key;
}

TEST(NvCapabilities, OperationsTable)
{
    EXPECT_STREQ(nvidia_drv.name, "nvidia");
    EXPECT_EQ(nvidia_drv.next, nullptr);
    EXPECT_EQ(nvidia_drv.probe, &nv_probe);
    EXPECT_EQ(nvidia_drv.get_caps, &nv_get_caps);
    EXPECT_EQ(nvidia_drv.query_fourcc, &nv_query_fourcc);
    EXPECT_EQ(nvidia_drv.init, &nv_init);
    EXPECT_EQ(nvidia_drv.destroy, &nv_destroy);
    EXPECT_EQ(nvidia_drv.config_playback, &nv_config_playback);
    EXPECT_EQ(nvidia_drv.playback_on, &nv_playback_on);
    EXPECT_EQ(nvidia_drv.playback_off, &nv_playback_off);
    EXPECT_EQ(nvidia_drv.frame_sel, &nv_frame_sel);
    EXPECT_EQ(nvidia_drv.get_eq, &nv_get_eq);
    EXPECT_EQ(nvidia_drv.set_eq, &nv_set_eq);
    EXPECT_EQ(nvidia_drv.set_gkey, &nv_set_gkeys);
    // A null slot is an operation this driver does not offer.
    EXPECT_EQ(nvidia_drv.get_deint, nullptr);
    EXPECT_EQ(nvidia_drv.set_deint, nullptr);
    EXPECT_EQ(nvidia_drv.copy_frame, nullptr);
    EXPECT_EQ(nvidia_drv.get_gkey, nullptr);
    EXPECT_EQ(nvidia_drv.get_num_fx, nullptr);
    EXPECT_EQ(nvidia_drv.get_fx, nullptr);
    EXPECT_EQ(nvidia_drv.set_fx, nullptr);
}
