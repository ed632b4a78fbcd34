// SPDX-License-Identifier: LGPL-2.1-or-later
// The frame layout a client paints by, from a configured record alone.
#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds a table of configured playback records to svlGetFramePlanes and compares the planes it
// reports with hand-computed ones. Each row goes through configured(), which fills a record
// without opening a driver, and the returned count must match before any plane is compared. A
// second test passes null for either pointer and expects zero planes.
struct PlanesCase {
    const char *what;
    uint32_t fourcc;
    uint32_t w, h, align;
    std::vector<sorva_plane_s> planes;
};

sorva_playback_s configured(const PlanesCase &c)
{
    sorva_playback_s p{};
    p.fourcc = c.fourcc;
    p.src.w = c.w;
    p.src.h = c.h;
    p.dest.pitch.y = c.align;
    // Three unrelated numbers, so a plane reported with its neighbour's offset, or with one
    // computed from the picture size, shows up as a mismatch.
    p.offset = {16, 20000, 30000};
    return p;
}

TEST(FramePlanes, FollowTheLayoutRule)
{
    // For YVU9, 641 rounds up to a pitch of 704, chroma gets 704 / 4 = 176, and its size rounds up
    // to 161 by 121. The odd YUY2 line holds 321 pairs, 1284 bytes, in a pitch of 1296.
    const PlanesCase cases[] = {
        // the chroma pitch is the Y pitch halved, not the chroma width aligned (176)
        {"YV12 328 wide", SORVA_FOURCC_YV12, 328, 240, 16,
         {{16, 336, 328, 240}, {20000, 168, 164, 120}, {30000, 168, 164, 120}}},
        {"I420 of an odd size", SORVA_FOURCC_I420, 641, 481, 64,
         {{16, 704, 641, 481}, {20000, 352, 321, 241}, {30000, 352, 321, 241}}},
        {"YVU9 of an odd size", SORVA_FOURCC_YVU9, 641, 481, 64,
         {{16, 704, 641, 481}, {20000, 176, 161, 121}, {30000, 176, 161, 121}}},
        {"YUY2: a last odd pixel fills its pair", SORVA_FOURCC_YUY2, 641, 3, 16, {{16, 1296, 1284, 3}}},
        {"UYVY unaligned: the pair cut at the pitch", SORVA_FOURCC_UYVY, 641, 3, 0, {{16, 1282, 1282, 3}}},
        {"Y800", SORVA_FOURCC_Y800, 641, 2, 16, {{16, 656, 641, 2}}},
        {"RGB32", SORVA_FOURCC_RGB32, 100, 2, 64, {{16, 448, 400, 2}}},
        {"a code no format has", 0x30303030u, 64, 64, 16, {}},
    };
    for (const PlanesCase &c : cases) {
        SCOPED_TRACE(c.what);
        const sorva_playback_s p = configured(c);
        sorva_plane_s planes[3] = {};
        // A wrong count ends the test here, because the loop below indexes by the expected size.
        ASSERT_EQ(svlGetFramePlanes(&p, planes), c.planes.size());
        for (size_t i = 0; i < c.planes.size(); ++i) {
            EXPECT_EQ(planes[i].offset, c.planes[i].offset) << i;
            EXPECT_EQ(planes[i].pitch, c.planes[i].pitch) << i;
            EXPECT_EQ(planes[i].line_bytes, c.planes[i].line_bytes) << i;
            EXPECT_EQ(planes[i].lines, c.planes[i].lines) << i;
        }
    }
}

TEST(FramePlanes, ANullArgumentGivesNoPlane)
{
    sorva_playback_s p{};
    p.fourcc = SORVA_FOURCC_YUY2;
    sorva_plane_s planes[3];
    EXPECT_EQ(svlGetFramePlanes(nullptr, planes), 0u);
    EXPECT_EQ(svlGetFramePlanes(&p, nullptr), 0u);
}

}  // namespace
