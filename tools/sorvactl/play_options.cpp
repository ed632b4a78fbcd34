#include "tools/sorvactl/play_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace sorvactl {

namespace {

// The whole text as a number in the given base, within [low, high].
bool parse_number(const std::string &text, int base, long long low, long long high, long long &value)
{
    if (text.empty() || text[0] == ' ')
        return false;
    errno = 0;
    char *end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, base);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool parse_unsigned(const std::string &text, uint32_t high, uint32_t &value)
{
    long long parsed = 0;
    if (text.empty() || text[0] == '-' || text[0] == '+' || !parse_number(text, 10, 0, high, parsed))
        return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Four printable characters, first one in the lowest byte, or 0xHEX.
bool parse_fourcc(const std::string &text, uint32_t &code)
{
    if (text.size() > 2 && text.compare(0, 2, "0x") == 0) {
        long long value = 0;
        if (!parse_number(text.substr(2), 16, 0, UINT32_MAX, value))
            return false;
        code = static_cast<uint32_t>(value);
        return true;
    }
    if (text.size() != 4)
        return false;
    code = 0;
    for (size_t i = 0; i < 4; i++) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7E)
            return false;
        code |= static_cast<uint32_t>(c) << (8 * i);
    }
    return true;
}

bool parse_signed_position(const std::string &text, uint32_t &value)
{
    long long parsed = 0;
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-') || text[1] == '+' || text[1] == '-' ||
        !parse_number(text, 10, INT32_MIN, INT32_MAX, parsed))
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
    if (text.size() != 6 || text[0] == '-' || text[0] == '+' || !parse_number(text, 16, 0, 0xFFFFFF, value))
        return false;
    key.rgb = static_cast<uint32_t>(value);
    return true;
}

// B,C,S,H[,R,G,B]: each setting from -1000 to 1000 as given; the driver
// decides what it accepts.
bool parse_equalizer(const std::string &text, SetEqualizer &set)
{
    const std::vector<std::string> parts = split(text, ',');
    if (parts.size() != 4 && parts.size() != 7)
        return false;
    long long values[7] = {};
    for (size_t i = 0; i < parts.size(); i++)
        if (!parse_number(parts[i], 10, INT32_MIN, INT32_MAX, values[i]))
            return false;
    sorva_video_eq_s &eq = set.eq;
    eq = sorva_video_eq_s{};
    eq.cap = static_cast<sorva_veq_cap>(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE |
                                        (parts.size() == 7 ? VEQ_CAP_RGB_INTENSITY : 0));
    eq.brightness = static_cast<int32_t>(values[0]);
    eq.contrast = static_cast<int32_t>(values[1]);
    eq.saturation = static_cast<int32_t>(values[2]);
    eq.hue = static_cast<int32_t>(values[3]);
    eq.red_intensity = static_cast<int32_t>(values[4]);
    eq.green_intensity = static_cast<int32_t>(values[5]);
    eq.blue_intensity = static_cast<int32_t>(values[6]);
    return true;
}

// FLAGS[:PATTERN], both numbers in C notation (decimal, 0x hex).
bool parse_deinterlace(const std::string &text, SetDeinterlace &set)
{
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() > 2)
        return false;
    long long flags = 0;
    long long pattern = 0;
    if (!parse_number(parts[0], 0, 0, INT32_MAX, flags) ||
        (parts.size() == 2 && !parse_number(parts[1], 0, 0, UINT32_MAX, pattern)))
        return false;
    set.deint.flags = static_cast<sorva_interlace_flag>(flags);
    set.deint.deinterlace_pattern = static_cast<uint32_t>(pattern);
    return true;
}

}  // namespace

bool parse_geometry(const std::string &text, bool position_required, sorva_rect_s &rect)
{
    const size_t x_at = text.find('x');
    if (x_at == std::string::npos)
        return false;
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
    return parse_signed_position(text.substr(position_at, y_at - position_at), rect.x) &&
           parse_signed_position(text.substr(y_at), rect.y);
}

std::string parse_play_options(const Arguments &args, PlayOptions &options)
{
    bool have_fourcc = false, have_src = false, have_dest = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &option = args[i];
        if (i + 1 == args.size())
            return option.compare(0, 2, "--") == 0 ? option + " needs a value"
                                                   : "unexpected argument \"" + option + "\"";
        const std::string &value = args[++i];
        const std::string bad = "bad " + option + " \"" + value + "\"";
        if (option == "--fourcc") {
            if (!parse_fourcc(value, options.fourcc))
                return bad + " (four characters or 0xHEX)";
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
        } else if (option == "--frames") {
            if (!parse_unsigned(value, SORVA_MAX_FRAMES, options.frames) || options.frames == 0)
                return bad + " (1 to 64)";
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
                return bad + " (B,C,S,H[,R,G,B])";
            options.operations.emplace_back(set);
        } else if (option == "--deint") {
            SetDeinterlace set{};
            if (!parse_deinterlace(value, set))
                return bad + " (FLAGS[:PATTERN])";
            options.operations.emplace_back(set);
        } else {
            return "unknown option \"" + option + "\"";
        }
    }
    if (!have_fourcc || !have_src || !have_dest)
        return "--fourcc, --src and --dest are required";
    return "";
}

}  // namespace sorvactl
