// SPDX-License-Identifier: LGPL-2.1-or-later
// Parsing of `sorvactl play` arguments: geometry with negative positions,
// the operations in their order, and refusals of malformed values.
#include "tools/sorvactl/play_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sorvactl::Arguments;
using sorvactl::parse_geometry;
using sorvactl::parse_play_options;
using sorvactl::PlayOptions;

// Command-line words are given to the parsers of the play command, and either the filled
// structures or the exact refusal text is compared. parse_geometry reports success as a bool and
// fills a rectangle, while parse_play_options returns an empty string on success and the reason
// otherwise. Geometry and refusals are tables with one parameterized test per row; the remaining
// tests look into the filled options. Many cases go through a helper that puts the mandatory
// options first, so a row shows only what it adds.
struct GeometryCase {
    const char *text;
    bool position_required;
    bool ok;
    uint32_t w, h, x, y;
};

class Geometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, ParsesSizeAndSignedPosition)
{
    const GeometryCase &c = GetParam();
    sorva_rect_s rect{};
    ASSERT_EQ(parse_geometry(c.text, c.position_required, rect), c.ok) << c.text;
    // After a refusal the rectangle is not looked at, so the zeros in the refused rows say nothing
    // about what the parser leaves in it.
    if (!c.ok)
        return;
    EXPECT_EQ(rect.w, c.w);
    EXPECT_EQ(rect.h, c.h);
    // Positions are unsigned fields that carry negative values in two's complement: -100 is
    // 4294967296 - 100 = 0xFFFFFF9C, and -50 is 0xFFFFFFCE.
    EXPECT_EQ(rect.x, c.x);
    EXPECT_EQ(rect.y, c.y);
}

// The same text 720x576 passes with position 0,0 when the position is optional and is refused when
// it is required. Half a position, as in 720x576+1, is refused even when optional. The last two
// rows are about range: 99999999999 does not fit in 32 bits, and 3000000000 would fit an unsigned
// field but is beyond the signed limit of 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, Geometry,
    testing::Values(GeometryCase{"720x576", false, true, 720, 576, 0, 0},
                    GeometryCase{"1024x768+0+0", true, true, 1024, 768, 0, 0},
                    GeometryCase{"400x300-100+20", true, true, 400, 300, 0xFFFFFF9Cu, 20},
                    GeometryCase{"400x300+5-50", true, true, 400, 300, 5, 0xFFFFFFCEu},
                    GeometryCase{"720x576", true, false, 0, 0, 0, 0},
                    GeometryCase{"720x576+1", false, false, 0, 0, 0, 0},
                    GeometryCase{"720x", false, false, 0, 0, 0, 0},
                    GeometryCase{"x576", false, false, 0, 0, 0, 0},
                    GeometryCase{"720*576", false, false, 0, 0, 0, 0},
                    GeometryCase{"-720x576", false, false, 0, 0, 0, 0},
                    GeometryCase{"720x576+-1+0", true, false, 0, 0, 0, 0},
                    GeometryCase{"720x576+1+0junk", true, false, 0, 0, 0, 0},
                    GeometryCase{"99999999999x1", false, false, 0, 0, 0, 0},
                    GeometryCase{"8x8+3000000000+0", true, false, 0, 0, 0, 0}));

