// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/play_options.h"

#include <algorithm>
#include <climits>

#include "tools/sorvactl/fourcc_names.h"
#include "tools/sorvactl/suggestion.h"
#include "tools/sorvactl/y4m_file.h"

namespace sorvactl {

namespace {

// Turns the arguments of the play command into a PlayOptions, or into a text saying what is wrong
// with them. Small parsers for numbers, lists and geometry do the strict checking and report only
// true or false; parse_play_options picks the parser for each option and words the error. Two
// tables of rows describe the options, and they also decide which options are followed by a value.
// Operations are appended in the order given, while rules that involve several options are checked
// after the last argument.
int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// Digits only, at least one, of the base (10 or 16), within high.
bool parse_digits(const std::string &text, int base, unsigned long long high, unsigned long long &value)
{
    // Refusing empty text here also refuses a lone "+" or "-", because parse_number strips the
    // sign before calling.
    if (text.empty())
        return false;
    unsigned long long parsed = 0;
    for (const char c : text) {
        const int digit = digit_value(c);
        const auto digit_u = static_cast<unsigned long long>(digit);
        // The limit is tested before multiplying, so parsed can't overflow. With base 10 and high
        // 255, "25" then 5 passes as 25 is not above (255 - 5) / 10 = 25, but "25" then 6 fails
        // against 24. The test digit_u > high must come before the subtraction, which would
        // otherwise wrap around. A character that is no digit has the value 99 and fails the base
        // test.
        if (digit >= base || digit_u > high || parsed > (high - digit_u) / static_cast<unsigned>(base))
            return false;
        parsed = parsed * static_cast<unsigned>(base) + digit_u;
    }
    value = parsed;
    return true;
}

// The whole text as a number within [low, high]: a sign only where low is
// negative, then digits of the base; no blanks, no prefix.
bool parse_number(const std::string &text, int base, long long low, long long high, long long &value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const bool sign = negative || (!text.empty() && text[0] == '+');
    // Ranges that start at 0 take no sign at all, so "+5" is refused there as well as "-5".
    if (sign && low >= 0)
        return false;
    // The largest magnitude below zero is one more than -(low + 1), written this way so that the
    // lowest long long is never negated. For INT32_MIN this is 2147483647 + 1 = 2147483648.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(-(low + 1)) + 1
                                              : static_cast<unsigned long long>(high);
    unsigned long long magnitude = 0;
    if (!parse_digits(text.substr(sign ? 1 : 0), base, limit, magnitude))
        return false;
    // Subtracting 1 before the cast and again after negating keeps the lowest value in range:
    // 2147483648 becomes -2147483647 - 1. For "-0" the magnitude wraps to the highest unsigned
    // value, casts to -1, and ends as 1 - 1 = 0.
    value = negative ? -static_cast<long long>(magnitude - 1) - 1 : static_cast<long long>(magnitude);
    return value >= low && value <= high;
}

// Decimal, or hexadecimal after one "0x".
bool parse_c_number(const std::string &text, long long high, long long &value)
{
    // Text of just "0x" is too short for this branch and fails as a decimal number at the "x". A
    // second prefix, as in "0x0x10", fails in the same way among the hexadecimal digits.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parse_number(text.substr(2), 16, 0, high, value);
    return parse_number(text, 10, 0, high, value);
}

bool parse_unsigned(const std::string &text, uint32_t high, uint32_t &value)
{
    long long parsed = 0;
    if (!parse_number(text, 10, 0, high, parsed))
        return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// Empty parts are kept, so "1,,2" gives three parts and empty text gives one empty part. Callers
// rely on there being at least one part when they read index 0, and on the number parsers to
// refuse the empty ones.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// A name of the library's format list (YV12, RGB16...) or 0xHEX; else why
// not: a name that is not on the list, with the one nearest to it or the
// whole list.
std::string parse_fourcc(const std::string &text, uint32_t &code)
{
    // Names are looked up before hexadecimal is tried, so a listed name wins.
    if (const FourccName *named = fourcc_called(text)) {
        code = named->code;
        return "";
    }
    if (text.size() > 2 && text.compare(0, 2, "0x") == 0) {
        long long value = 0;
        // The UINT32_MAX bound makes the cast to uint32_t below lossless.
        if (!parse_c_number(text, UINT32_MAX, value))
            return "bad --fourcc \"" + text + "\" (four characters or 0xHEX)";
        code = static_cast<uint32_t>(value);
        return "";
    }
    std::vector<std::string> names;
    for (const FourccName &entry : fourcc_names())
        names.push_back(entry.name);
    const std::string suggestion = did_you_mean(text, names);
    if (!suggestion.empty())
        return "--fourcc: unknown FourCC \"" + printable(text) + "\" (" + suggestion + ")";
    std::string known;
    for (const std::string &name : names)
        known += (known.empty() ? "" : ", ") + name;
    return "--fourcc: unknown FourCC \"" + printable(text) + "\" (known: " + known + "; or 0xHEX)";
}

// The sign is required, because it is also what separates the position from the size. The field is
// unsigned, so a negative position is stored in two's complement: "-8" becomes 4294967288.
bool parse_signed_position(const std::string &text, uint32_t &value)
{
    long long parsed = 0;
    if (text.empty() || (text[0] != '+' && text[0] != '-') || !parse_number(text, 10, INT32_MIN, INT32_MAX, parsed))
        return false;
    value = static_cast<uint32_t>(static_cast<int32_t>(parsed));
    return true;
}

bool parse_colorkey(const std::string &text, SetColorKey &key)
{
    if (text == "off") {
        key.rgb.reset();
        return true;
    }
    long long value = 0;
    // Exactly six characters are needed, so black is "000000" and "fff" is refused. The range
    // starts at 0, which keeps a sign from counting as one of the six.
    if (text.size() != 6 || !parse_number(text, 16, 0, 0xFFFFFF, value))
        return false;
    key.rgb = static_cast<uint32_t>(value);
    return true;
}

// B,C,S,H[,R,G,B][:601|:709]: each setting from -1000 to 1000 as given (the
// driver decides what it accepts); the suffix names the source's colour
// standard, BT.601 without one.
bool parse_equalizer(const std::string &text, SetEqualizer &set)
{
    // The suffix is split off first; otherwise it would stay attached to the last number and make
    // it fail.
    const std::vector<std::string> standard = split(text, ':');
    if (standard.size() > 2 || (standard.size() == 2 && standard[1] != "601" && standard[1] != "709"))
        return false;
    const std::vector<std::string> parts = split(standard[0], ',');
    if (parts.size() != 4 && parts.size() != 7)
        return false;
    // Starts at zero so that red, green and blue are 0 when only four settings are given.
    long long values[7] = {};
    // Only the int32_t range is enforced, so 5000 parses and is passed on; the casts below lose
    // nothing.
    for (size_t i = 0; i < parts.size(); i++)
        if (!parse_number(parts[i], 10, INT32_MIN, INT32_MAX, values[i]))
            return false;
    sorva_video_eq_s &eq = set.eq;
    eq = sorva_video_eq_s{};
    // The RGB bit is set only for the seven-value form, so the zeros filled in for a four-value
    // one are not marked as settings.
    eq.cap = static_cast<sorva_veq_cap>(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE |
                                        (parts.size() == 7 ? VEQ_CAP_RGB_INTENSITY : 0));
    eq.brightness = static_cast<int32_t>(values[0]);
    eq.contrast = static_cast<int32_t>(values[1]);
    eq.saturation = static_cast<int32_t>(values[2]);
    eq.hue = static_cast<int32_t>(values[3]);
    eq.red_intensity = static_cast<int32_t>(values[4]);
    eq.green_intensity = static_cast<int32_t>(values[5]);
    eq.blue_intensity = static_cast<int32_t>(values[6]);
    eq.flags = standard.size() == 2 && standard[1] == "709" ? VEQ_FLG_ITU_R_BT_709 : VEQ_FLG_ITU_R_BT_601;
    return true;
}

// FLAGS[:PATTERN], both numbers decimal or 0xHEX.
bool parse_deinterlace(const std::string &text, SetDeinterlace &set)
{
    // Without a second part the pattern stays 0. The flags are checked for range only, not against
    // the known flag values, before the cast to the enum.
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() > 2)
        return false;
    long long flags = 0;
    long long pattern = 0;
    if (!parse_c_number(parts[0], INT32_MAX, flags) ||
        (parts.size() == 2 && !parse_c_number(parts[1], UINT32_MAX, pattern)))
        return false;
    set.deint.flags = static_cast<sorva_interlace_flag>(flags);
    set.deint.deinterlace_pattern = static_cast<uint32_t>(pattern);
    return true;
}

// A-B, both frame numbers, A not after B.
bool parse_frame_range(const std::string &text, FrameRange &range)
{
    // Splitting at "-" leaves no room for negative numbers: "-5" gives an empty first part and is
    // refused. "4-4" is valid and means one frame. The range may be half written when this returns
    // false, so the caller parses into a local and copies it on success.
    const std::vector<std::string> parts = split(text, '-');
    return parts.size() == 2 && parse_unsigned(parts[0], UINT32_MAX, range.first) &&
           parse_unsigned(parts[1], UINT32_MAX, range.last) && range.first <= range.last;
}

// A null value in a row marks a plain switch. Only the row's name is compared.
bool any_row_takes_value(const OptionRows &rows, const std::string &option)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const Option &row) { return row.value != nullptr && option == row.name; });
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. The second field is more than help text: null there means that the option takes no value,
// which steers the parsing.
const OptionRows &play_option_rows()
{
    static const OptionRows rows = {
        {"--fourcc", "CODE",
         "pixel format: four letters (YV12, YUY2...), RGB15, BGR15, RGB16, BGR16, RGB32, BGR32, or 0xHEX "
         "(sorvactl formats lists what a card takes)"},
        {"--src", "WxH[+X+Y]", "source picture size in pixels, and its first shown pixel (default +0+0)"},
        {"--dest", "WxH+X+Y",
         "overlay window on the screen in pixels; a negative position (-X-Y) clips it at the left or top edge"},
        {"--src-pitch", "Y,U,V",
         "line pitch alignment in bytes asked for per plane: 16, 32, 64, 128 or 256 (0: the driver chooses)"},
        {"--frames", "N", "frame buffers to ask for, 1 to 64 (default 1, with --play 3); a warning when fewer are granted"},
        {"--input", "FILE.y4m",
         "fill the buffers with frames of a YUV4MPEG2 clip of the source's size, - for standard input (8-bit 4:2:0, 4:2:2 or mono; "
         "default: colour bars bearing the buffer's number)"},
        {"--input-frames", "A-B", "the clip's frames A to B only, counted from 0 (default: the whole clip)"},
        {"--play", nullptr,
         "play the clip as a player does: each frame into the buffer not on screen, then select it (needs "
         "--input; 3 buffers unless --frames says otherwise, 2 or more)"},
        {"--screenshot", "FILE.png", "write the screen after the last operation (needs --machine)"},
        {"--screenshot-each", "DIR",
         "write the screen into DIR (created) after each step: NN-OPERATION.png, and with --play "
         "frame-NNNNNN.png per frame shown (needs --machine)"},
        {"--memory-map", "FILE.svg",
         "draw the card's video memory to scale after the last operation: desktop, frames and planes, the "
         "overlay's fetch, overlaps in red (needs --machine)"},
        {"--verbose", nullptr,
         "show every line of the library: the drivers' register dumps and the driver's function address too", false,
         "-v"},
    };
    return rows;
}

