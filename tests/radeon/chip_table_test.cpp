// SPDX-License-Identifier: LGPL-2.1-or-later
// The chip table's lookup and traits, and the pixel-format table.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <vector>

#include <sorva/fourcc.h>

#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_formats.h"
#include "overlay_drivers/radeon/radeon_operations.h"

using namespace radeon_vid;

namespace {

// Pins the Radeon chip table and pixel-format table to values written out by hand. The chip tests
// follow a PCI id through find_chip to a row of ati_card_ids, and that row's flag word through
// radeon_chip_traits to what the driver does differently for the chip. The format tests ask
// radeon_query_fourcc whether a code is accepted, and radeon_format_for what the scaler and frame
// layout read for it. Expected rows are literal indices, so inserting a chip in the middle of the
// table shifts the numbers of those after it.
struct Lookup {
    uint32_t id;
    int row;          // -1: not listed
    uint32_t flags;   // of that row
};

}  // namespace

TEST(RadeonChipTable, LookupGivesTheFirstRowOfAnId)
{
    // The last id guards against truncation: cut to 16 bits, 0x15144 would become 0x5144 and
    // wrongly match row 0.
    const Lookup cases[] = {
        {0x5144, 0, 0x01000001},    // first row: R100
        {0x4C59, 6, 0x01000002},    // Mobility M6
        {0x4136, 12, 0x03000003},   // IGP 320
        {0x4E4A, 68, 0x00000008},   // listed twice: the R350 row wins
        {0x5974, 86, 0x02000008},  // RS482
        {0x7269, 188, 0x00000200},  // last id of the R520 group
        {0x1234, -1, 0},
        {0x0000, -1, 0},
        {0x15144, -1, 0},           // an id the 16-bit column cannot hold
    };
    for (const Lookup &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(find_chip(c.id), c.row);
        // A row of -1 must not be used as an index, so for unlisted ids only the lookup result is
        // checked.
        if (c.row >= 0) {
            EXPECT_EQ(ati_card_ids[c.row].id, c.id);
            EXPECT_EQ(ati_card_ids[c.row].flags, c.flags);
        }
    }
}

TEST(RadeonChipTable, OnlyTheR350IdRepeatsAndItsLaterRowSaysR300)
{
    // 189 distinct ids with one of them listed twice make 190 rows, the last at index 189.
    std::map<uint16_t, int> rows_of;
    for (const ati_card_ids_s &row : ati_card_ids)
        rows_of[row.id]++;
    EXPECT_EQ(rows_of.size(), 189u);
    for (const auto &[id, rows] : rows_of)
        EXPECT_EQ(rows, id == 0x4E4A ? 2 : 1) << std::hex << id;
    // This row is shadowed by row 68, since the lookup takes the first match. Order matters here:
    // flags 0x8 give a second CRTC and an unpacked key, while 0x7 would give neither a second CRTC
    // nor the unpacked key.
    EXPECT_EQ(ati_card_ids[ATI_CARD_IDS - 1].id, 0x4E4A);
    EXPECT_EQ(ati_card_ids[ATI_CARD_IDS - 1].flags, 0x00000007u);
}

// Every flag word of the table, with what it means to the driver.  Class
// bit 0 (R100, RV200, RV250, R300) reads as no second CRTC and a packed key;
// class bits 0-1 choose the first colour set.
TEST(RadeonChipTable, EveryRowGivesTheTraitsOfItsFlagWord)
{
    struct Traits {
        int32_t has_crtc2, packed_key, r100_colour_set;
        uint32_t window_x_shift;
        int32_t integrated;
    };
    // Two more bits show in these rows: 0x01000000 gives the window shift of 8 and 0x02000000
    // marks an integrated chip, while 0x04000000 changes none of the traits. For example
    // 0x03000007 has class bit 0 set, so no second CRTC and a packed key, and both upper bits, so
    // shift 8 and integrated.
    const std::map<uint32_t, Traits> by_flags = {
        {0x01000001, {0, 1, 1, 8, 0}}, {0x01000002, {1, 0, 1, 8, 0}}, {0x01000003, {0, 1, 1, 8, 0}},
        {0x03000003, {0, 1, 1, 8, 1}}, {0x00000004, {1, 0, 0, 0, 0}}, {0x02000004, {1, 0, 0, 0, 1}},
        {0x01000005, {0, 1, 1, 8, 0}}, {0x03000005, {0, 1, 1, 8, 1}}, {0x00000006, {1, 0, 1, 0, 0}},
        {0x00000007, {0, 1, 1, 0, 0}}, {0x03000007, {0, 1, 1, 8, 1}}, {0x02000007, {0, 1, 1, 0, 1}},
        {0x00000008, {1, 0, 0, 0, 0}}, {0x02000008, {1, 0, 0, 0, 1}}, {0x00000010, {1, 0, 0, 0, 0}},
        {0x04000010, {1, 0, 0, 0, 0}}, {0x00000020, {1, 0, 0, 0, 0}}, {0x04000020, {1, 0, 0, 0, 0}},
        {0x00000040, {1, 0, 0, 0, 0}}, {0x04000040, {1, 0, 0, 0, 0}}, {0x04000080, {1, 0, 0, 0, 0}},
        {0x00000100, {1, 0, 0, 0, 0}}, {0x04000100, {1, 0, 0, 0, 0}}, {0x00000200, {1, 0, 0, 0, 0}},
    };
    std::vector<uint32_t> words;
    // The words come from the table itself, so a new chip with a flag word not listed above makes
    // the test fail until its traits are added. An entry above that no chip uses goes unnoticed.
    for (const ati_card_ids_s &row : ati_card_ids)
        words.push_back(row.flags);
    words.push_back(CHIP_FORCED_FLAGS); // an unlisted chip taken by a forced probe
    for (uint32_t flags : words) {
        SCOPED_TRACE(testing::Message() << std::hex << flags);
        const auto want = by_flags.find(flags);
        // This has to be an ASSERT, because the comparisons below dereference the iterator.
        ASSERT_NE(want, by_flags.end());
        const radeon_chip_traits_s got = radeon_chip_traits(flags);
        EXPECT_EQ(got.has_crtc2, want->second.has_crtc2);
        EXPECT_EQ(got.packed_key, want->second.packed_key);
        EXPECT_EQ(got.r100_colour_set, want->second.r100_colour_set);
        EXPECT_EQ(got.window_x_shift, want->second.window_x_shift);
        EXPECT_EQ(got.integrated, want->second.integrated);
    }
}