// The extra words follow the mandatory ones, so a case may give an option a second time. A row
// with a bad --fourcc is refused although a good one came before it.
Arguments required(Arguments more)
{
    Arguments args{"--fourcc", "YUY2", "--src", "720x576+8+4", "--dest", "400x300-100+20"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(PlayOptions, FillsTheRequestAndKeepsOperationsInOrder)
{
    PlayOptions options;
    // The options that act on a running picture are mixed with plain settings such as --frames,
    // and --select, --colorkey and --eq each appear twice, so both the order and the repeats can
    // be checked.
    ASSERT_EQ(parse_play_options(required({"--src-pitch", "64,32,32", "--frames", "3", "--select", "2",
                                           "--colorkey", "FF00FF", "--eq", "10,-20,30,-40", "--colorkey", "off",
                                           "--deint", "8:0x5555", "--eq", "1,2,3,4,5,6,7", "--select", "0"}),
                                 options),
              "");
    // The first character is the lowest byte: Y is 0x59, U is 0x55, Y is 0x59 and 2 is 0x32, which
    // gives 0x32595559.
    EXPECT_EQ(options.fourcc, 0x32595559u);
    EXPECT_EQ(options.src.w, 720u);
    EXPECT_EQ(options.src.x, 8u);
    EXPECT_EQ(options.src.y, 4u);
    EXPECT_EQ(options.src.pitch.y, 64u);
    EXPECT_EQ(options.src.pitch.v, 32u);
    EXPECT_EQ(options.dest.x, static_cast<uint32_t>(-100));
    EXPECT_EQ(options.frames, 3u);
    // Only --select, --colorkey, --eq and --deint make operations here, seven in all; --src-pitch
    // and --frames fill fields. The test stops on a wrong count because the lines below index the
    // list.
    ASSERT_EQ(options.operations.size(), 7u);

    // std::get throws when the entry holds another type, so each of these lines checks the kind of
    // the operation as well as its value.
    EXPECT_EQ(std::get<sorvactl::SelectFrame>(options.operations[0]).frame, 2u);
    EXPECT_EQ(std::get<sorvactl::SetColorKey>(options.operations[1]).rgb, 0xFF00FFu);
    const sorva_video_eq_s &eq = std::get<sorvactl::SetEqualizer>(options.operations[2]).eq;
    // Four values announce just these four controls; the form with seven values below gives the
    // mask 0x1F instead.
    EXPECT_EQ(eq.cap, VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE);
    EXPECT_EQ(eq.brightness, 10);
    EXPECT_EQ(eq.contrast, -20);
    EXPECT_EQ(eq.saturation, 30);
    EXPECT_EQ(eq.hue, -40);
    // Without a suffix the equalizer gets BT.601.
    EXPECT_EQ(eq.flags, VEQ_FLG_ITU_R_BT_601);
    // "off" is kept as an operation with no colour, which stays distinct from the colour black.
    EXPECT_FALSE(std::get<sorvactl::SetColorKey>(options.operations[3]).rgb.has_value());
    const sorva_deinterlace_s &deint = std::get<sorvactl::SetDeinterlace>(options.operations[4]).deint;
    // The flags were given as decimal 8 here and as 0x8 in the next test; both must give the same
    // flag.
    EXPECT_EQ(deint.flags, CFG_UNIQUE_INTERLACING);
    EXPECT_EQ(deint.deinterlace_pattern, 0x5555u);
    const sorva_video_eq_s &rgb = std::get<sorvactl::SetEqualizer>(options.operations[5]).eq;
    EXPECT_EQ(rgb.cap, 0x1F);
    EXPECT_EQ(rgb.blue_intensity, 7);
    EXPECT_EQ(std::get<sorvactl::SelectFrame>(options.operations[6]).frame, 0u);
}

TEST(PlayOptions, AlphaKeyQueriesAndTheColourStandardOfTheEqualizer)
{
    PlayOptions options;
    // --alphakey and --get take no value, so the word right after each of them has to be read as
    // the next option.
    ASSERT_EQ(parse_play_options(required({"--alphakey", "--eq", "1,2,3,4:709", "--get", "--eq", "-1000,0,0,1000:601",
                                           "--eq", "1,2,3,4,5,6,7:709", "--deint", "0x8:0xFFFFFFFF"}),
                                 options),
              "");
    ASSERT_EQ(options.operations.size(), 6u);
    EXPECT_TRUE(std::holds_alternative<sorvactl::SetAlphaKey>(options.operations[0]));
    const sorva_video_eq_s &bt709 = std::get<sorvactl::SetEqualizer>(options.operations[1]).eq;
    EXPECT_EQ(bt709.flags, VEQ_FLG_ITU_R_BT_709);
    EXPECT_EQ(bt709.hue, 4);
    EXPECT_TRUE(std::holds_alternative<sorvactl::GetSettings>(options.operations[2]));
    const sorva_video_eq_s &bt601 = std::get<sorvactl::SetEqualizer>(options.operations[3]).eq;
    EXPECT_EQ(bt601.flags, VEQ_FLG_ITU_R_BT_601);
    // A leading minus belongs to the number here and does not make the value look like an option.
    // The two ends -1000 and 1000 pass unchanged.
    EXPECT_EQ(bt601.brightness, -1000);
    EXPECT_EQ(bt601.hue, 1000);
    const sorva_video_eq_s &rgb = std::get<sorvactl::SetEqualizer>(options.operations[4]).eq;
    EXPECT_EQ(rgb.cap, 0x1F);
    EXPECT_EQ(rgb.blue_intensity, 7);
    EXPECT_EQ(rgb.flags, VEQ_FLG_ITU_R_BT_709);
    const sorva_deinterlace_s &deint = std::get<sorvactl::SetDeinterlace>(options.operations[5]).deint;
    EXPECT_EQ(deint.flags, CFG_UNIQUE_INTERLACING);
    // The pattern uses all 32 bits, so it must not be read through a signed 32-bit number.
    EXPECT_EQ(deint.deinterlace_pattern, 0xFFFFFFFFu);
}

TEST(PlayOptions, PlayAsksForThreeBuffersUnlessTold)
{
    struct Case {
        Arguments args;
        uint32_t frames;
    };
    // Without --play the count is 1, with --play it is 3, and a given --frames wins over both.
    // --play counts the same before and after --input, so the default cannot be settled while the
    // words are still being read.
    const Case cases[] = {
        {{}, 1},
        {{"--input", "clip.y4m"}, 1},
        {{"--input", "clip.y4m", "--play"}, 3},
        {{"--play", "--input", "clip.y4m"}, 3},
        {{"--input", "clip.y4m", "--play", "--frames", "2"}, 2},
        {{"--frames", "64", "--input", "clip.y4m", "--play"}, 64},
        {{"--frames", "5"}, 5},
    };
    for (const Case &c : cases) {
        // A fresh object for each case keeps the frame count of one case from passing as the
        // default of the next.
        PlayOptions options;
        ASSERT_EQ(parse_play_options(required(c.args), options), "");
        EXPECT_EQ(options.frames, c.frames) << testing::PrintToString(c.args);
    }
}

TEST(PlayOptions, FourccAsHexPassesUnchanged)
{
    PlayOptions options;
    // The words are written out in full so that the hexadecimal code is the only FourCC given. It
    // has to arrive as the same number.
    Arguments args{"--fourcc", "0x42475210", "--src", "8x8", "--dest", "8x8+0+0"};
    ASSERT_EQ(parse_play_options(args, options), "");
    EXPECT_EQ(options.fourcc, 0x42475210u);
}

struct RefusalCase {
    Arguments args;
    const char *error;
};

class PlayRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(PlayRefusal, SaysWhatIsWrong)
{
    PlayOptions options;
    // The reason quotes the user's word, and the whole text is compared, so blanks and tabs in
    // that word must come back unchanged.
    EXPECT_EQ(parse_play_options(GetParam().args, options), GetParam().error);
}

// Many rows sit just beyond a limit: 0 and 65 around the range 1 to 64, five and seven digits
// around the six of a colour, and 0x100000000, one more than 32 bits can hold. 0xFFFF has six
// characters, yet its prefix is refused. A word that starts with two dashes counts as the next
// option, so the value is reported as missing, while -1 is taken as a value and reported as bad.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayRefusal,
    testing::Values(
        RefusalCase{{"--fourcc", "YUY2", "--src", "8x8"}, "--fourcc, --src and --dest are required"},
        RefusalCase{required({"--frames"}), "--frames needs a value"},
        RefusalCase{required({"stray"}), "unexpected argument \"stray\""},
        RefusalCase{required({"--frames", "0"}), "bad --frames \"0\" (1 to 64)"},
        RefusalCase{required({"--frames", "65"}), "bad --frames \"65\" (1 to 64)"},
        RefusalCase{required({"--fourcc", "YUY"}), "--fourcc: unknown FourCC \"YUY\" (did you mean \"YUY2\"?)"},
        RefusalCase{required({"--colorkey", "FF00F"}), "bad --colorkey \"FF00F\" (RRGGBB or off)"},
        RefusalCase{required({"--colorkey", "-F00FF"}), "bad --colorkey \"-F00FF\" (RRGGBB or off)"},
        RefusalCase{required({"--eq", "1,2,3"}), "bad --eq \"1,2,3\" (B,C,S,H[,R,G,B][:601|:709])"},
        RefusalCase{required({"--eq", "1,2,3,x"}), "bad --eq \"1,2,3,x\" (B,C,S,H[,R,G,B][:601|:709])"},
        RefusalCase{required({"--eq", "1,2,3,4:656"}), "bad --eq \"1,2,3,4:656\" (B,C,S,H[,R,G,B][:601|:709])"},
        RefusalCase{required({"--eq", "1,2,3,4:709:601"}),
                    "bad --eq \"1,2,3,4:709:601\" (B,C,S,H[,R,G,B][:601|:709])"},
        RefusalCase{required({"--eq", "1, 2,3,4"}), "bad --eq \"1, 2,3,4\" (B,C,S,H[,R,G,B][:601|:709])"},
        RefusalCase{required({"--eq", "1,2,3,-+4"}), "bad --eq \"1,2,3,-+4\" (B,C,S,H[,R,G,B][:601|:709])"},
        // Numbers are digits only: no blanks, no sign inside hex, one prefix.
        RefusalCase{required({"--colorkey", "\tFFFFF"}), "bad --colorkey \"\tFFFFF\" (RRGGBB or off)"},
        RefusalCase{required({"--colorkey", " FFFFF"}), "bad --colorkey \" FFFFF\" (RRGGBB or off)"},
        RefusalCase{required({"--colorkey", "+FFFFF"}), "bad --colorkey \"+FFFFF\" (RRGGBB or off)"},
        RefusalCase{required({"--colorkey", "0xFFFF"}), "bad --colorkey \"0xFFFF\" (RRGGBB or off)"},
        RefusalCase{required({"--colorkey", "FF00FF0"}), "bad --colorkey \"FF00FF0\" (RRGGBB or off)"},
        RefusalCase{required({"--fourcc", "0x0x32595559"}), "bad --fourcc \"0x0x32595559\" (four characters or 0xHEX)"},
        RefusalCase{required({"--fourcc", "0x+32595559"}), "bad --fourcc \"0x+32595559\" (four characters or 0xHEX)"},
        RefusalCase{required({"--fourcc", "0x-1"}), "bad --fourcc \"0x-1\" (four characters or 0xHEX)"},
        RefusalCase{required({"--fourcc", "0x 1234"}), "bad --fourcc \"0x 1234\" (four characters or 0xHEX)"},
        RefusalCase{required({"--fourcc", "0x100000000"}), "bad --fourcc \"0x100000000\" (four characters or 0xHEX)"},
        RefusalCase{required({"--frames", " 3"}), "bad --frames \" 3\" (1 to 64)"},
        RefusalCase{required({"--frames", "+3"}), "bad --frames \"+3\" (1 to 64)"},
        RefusalCase{required({"--select", "1 "}), "bad --select \"1 \" (a frame number)"},
        RefusalCase{required({"--deint", "0x0x1"}), "bad --deint \"0x0x1\" (FLAGS[:PATTERN])"},
        RefusalCase{required({"--deint", "1:0x+5"}), "bad --deint \"1:0x+5\" (FLAGS[:PATTERN])"},
        RefusalCase{required({"--deint", "-1"}), "bad --deint \"-1\" (FLAGS[:PATTERN])"},
        RefusalCase{required({"--src-pitch", "64,+32,32"}), "bad --src-pitch \"64,+32,32\" (Y,U,V)"},
        RefusalCase{required({"--dest", "8x8+ 1+0"}), "bad --dest \"8x8+ 1+0\" (WxH+X+Y)"},
        // A value that is another option is missing.
        RefusalCase{required({"--src-pitch", "--frames", "2"}), "--src-pitch needs a value"},
        RefusalCase{required({"--get", "--eq"}), "--eq needs a value"},
        RefusalCase{required({"--alphakey", "off"}), "unexpected argument \"off\""},
        RefusalCase{required({"--deint", "1:2:3"}), "bad --deint \"1:2:3\" (FLAGS[:PATTERN])"},
        RefusalCase{required({"--select", "-1"}), "bad --select \"-1\" (a frame number)"},
        RefusalCase{required({"--src-pitch", "64,32"}), "bad --src-pitch \"64,32\" (Y,U,V)"},
        RefusalCase{required({"--dest", "400x300"}), "bad --dest \"400x300\" (WxH+X+Y)"},
        RefusalCase{required({"--zoom", "2"}), "unknown option \"--zoom\""},
        RefusalCase{required({"--input", "c.y4m", "--play", "--frames", "1"}), "--play needs --frames 2 or more"}));

} // namespace
