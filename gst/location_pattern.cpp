// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/location_pattern.h"

#include <cctype>

namespace sorva_gst {

namespace {

// Walks the pattern, calling literal(text) for plain text and number(zero
// padded, width) for the conversion; false at a fault, with why.
template <typename Literal, typename Number>
bool walk(const std::string &pattern, Literal literal, Number number, std::string &why)
{
    bool converted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            literal(pattern[i]);
            continue;
        }
        // The increment steps past the percent sign. A pattern that ends in a lone "%" leaves i at
        // the pattern's size, so every later read checks the bound first and the fault is reported
        // at the conversion check.
        if (++i < pattern.size() && pattern[i] == '%') {
            literal('%');
            continue;
        }
        const bool zero = i < pattern.size() && pattern[i] == '0';
        if (zero)
            ++i;
        unsigned width = 0;
        // Only the first 0 is the flag; further zeros count as width digits, so "%005d" pads to 5.
        for (; i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])); ++i) {
            width = width * 10 + static_cast<unsigned>(pattern[i] - '0');
            // Testing after each digit keeps width from overflowing on a long run of digits.
            if (width > 20) {
                why = "a field width above 20";
                return false;
            }
        }
        if (i == pattern.size() || (pattern[i] != 'd' && pattern[i] != 'u')) {
            why = "a conversion other than %d (with an optional 0 and width) or %%";
            return false;
        }
        if (converted) {
            why = "more than one number";
            return false;
        }
        converted = true;
        number(zero, width);
    }
    return true;
}

}  // namespace

std::string pattern_fault(const std::string &pattern)
{
    std::string why;
    if (pattern.empty())
        return "an empty file name";
    // A dry run with empty callbacks, so the check and pattern_path follow the same grammar.
    if (!walk(pattern, [](char) {}, [](bool, unsigned) {}, why))
        return "\"" + pattern + "\" holds " + why;
    return "";
}

std::string pattern_path(const std::string &pattern, unsigned number)
{
    std::string path, why;
    walk(
        pattern, [&](char c) { path += c; },
        [&](bool zero, unsigned width) {
            const std::string digits = std::to_string(number);
            // "%05d" with 42 appends three zeros and then the digits, giving 00042. A number
            // longer than the width is written whole, never cut.
            if (digits.size() < width)
                path.append(width - digits.size(), zero ? '0' : ' ');
            path += digits;
        },
        why);
    return path;
}

}  // namespace sorva_gst