TEST(RadeonFormats, EveryListedFormatIsAcceptedWithAllDepthsAndFourCapabilities)
{
    const uint32_t listed[] = {
        SORVA_FOURCC_Y800,  SORVA_FOURCC_YVU9,  SORVA_FOURCC_IF09,  SORVA_FOURCC_YV12,
        SORVA_FOURCC_I420,  SORVA_FOURCC_IYUV,  SORVA_FOURCC_UYVY,  SORVA_FOURCC_YUY2,
        SORVA_FOURCC_YVYU,  SORVA_FOURCC_RGB15, SORVA_FOURCC_BGR15, SORVA_FOURCC_RGB16,
        SORVA_FOURCC_BGR16, SORVA_FOURCC_RGB32, SORVA_FOURCC_BGR32,
    };
    for (uint32_t fourcc : listed) {
        SCOPED_TRACE(fourcc);
        // Depth and flags start out empty, so the values checked below must have been filled in by
        // the query.
        sorva_fourcc_s q{fourcc, VID_DEPTH_NONE, VID_CAP_NONE};
        EXPECT_EQ(radeon_query_fourcc(&q), 0);
        EXPECT_EQ(q.fourcc, fourcc);
        EXPECT_EQ(q.depth, 0x1FF);
        EXPECT_EQ(q.flags, 0xF);
    }
}

TEST(RadeonFormats, OtherCodesAreRefusedWithBothAnswersCleared)
{
    // An RGB code in the other byte order, a 24-bit RGB, another YUV code, junk.
    const uint32_t refused[] = {
        0x52474210u,  // RGB 16 in the other byte order
        SORVA_FOURCC('R', 'G', 'B', 24),
        SORVA_FOURCC('N', 'V', '1', '2'),
        0,
        0xFFFFFFFF,
    };
    for (uint32_t fourcc : refused) {
        SCOPED_TRACE(fourcc);
        // Both answers start out non-zero, so a refusal that merely left them alone would fail.
        sorva_fourcc_s q{fourcc, VID_DEPTH_ALL, VID_CAP_COLORKEY};
        EXPECT_EQ(radeon_query_fourcc(&q), ENOSYS);
        EXPECT_EQ(q.depth, 0);
        EXPECT_EQ(q.flags, 0);
    }
}

TEST(RadeonFormats, WidthLimitsAreRecordedPerFormatClass)
{
    for (const fourcc_desc_s &row : supported_fourcc) {
        // RGB codes carry their depth in the top byte. In the YUV codes that byte is a character,
        // such as '2' (50) in YUY2, and none of the listed ones equals 32.
        uint32_t depth = row.fourcc >> 24;
        bool rgb32 = depth == 32;
        bool planar = row.fourcc == SORVA_FOURCC_Y800 || row.fourcc == SORVA_FOURCC_YVU9 ||
                      row.fourcc == SORVA_FOURCC_IF09 || row.fourcc == SORVA_FOURCC_YV12 ||
                      row.fourcc == SORVA_FOURCC_I420 || row.fourcc == SORVA_FOURCC_IYUV;
        // The packed YUV formats and 15 and 16-bit RGB share the limit 1551. Y800 goes with the
        // planar formats here although its layout is luma only.
        EXPECT_EQ(row.max_srcw, planar ? 1567u : rgb32 ? 775u : 1551u) << std::hex << row.fourcc;
    }
}