// A new row with a value also needs a branch in parse_play_options, which would otherwise consume
// the value and do nothing with it. A new row without one needs a test ahead of the value
// handling, or it is refused as unknown.
const OptionRows &play_operation_rows()
{
    static const OptionRows rows = {
        {"--select", "N", "show frame buffer N (from 0)"},
        {"--colorkey", "RRGGBB|off",
         "show the overlay only where the desktop has the colour RRGGBB (hex), or in its whole window (off)"},
        {"--alphakey", nullptr, "show the overlay where the desktop's alpha channel says so"},
        {"--eq", "B,C,S,H[,R,G,B][:601|:709]",
         "brightness, contrast, saturation, hue [, red, green, blue gain], each -1000 to 1000 with 0 neutral; "
         ":709 for a BT.709 source (default BT.601)"},
        {"--deint", "FLAGS[:PATTERN]",
         "deinterlacing, decimal or 0xHEX: FLAGS 0 off, 1 interlaced, 2 even field first, 4 odd field first, "
         "8 fields in the order of PATTERN"},
        {"--get", nullptr, "print what the driver reports for the equalizer, the keys and deinterlacing"},
    };
    return rows;
}

// "640x480-8+16" is cut at the "x" and at the two signs, giving w 640, h 480, x from "-8" and y
// from "+16". The fields of rect are written as they are parsed, so after false its contents are
// not to be used.
bool parse_geometry(const std::string &text, bool position_required, sorva_rect_s &rect)
{
    const size_t x_at = text.find('x');
    if (x_at == std::string::npos)
        return false;
    // The search starts at the "x", so a sign in front of the width stays in the width and is
    // refused there. Without a position the result is npos, and the size is then the whole text.
    const size_t position_at = text.find_first_of("+-", x_at);
    const std::string size = text.substr(0, position_at);
    if (!parse_unsigned(size.substr(0, x_at), UINT32_MAX, rect.w) || !parse_unsigned(size.substr(x_at + 1), UINT32_MAX, rect.h))
        return false;
    if (position_at == std::string::npos) {
        rect.x = rect.y = 0;
        return !position_required;
    }
    const size_t y_at = text.find_first_of("+-", position_at + 1);
    if (y_at == std::string::npos)
        return false;
    // Each part keeps its sign, which parse_signed_position needs. A third sign, as in "+1+2+3",
    // ends up inside the y part and fails as a digit.
    return parse_signed_position(text.substr(position_at, y_at - position_at), rect.x) &&
           parse_signed_position(text.substr(y_at), rect.y);
}

