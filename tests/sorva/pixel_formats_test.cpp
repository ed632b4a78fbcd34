// SPDX-License-Identifier: LGPL-2.1-or-later
// The format table against what the codes of fourcc.h say of themselves.
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <sorva/formats.h>
#include <sorva/fourcc.h>

namespace {

// Walks the format table by index until sorva_format_get returns null, and checks that each entry
// agrees with its own code, name and channel layout. The first test covers lookup and naming, the
// second rebuilds the RGB channel masks, and the third compares the YUV entries with a table
// written out here. A new format therefore needs the count changed, and a YUV one a row of its own
// to be covered.
TEST(PixelFormats, ListEndsAndEveryCodeIsFoundUnderItsOwnName)
{
    std::set<uint32_t> codes;
    unsigned count = 0;
    for (; const sorva_format_s *f = sorva_format_get(count); count++) {
        EXPECT_TRUE(codes.insert(f->fourcc).second) << f->name;
        EXPECT_EQ(sorva_format_find(f->fourcc), f);
        // Four-letter codes spell their name; the RGB codes carry the depth in the top byte.
        const std::string name = f->name;
        // For RGB16 the top byte is 16 and the name without its three letters is "16". The other
        // codes are compared through their bytes in memory, which spell the name on a
        // little-endian machine.
        if (f->kind == SORVA_FORMAT_RGB)
            EXPECT_EQ(std::to_string(f->fourcc >> 24), name.substr(3)) << name;
        else
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(&f->fourcc), 4), name);
    }
    EXPECT_EQ(count, 15u);
    EXPECT_EQ(sorva_format_get(count), nullptr);
    EXPECT_EQ(sorva_format_find(SORVA_FOURCC('Y', 'V', '2', '1')), nullptr);
}

TEST(PixelFormats, RgbChannelsFillThePixelWordWithoutOverlap)
{
    for (unsigned i = 0; const sorva_format_s *f = sorva_format_get(i); i++) {
        if (f->kind != SORVA_FORMAT_RGB)
            continue;
        // A channel of 5 bits gives (1 << 5) - 1 = 31, moved up to its place in the pixel.
        const uint32_t r = ((1u << f->red_bits) - 1) << f->red_shift;
        const uint32_t g = ((1u << f->green_bits) - 1) << f->green_shift;
        const uint32_t b = ((1u << f->blue_bits) - 1) << f->blue_shift;
        EXPECT_EQ(r & g, 0u) << f->name;
        EXPECT_EQ((r | g) & b, 0u) << f->name;
        // A 32-bit pixel carries 24 bits of colour and leaves 8 unused; at depths 15 and 16 the
        // channels add up to the depth itself.
        EXPECT_EQ(f->red_bits + f->green_bits + f->blue_bits, f->fourcc >> 24 == 32 ? 24u : f->fourcc >> 24)
            << f->name;
        // Red lies low in the RGB-named codes, high in the BGR-named ones.
        EXPECT_EQ(f->red_shift == 0, f->name[0] == 'R') << f->name;
    }
}

struct Yuv {
    uint32_t fourcc;
    uint8_t kind, planes, shift_x, shift_y, u_first;
    // Byte positions of the first Y, U, the second Y and V within a four-byte pair. UYVY stores U,
    // Y, V, Y, which gives 1, 0, 3, 2; the other kinds hold zeros.
    uint8_t order[4];
};

TEST(PixelFormats, YuvLayouts)
{
    const Yuv rows[] = {
        {SORVA_FOURCC_Y800, SORVA_FORMAT_LUMA, 1, 0, 0, 0, {0, 0, 0, 0}},
        {SORVA_FOURCC_YVU9, SORVA_FORMAT_PLANAR_YUV, 3, 2, 2, 0, {0, 0, 0, 0}},
        {SORVA_FOURCC_IF09, SORVA_FORMAT_PLANAR_YUV, 3, 2, 2, 0, {0, 0, 0, 0}},
        {SORVA_FOURCC_YV12, SORVA_FORMAT_PLANAR_YUV, 3, 1, 1, 0, {0, 0, 0, 0}},
        {SORVA_FOURCC_I420, SORVA_FORMAT_PLANAR_YUV, 3, 1, 1, 1, {0, 0, 0, 0}},
        {SORVA_FOURCC_IYUV, SORVA_FORMAT_PLANAR_YUV, 3, 1, 1, 1, {0, 0, 0, 0}},
        {SORVA_FOURCC_UYVY, SORVA_FORMAT_PACKED_YUV, 1, 1, 0, 0, {1, 0, 3, 2}},
        {SORVA_FOURCC_YUY2, SORVA_FORMAT_PACKED_YUV, 1, 1, 0, 0, {0, 1, 2, 3}},
        {SORVA_FOURCC_YVYU, SORVA_FORMAT_PACKED_YUV, 1, 1, 0, 0, {0, 3, 2, 1}},
    };
    for (const Yuv &row : rows) {
        const sorva_format_s *f = sorva_format_find(row.fourcc);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, row.kind) << f->name;
        EXPECT_EQ(f->planes, row.planes) << f->name;
        EXPECT_EQ(f->chroma_shift_x, row.shift_x) << f->name;
        EXPECT_EQ(f->chroma_shift_y, row.shift_y) << f->name;
        EXPECT_EQ(f->u_plane_first, row.u_first) << f->name;
        EXPECT_EQ(std::memcmp(f->pair_order, row.order, 4), 0) << f->name;
        // Planar formats count the Y plane alone, so they have 1 like Y800.
        EXPECT_EQ(f->bytes_per_pixel, f->kind == SORVA_FORMAT_PACKED_YUV ? 2 : 1) << f->name;
    }
}

}  // namespace
