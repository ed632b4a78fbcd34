#include "sim/overrides.h"

#include <cctype>
#include <cstdlib>

#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

constexpr uint32_t max_vram_mib = 1024;
constexpr unsigned max_mode_side = 8192;

[[noreturn]] void refuse(const std::string &text)
{
    throw SimError(SimErrorCode::bad_override, text);
}

bool all_digits(std::string_view text, int base)
{
    for (const char c : text) {
        const int digit = static_cast<unsigned char>(c);
        if (base == 16 ? !std::isxdigit(digit) : !std::isdigit(digit))
            return false;
    }
    return !text.empty();
}

// A decimal number without sign, at most max.
std::optional<unsigned long> decimal(std::string_view text, unsigned long max)
{
    if (!all_digits(text, 10) || text.size() > 9)
        return std::nullopt;
    const unsigned long value = std::strtoul(std::string(text).c_str(), nullptr, 10);
    if (value > max)
        return std::nullopt;
    return value;
}

uint16_t parse_id(const std::string &option, std::string_view text)
{
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    if (!all_digits(digits, 16) || digits.size() > 4)
        refuse(option + ": \"" + std::string(text) + "\" is not a hexadecimal id from 0 to FFFF");
    return static_cast<uint16_t>(std::strtoul(std::string(digits).c_str(), nullptr, 16));
}

uint32_t parse_vram(const std::string &option, std::string_view text)
{
    const auto mib = decimal(text, max_vram_mib);
    if (!mib || *mib == 0)
        refuse(option + ": \"" + std::string(text) + "\" is not a size in MiB from 1 to " +
               std::to_string(max_vram_mib));
    return static_cast<uint32_t>(*mib);
}

DesktopMode parse_mode(const std::string &option, std::string_view text)
{
    const size_t first = text.find('x');
    const size_t second = first == std::string_view::npos ? first : text.find('x', first + 1);
    if (second != std::string_view::npos) {
        const auto width = decimal(text.substr(0, first), max_mode_side);
        const auto height = decimal(text.substr(first + 1, second - first - 1), max_mode_side);
        const auto bpp = decimal(text.substr(second + 1), 32);
        const bool known_depth = bpp && (*bpp == 8 || *bpp == 15 || *bpp == 16 || *bpp == 24 || *bpp == 32);
        if (width && height && *width > 0 && *height > 0 && known_depth)
            return DesktopMode{static_cast<unsigned>(*width), static_cast<unsigned>(*height),
                               static_cast<unsigned>(*bpp)};
    }
    refuse(option + ": \"" + std::string(text) + "\" is not WIDTHxHEIGHTxBPP (sides 1 to " +
           std::to_string(max_mode_side) + ", 8, 15, 16, 24 or 32 bits per pixel)");
}

template <typename T>
void set_once(std::optional<T> &slot, const std::string &option, T value)
{
    if (slot)
        refuse(option + " is given twice");
    slot = value;
}

}  // namespace

Overrides parse_overrides(const std::vector<std::string> &args)
{
    Overrides overrides;
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string &option = args[i];
        const bool known = option == "--chip" || option == "--vendor" || option == "--vram" ||
                           option == "--mode";
        if (!known)
            refuse("unknown override \"" + option + "\" (known: --chip, --vendor, --vram, --mode)");
        if (i + 1 == args.size())
            refuse(option + " needs a value");
        const std::string &value = args[i + 1];
        if (option == "--chip")
            set_once(overrides.chip, option, parse_id(option, value));
        else if (option == "--vendor")
            set_once(overrides.vendor, option, parse_id(option, value));
        else if (option == "--vram")
            set_once(overrides.vram_mib, option, parse_vram(option, value));
        else
            set_once(overrides.mode, option, parse_mode(option, value));
    }
    return overrides;
}

void apply_card_overrides(CardDescription &card, const Overrides &overrides)
{
    if (overrides.chip)
        card.chip = *overrides.chip;
    if (overrides.vendor)
        card.vendor = *overrides.vendor;
    if (overrides.vram_mib)
        card.vram_size = *overrides.vram_mib << 20;
    if (overrides.mode)
        card.mode = *overrides.mode;
}

void refuse_card_overrides(const Overrides &overrides, std::string_view preset)
{
    if (!overrides.empty())
        refuse(std::string(preset) + " has no display card for --chip, --vendor, --vram or --mode");
}

}  // namespace sorva::sim
