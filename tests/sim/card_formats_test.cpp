// SPDX-License-Identifier: LGPL-2.1-or-later
// The card side's format table: what each Radeon surface code and NVIDIA
// YUY2 bit shows, and how each format's samples lie.
#include <gtest/gtest.h>

#include <sorva/fourcc.h>

#include <array>

#include "sim/scanout/source_formats.h"

namespace sorva::sim {
namespace {

// Checks the two ways the simulated cards name a source format, by Radeon surface code and by
// NVIDIA packed bit, and then the sample layout that source_format gives for a fourcc. The lookups
// keep no state between tests. The codes compared in the first two tests are of the same kind as
// those the layout test passes to source_format.
struct SurfaceCase {
    unsigned surface;
    bool swap, chroma_planes;
    uint32_t shown;  // 0: no format
};

TEST(CardFormats, RadeonSurfaceCodesShow)
{
    // Swap exchanges the RGB order or the chroma order. Without chroma planes surface 10 falls
    // back to Y800, while surface 9 stays YVU9 either way.
    const SurfaceCase cases[] = {
        {3, false, true, SORVA_FOURCC_BGR15}, {3, true, true, SORVA_FOURCC_RGB15},
        {4, false, true, SORVA_FOURCC_BGR16}, {4, true, true, SORVA_FOURCC_RGB16},
        {6, false, true, SORVA_FOURCC_BGR32}, {6, true, true, SORVA_FOURCC_RGB32},
        {9, false, true, SORVA_FOURCC_YVU9},  {9, false, false, SORVA_FOURCC_YVU9},
        {10, false, true, SORVA_FOURCC_YV12}, {10, false, false, SORVA_FOURCC_Y800},
        {10, true, true, SORVA_FOURCC_YV12},  {11, false, true, SORVA_FOURCC_YUY2},
        {11, true, true, SORVA_FOURCC_YVYU},  {12, false, true, SORVA_FOURCC_UYVY},
        {12, true, true, 0x59555956 /* VYUY */},
        {0, false, true, 0},                  {5, false, true, 0},
        {13, false, true, 0},
    };
    for (const SurfaceCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "surface " << c.surface << " swap " << c.swap << " chroma "
                                        << c.chroma_planes);
        const CardFormat *f = radeon_surface_format(c.surface, c.swap, c.chroma_planes);
        // A null result is folded to 0, so rows without a format go through the same comparison.
        EXPECT_EQ(f ? f->fourcc : 0u, c.shown);
    }
}

TEST(CardFormats, NvidiaYuy2BitShows)
{
    EXPECT_EQ(nvidia_packed_fourcc(true), SORVA_FOURCC_YUY2);
    EXPECT_EQ(nvidia_packed_fourcc(false), SORVA_FOURCC_UYVY);
}

TEST(CardFormats, LayoutsOfEachKind)
{
    // One f serves all the lookups, so each is asserted before its fields are read; otherwise
    // values from the lookup before could pass.
    SourceFormat f;
    ASSERT_TRUE(source_format(SORVA_FOURCC_UYVY, f));
    EXPECT_EQ(f.kind, SourceKind::packed_yuv);
    // Byte positions within a four-byte group: UYVY stores Cb, Y0, Cr, Y1, hence Y0 at 1, Cb at 0,
    // Y1 at 3 and Cr at 2.
    EXPECT_EQ((std::array<unsigned, 4>{f.y0, f.cb, f.y1, f.cr}), (std::array<unsigned, 4>{1, 0, 3, 2}));
    ASSERT_TRUE(source_format(SORVA_FOURCC_YVYU, f));
    EXPECT_EQ((std::array<unsigned, 4>{f.y0, f.cb, f.y1, f.cr}), (std::array<unsigned, 4>{0, 3, 2, 1}));
    ASSERT_TRUE(source_format(SORVA_FOURCC_IF09, f));
    EXPECT_EQ(f.kind, SourceKind::planar_yuv);
    // A shift of 2 both ways means one chroma sample for 4 by 4 luma samples.
    EXPECT_EQ(f.chroma_h_shift, 2u);
    EXPECT_EQ(f.chroma_v_shift, 2u);
    ASSERT_TRUE(source_format(SORVA_FOURCC_Y800, f));
    EXPECT_FALSE(f.has_chroma);
    // RGB16: red in the low five bits, green above, blue in the top five.
    ASSERT_TRUE(source_format(SORVA_FOURCC_RGB16, f));
    EXPECT_EQ(f.bytes, 2u);
    EXPECT_EQ((std::array<unsigned, 6>{f.r_shift, f.r_bits, f.g_shift, f.g_bits, f.b_shift, f.b_bits}),
              (std::array<unsigned, 6>{0, 5, 5, 6, 11, 5}));
    ASSERT_TRUE(source_format(SORVA_FOURCC_BGR32, f));
    EXPECT_EQ((std::array<unsigned, 6>{f.r_shift, f.r_bits, f.g_shift, f.g_bits, f.b_shift, f.b_bits}),
              (std::array<unsigned, 6>{16, 8, 8, 8, 0, 8}));
    EXPECT_FALSE(source_format(0x30313050 /* "P010" */, f));
}

}  // namespace
}  // namespace sorva::sim
