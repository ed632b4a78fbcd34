// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/reference/reference_scaler.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <sorva/fourcc.h>

namespace sorva::reference {
namespace {

SourceFrame luma_only(const std::vector<uint8_t> &y, unsigned width, unsigned height)
{
    SourceFrame f;
    f.fourcc = SORVA_FOURCC_Y800;
    f.width = width;
    f.height = height;
    f.plane[0] = y.data();
    f.stride[0] = width;
    return f;
}

// A one-plane frame of two equal lines, in bytes.
SourceFrame two_lines(std::vector<uint8_t> &bytes, const std::vector<uint8_t> &line, uint32_t fourcc,
                      unsigned width)
{
    bytes = line;
    bytes.insert(bytes.end(), line.begin(), line.end());
    SourceFrame f;
    f.fourcc = fourcc;
    f.width = width;
    f.height = 2;
    f.plane[0] = bytes.data();
    f.stride[0] = line.size();
    return f;
}

ScaleRequest window(unsigned width, unsigned height, Filter filter)
{
    ScaleRequest r;
    r.width = width;
    r.height = height;
    r.filter = filter;
    return r;
}

// Grey levels of the first line of a picture.
std::vector<int> first_line(const RgbImage &picture)
{
    std::vector<int> levels;
    for (unsigned x = 0; x < picture.width; ++x)
        levels.push_back(picture.at(x, 0).g);
    return levels;
}

void expect_near_levels(const std::vector<int> &got, const std::vector<int> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1) << "pixel " << i;
}

TEST(ReferenceScaler, StudioRangeLumaSpansTheFullRgbRange)
{
    const std::vector<uint8_t> y = {16, 126, 235, 16, 126, 235};
    expect_near_levels(first_line(scale_to_rgb(luma_only(y, 3, 2), window(3, 2, Filter::bicubic))), {0, 128, 255});
}

// Pixel centres map to pixel centres: doubling samples output pixel i at
// (i + 1/2) / 2 - 1/2, so the step between source pixels 1 and 2 comes out
// at 1/4 and 3/4 between output pixels 3 and 4; halving widens the filter
// to four source pixels.
TEST(ReferenceScaler, MapsPixelCentresToPixelCentres)
{
    const std::vector<uint8_t> four = {16, 16, 235, 235, 16, 16, 235, 235};
    expect_near_levels(first_line(scale_to_rgb(luma_only(four, 4, 2), window(8, 2, Filter::bilinear))),
                       {0, 0, 0, 64, 191, 255, 255, 255});
    std::vector<uint8_t> eight;
    for (int row = 0; row < 2; ++row)
        eight.insert(eight.end(), {16, 16, 16, 16, 235, 235, 235, 235});
    expect_near_levels(first_line(scale_to_rgb(luma_only(eight, 8, 2), window(4, 2, Filter::bilinear))),
                       {0, 32, 223, 255});
}

// Red and blue of BT.601 studio range, and the same red read as BT.709.
TEST(ReferenceScaler, ConvertsPackedYuvWithTheColourStandard)
{
    // Y Cb Y Cr: a red pair, then a blue pair.
    std::vector<uint8_t> frame;
    const SourceFrame f = two_lines(frame, {81, 90, 81, 240, 41, 240, 41, 110}, SORVA_FOURCC_YUY2, 4);
    ScaleRequest r = window(4, 2, Filter::bicubic);
    r.horizontal_siting = ChromaSiting::co_sited;
    const RgbImage bt601 = scale_to_rgb(f, r);
    EXPECT_NEAR(bt601.at(0, 0).r, 255, 1);
    EXPECT_NEAR(bt601.at(0, 0).g, 0, 1);
    EXPECT_NEAR(bt601.at(0, 0).b, 0, 1);
    EXPECT_NEAR(bt601.at(3, 1).r, 0, 2);
    EXPECT_NEAR(bt601.at(3, 1).b, 255, 2);
    r.standard = ColourStandard::bt709;
    EXPECT_GT(scale_to_rgb(f, r).at(0, 0).g, 20);
}

// Co-sited chroma gives every even pixel its own chroma sample; centred
// chroma blends the sample before it in.
TEST(ReferenceScaler, PlacesChromaAsSited)
{
    std::vector<uint8_t> line;
    for (int pair = 0; pair < 4; ++pair)
        line.insert(line.end(), {126, 128, 126, uint8_t(pair < 2 ? 128 : 170)});
    std::vector<uint8_t> frame;
    const SourceFrame f = two_lines(frame, line, SORVA_FOURCC_YUY2, 8);
    ScaleRequest r = window(8, 2, Filter::bilinear);
    r.horizontal_siting = ChromaSiting::co_sited;
    const RgbImage co_sited = scale_to_rgb(f, r);
    r.horizontal_siting = ChromaSiting::centred;
    const RgbImage centred = scale_to_rgb(f, r);
    const int grey = co_sited.at(0, 0).r;
    EXPECT_NEAR(co_sited.at(2, 0).r, grey, 1);  // chroma sample 1 of the grey pairs
    EXPECT_NEAR(co_sited.at(4, 0).r, 195, 1);   // chroma sample 2, the first red one
    EXPECT_NEAR(centred.at(4, 0).r, 178, 1);    // three quarters of it
    EXPECT_NEAR(centred.at(3, 0).r, 145, 1);    // and a quarter
}

TEST(ReferenceScaler, ShowsRgbSourcesChannelByChannel)
{
    // BGR16: red in the top five bits; pure red, green and blue, and white.
    std::vector<uint8_t> line;
    for (const unsigned w : {0xF800u, 0x07E0u, 0x001Fu, 0xFFFFu})
        line.insert(line.end(), {uint8_t(w), uint8_t(w >> 8)});
    std::vector<uint8_t> frame;
    const SourceFrame f = two_lines(frame, line, SORVA_FOURCC_BGR16, 4);
    const RgbImage picture = scale_to_rgb(f, window(4, 2, Filter::bicubic));
    EXPECT_EQ(picture.at(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(picture.at(1, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(picture.at(2, 1), (Rgb{0, 0, 255}));
    EXPECT_EQ(picture.at(3, 1), (Rgb{255, 255, 255}));
}

TEST(ReferenceScaler, RefusesWhatItCannotScale)
{
    const std::vector<uint8_t> y(16, 16);
    SourceFrame f = luma_only(y, 4, 4);
    EXPECT_THROW(scale_to_rgb(f, window(0, 4, Filter::bicubic)), ReferenceError);
    f.fourcc = SORVA_FOURCC('N', 'V', '1', '2');
    EXPECT_THROW(scale_to_rgb(f, window(4, 4, Filter::bicubic)), ReferenceError);
}

TEST(ReferencePsnr, PerChannel)
{
    RgbImage a(4, 4), b(4, 4);
    const ChannelPsnr same = psnr(a, b);
    EXPECT_TRUE(std::isinf(same.red) && std::isinf(same.green) && std::isinf(same.blue));
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            b.set(x, y, Rgb{0, 1, 0});
    const ChannelPsnr off_by_one = psnr(a, b);
    EXPECT_TRUE(std::isinf(off_by_one.red));
    EXPECT_NEAR(off_by_one.green, 48.13, 0.01);  // 20 log10(255)
    EXPECT_DOUBLE_EQ(off_by_one.worst(), off_by_one.green);
    EXPECT_THROW(psnr(a, RgbImage(4, 3)), ReferenceError);
}

TEST(ReferenceCrop, TakesTheRectangleOrRefuses)
{
    RgbImage picture(4, 3);
    picture.set(2, 1, Rgb{1, 2, 3});
    const RgbImage part = crop(picture, 2, 1, 2, 2);
    EXPECT_EQ(part.width, 2u);
    EXPECT_EQ(part.at(0, 0), (Rgb{1, 2, 3}));
    EXPECT_THROW(crop(picture, 3, 1, 2, 1), ReferenceError);
}

TEST(ReferencePattern, HasAOnePixelBorderAndSharpDetail)
{
    const RgbImage p = test_pattern(32, 24);
    for (unsigned x = 0; x < 32; ++x) {
        EXPECT_EQ(p.at(x, 0), (Rgb{255, 255, 255}));
        EXPECT_EQ(p.at(x, 23), (Rgb{255, 255, 255}));
    }
    EXPECT_NE(p.at(1, 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(p.at(16, 1), (Rgb{0, 0, 0}));  // one-pixel stripes from the middle on
    EXPECT_EQ(p.at(17, 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(p.at(18, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(p.at(2, 12), (Rgb{255, 255, 255}));  // a dot in the grey
    EXPECT_EQ(p.at(3, 12), (Rgb{96, 96, 96}));
    EXPECT_THROW(test_pattern(15, 16), ReferenceError);
}

}  // namespace
}  // namespace sorva::reference