// What the scaler and the frame layout read of each format: the Radeon's
// row joined with the library's description of the format.
TEST(RadeonFormats, EachFormatAsTheScalerReadsIt)
{
    // The rows below are filled by position, so the order of these fields must match the order of
    // the values.
    struct Row {
        uint32_t fourcc;
        uint32_t surf_id;
        int32_t swap_uv, load_prg_start;
        uint32_t bytes_per_pixel, bytes_per_uv_pixel, horz_uv_subsample, vert_uv_subsample;
        uint32_t line_bytes_per_pixel, chroma_lines_divisor;
        radeon_plane_layout layout;
        radeon_pitch_rule pitch_rule;
        int32_t u_plane_first;
    };
    // surf_id alone does not identify a format: YUY2 and YVYU share 11 and differ in swap_uv, as
    // do the RGB and BGR pairs, while YV12 and I420 share 10 and differ in which chroma plane
    // comes first. The chroma divisor fits the size of both chroma planes together: two
    // quarter-size planes make 1/2 of the luma in 4:2:0, and two of a sixteenth make 1/8 in 4:1:0.
    // It is 0 where there are no separate chroma planes, so it must not be divided by unchecked.
    const Row rows[] = {
        {SORVA_FOURCC_Y800, 10, 0, 0, 1, 1, 2, 2, 1, 0, RADEON_LUMA_ONLY, RADEON_PITCH_ONE_PLANE, 0},
        {SORVA_FOURCC_YVU9, 9, 0, 0, 1, 1, 4, 4, 1, 8, RADEON_PLANAR_410, RADEON_PITCH_410, 0},
        {SORVA_FOURCC_IF09, 9, 0, 0, 1, 1, 4, 4, 1, 8, RADEON_PLANAR_410, RADEON_PITCH_410, 0},
        {SORVA_FOURCC_YV12, 10, 0, 0, 1, 1, 2, 2, 1, 2, RADEON_PLANAR_420, RADEON_PITCH_420, 0},
        {SORVA_FOURCC_I420, 10, 0, 0, 1, 1, 2, 2, 1, 2, RADEON_PLANAR_420, RADEON_PITCH_420, 1},
        {SORVA_FOURCC_IYUV, 10, 0, 0, 1, 1, 2, 2, 1, 2, RADEON_PLANAR_420, RADEON_PITCH_420, 1},
        {SORVA_FOURCC_UYVY, 12, 0, 0, 2, 2, 2, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
        {SORVA_FOURCC_YUY2, 11, 0, 0, 2, 2, 2, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
        {SORVA_FOURCC_YVYU, 11, 1, 0, 2, 2, 2, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
        {SORVA_FOURCC_RGB15, 3, 1, 1, 2, 0, 1, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
        {SORVA_FOURCC_BGR15, 3, 0, 1, 2, 0, 1, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
        {SORVA_FOURCC_RGB16, 4, 1, 1, 2, 0, 1, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
        {SORVA_FOURCC_BGR16, 4, 0, 1, 2, 0, 1, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
        {SORVA_FOURCC_RGB32, 6, 1, 1, 4, 0, 1, 1, 4, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
        {SORVA_FOURCC_BGR32, 6, 0, 1, 4, 0, 1, 1, 4, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
        // An unlisted code is read as YUY2.
        {SORVA_FOURCC('N', 'V', '1', '2'), 11, 0, 0, 2, 2, 2, 1, 2, 0, RADEON_PACKED, RADEON_PITCH_ONE_PLANE, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.fourcc);
        // The result gives no sign that a code was unlisted: NV12 comes back with YUY2's values.
        // Only radeon_query_fourcc refuses such a code.
        const radeon_format_s f = radeon_format_for(r.fourcc);
        EXPECT_EQ(f.surf_id, r.surf_id);
        EXPECT_EQ(f.swap_uv, r.swap_uv);
        EXPECT_EQ(f.load_prg_start, r.load_prg_start);
        EXPECT_EQ(f.bytes_per_pixel, r.bytes_per_pixel);
        EXPECT_EQ(f.bytes_per_uv_pixel, r.bytes_per_uv_pixel);
        EXPECT_EQ(f.horz_uv_subsample, r.horz_uv_subsample);
        EXPECT_EQ(f.vert_uv_subsample, r.vert_uv_subsample);
        EXPECT_EQ(f.line_bytes_per_pixel, r.line_bytes_per_pixel);
        EXPECT_EQ(f.chroma_lines_divisor, r.chroma_lines_divisor);
        EXPECT_EQ(f.layout, r.layout);
        EXPECT_EQ(f.pitch_rule, r.pitch_rule);
        EXPECT_EQ(f.u_plane_first, r.u_plane_first);
    }
}