// play_command also passes this function to take_session_options, so both passes over the
// arguments agree on which words are values.
bool play_option_takes_value(const std::string &option)
{
    return any_row_takes_value(play_option_rows(), option) || any_row_takes_value(play_operation_rows(), option);
}

// Stops at the first error and returns its text; options may then be partly filled. Giving
// --fourcc, --src, --dest, --src-pitch or --frames again replaces the earlier value, while the
// file options and --input-frames are refused the second time.
std::string parse_play_options(const Arguments &args, PlayOptions &options)
{
    // These record what was given, since the fields alone can't tell a default from the same value
    // typed by the user. have_frames decides whether --play may choose its own buffer count.
    bool have_fourcc = false, have_src = false, have_dest = false, have_frames = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &option = args[i];
        // Switches have to be handled before the test for a value, which would call them unknown.
        if (option == "--alphakey") {
            options.operations.emplace_back(SetAlphaKey{});
            continue;
        }
        if (option == "--get") {
            options.operations.emplace_back(GetSettings{});
            continue;
        }
        if (option == "--play") {
            options.play = true;
            continue;
        }
        if (!play_option_takes_value(option))
            return option.compare(0, 2, "--") == 0 ? "unknown option \"" + option + "\""
                                                   : "unexpected argument \"" + option + "\"";
        // A following word that starts with "--" is taken as the next option, not as the value. A
        // single "-" is let through, so "--input -" works. The end of the list is tested first to
        // keep the index in range.
        if (i + 1 == args.size() || args[i + 1].compare(0, 2, "--") == 0)
            return option + " needs a value";
        const std::string &value = args[++i];
        const std::string bad = "bad " + option + " \"" + value + "\"";
        if (option == "--fourcc") {
            const std::string refused = parse_fourcc(value, options.fourcc);
            if (!refused.empty())
                return refused;
            have_fourcc = true;
        } else if (option == "--src") {
            if (!parse_geometry(value, false, options.src))
                return bad + " (WxH[+X+Y])";
            have_src = true;
        } else if (option == "--dest") {
            if (!parse_geometry(value, true, options.dest))
                return bad + " (WxH+X+Y)";
            have_dest = true;
        } else if (option == "--src-pitch") {
            const std::vector<std::string> parts = split(value, ',');
            if (parts.size() != 3 || !parse_unsigned(parts[0], UINT32_MAX, options.src.pitch.y) ||
                !parse_unsigned(parts[1], UINT32_MAX, options.src.pitch.u) ||
                !parse_unsigned(parts[2], UINT32_MAX, options.src.pitch.v))
                return bad + " (Y,U,V)";
            // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95
            // is 64 and is refused. Together with the bounds this leaves just the five sizes named
            // in the message, and 0 skips the test.
            for (const uint32_t pitch : {options.src.pitch.y, options.src.pitch.u, options.src.pitch.v})
                if (pitch != 0 && (pitch < 16 || pitch > 256 || (pitch & (pitch - 1)) != 0))
                    return bad + " (each 16, 32, 64, 128, 256 or 0)";
        } else if (option == "--frames") {
            if (!parse_unsigned(value, SORVA_MAX_FRAMES, options.frames) || options.frames == 0)
                return bad + " (1 to 64)";
            have_frames = true;
        } else if (option == "--select") {
            uint32_t frame = 0;
            if (!parse_unsigned(value, UINT32_MAX, frame))
                return bad + " (a frame number)";
            options.operations.emplace_back(SelectFrame{frame});
        } else if (option == "--colorkey") {
            SetColorKey key;
            if (!parse_colorkey(value, key))
                return bad + " (RRGGBB or off)";
            options.operations.emplace_back(key);
        } else if (option == "--eq") {
            SetEqualizer set;
            if (!parse_equalizer(value, set))
                return bad + " (B,C,S,H[,R,G,B][:601|:709])";
            options.operations.emplace_back(set);
        } else if (option == "--input" || option == "--screenshot" || option == "--screenshot-each" ||
                   option == "--memory-map") {
            // Binding a reference to the chosen field lets one duplicate test and one assignment
            // serve all four options.
            std::optional<std::string> &path = option == "--input"             ? options.input
                                               : option == "--screenshot"      ? options.screenshot
                                               : option == "--screenshot-each" ? options.screenshot_dir
                                                                               : options.memory_map;
            if (path)
                return option + " is given twice";
            path = value;
        } else if (option == "--deint") {
            SetDeinterlace set{};
            if (!parse_deinterlace(value, set))
                return bad + " (FLAGS[:PATTERN])";
            options.operations.emplace_back(set);
        } else if (option == "--input-frames") {
            FrameRange range;
            if (options.input_frames)
                return option + " is given twice";
            if (!parse_frame_range(value, range))
                return bad + " (A-B, frame numbers from 0, A not after B)";
            options.input_frames = range;
        }
    }
    // Checked after the loop so that the options can come in any order.
    if (!have_fourcc || !have_src || !have_dest)
        return "--fourcc, --src and --dest are required";
    if ((options.play || options.input_frames) && !options.input)
        return std::string(options.play ? "--play" : "--input-frames") + " needs --input";
    // The frame shown is never the one being painted; a player keeps one
    // more in hand, as it would ask for.
    if (options.play && !have_frames)
        options.frames = 3;
    // Comes after the default is filled in, so only a count given by the user can fail here; 0 was
    // already refused, which leaves 1.
    if (options.play && options.frames < 2)
        return "--play needs --frames 2 or more";
    return "";
}

}  // namespace sorvactl
