// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/trace_decode/field_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace sorva::trace_decode {

namespace {

// The pattern must hold exactly one conversion, for an unsigned int; a result beyond 31 characters
// would be cut off.
std::string format(const char *pattern, uint32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, static_cast<unsigned>(value));
    return text;
}

// Hex digits enough for the field's width.
std::string hex_text(uint32_t raw, unsigned width)
{
    char text[16];
    // Rounds up to whole digits: a 5-bit field gets (5 + 3) / 4 = 2, so 31 is shown as 0x1F and 1
    // as 0x01.
    std::snprintf(text, sizeof text, "0x%0*X", static_cast<int>((width + 3) / 4), static_cast<unsigned>(raw));
    return text;
}

// A field's value read as two's complement in the field's width.
int32_t sign_extended(uint32_t raw, unsigned width)
{
    // The raw value has already been moved down to bit 0, hence the shift of 0. In 8 bits, 0xFF
    // gives -1.
    return field_get_signed({0, static_cast<uint8_t>(width)}, raw);
}

// 1.56201 -> "1.562", 2.0 -> "2".
std::string fraction_text(double number, unsigned fraction_bits)
{
    char text[32];
    // Divides by 2 to the power fraction_bits: 0x180 with 8 fraction bits is 384 / 256, printed as
    // "1.5000" and trimmed to "1.5".
    std::snprintf(text, sizeof text, "%.4f", number / static_cast<double>(uint64_t{1} << fraction_bits));
    std::string out = text;
    // The pattern always prints a decimal point, which stops this loop before the whole part:
    // "100.0000" becomes "100".
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    // A tiny negative number rounds to "-0.0000" and would be left as "-0".
    return out == "-0" ? "0" : out;
}

// The results are views into text, so they must not outlive it.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(' ', at);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        // Runs of blanks give no empty words, which lets parse_fields call front() and back() on
        // each word.
        if (stop > at)
            out.push_back(text.substr(at, stop - at));
        at = stop + 1;
    }
    return out;
}

// "0x1F", "31" or "-5" (the last two's complement in width bits).
std::optional<uint32_t> parse_number(std::string_view text, unsigned width)
{
    // strtoll needs a terminated string, which a view does not promise.
    const std::string copy(text);
    if (copy.empty())
        return std::nullopt;
    char *end = nullptr;
    // Without the prefix the base is 10, so "010" is ten. A sign before the prefix is not
    // recognised: "-0x5" stops at the x and is refused below.
    const bool hex = copy.size() > 2 && copy[0] == '0' && (copy[1] == 'x' || copy[1] == 'X');
    const long long number = std::strtoll(copy.c_str(), &end, hex ? 16 : 10);
    if (*end != '\0')
        return std::nullopt;
    // The largest value of the width. For 8 bits it is 255, and negative numbers go down to -128;
    // -5 is masked to 0xFB.
    const long long limit = width >= 32 ? 0xFFFFFFFFLL : (1LL << width) - 1;
    if (number < 0) {
        if (-number > (limit + 1) / 2)
            return std::nullopt;
        return static_cast<uint32_t>(number) & static_cast<uint32_t>(limit);
    }
    if (number > limit)
        return std::nullopt;
    return static_cast<uint32_t>(number);
}

std::optional<uint32_t> parse_field_value(const FieldInfo &field, std::string_view text)
{
    // Names are tried before numbers, whatever the field's format.
    for (const EnumName &name : field.names)
        if (name.name == text)
            return name.value;
    if (field.format != FieldFormat::address)
        return parse_number(text, field.bits.width);
    // An address is written in full, as it stands in the register, so it may have no bits outside
    // the field. With 20 bits from bit 12, 0x12345000 gives 0x12345, while 0x12345004 is refused.
    const auto address = parse_number(text, 32);
    if (!address || (*address & ~field_mask(field.bits)))
        return std::nullopt;
    return *address >> field.bits.shift;
}

}  // namespace

std::string field_value_text(const FieldInfo &field, uint32_t raw)
{
    switch (field.format) {
    case FieldFormat::decimal:
    case FieldFormat::flag:
        return format("%u", raw);
    case FieldFormat::signed_decimal:
        return std::to_string(sign_extended(raw, field.bits.width));
    case FieldFormat::enumerated:
        for (const EnumName &name : field.names)
            if (name.value == raw)
                return name.name;
        // A value without a name is shown in hex, which parse_field_value reads back as a number.
        return hex_text(raw, field.bits.width);
    case FieldFormat::fixed_point:
        // The fraction in parentheses is for the reader only; parse_fields skips it and takes the
        // hex.
        return hex_text(raw, field.bits.width) + " (" + fraction_text(raw, field.fraction_bits) + ")";
    case FieldFormat::signed_fixed_point:
        return hex_text(raw, field.bits.width) + " (" +
               fraction_text(sign_extended(raw, field.bits.width), field.fraction_bits) + ")";
    case FieldFormat::address:
        // Moved back to its place in the register, the reverse of the shift in parse_field_value.
        return format("0x%08X", raw << field.bits.shift);
    case FieldFormat::hex:
        break;
    }
    return hex_text(raw, field.bits.width);
}

uint32_t uncovered_bits(const RegisterInfo &info)
{
    uint32_t covered = 0;
    for (const FieldInfo &field : info.fields)
        covered |= field_mask(field.bits);
    // A register without fields has every bit uncovered.
    return ~covered;
}

std::string fields_text(const RegisterInfo &info, uint32_t value)
{
    std::string out;
    const auto add = [&out](const std::string &word) {
        if (!out.empty())
            out += ' ';
        out += word;
    };
    for (const FieldInfo &field : info.fields) {
        const uint32_t raw = field_get(field.bits, value);
        // A flag shows only its name, and only when set; other fields appear even when zero.
        if (field.format == FieldFormat::flag) {
            if (raw)
                add(field.name);
        } else {
            add(field.name + "=" + field_value_text(field, raw));
        }
    }
    const uint32_t other = value & uncovered_bits(info);
    // Set bits that no field covers are kept as a word of their own, so parse_fields can restore
    // them. A register without fields gets no text at all, whatever its value.
    if (!info.fields.empty() && other)
        add(format("other=0x%08X", other));
    return out;
}

std::optional<uint32_t> parse_fields(const RegisterInfo &info, std::string_view text)
{
    // Fields that the text does not name stay 0, which matches fields_text leaving out flags that
    // are clear.
    uint32_t value = 0;
    bool in_parentheses = false;
    for (const std::string_view word : words(text)) {
        // Skips a note such as "(1.5)", or one of several words up to the word that ends in a
        // closing parenthesis.
        if (in_parentheses || word.front() == '(') {
            in_parentheses = word.back() != ')';
            continue;
        }
        const size_t equals = word.find('=');
        // Without an equals sign the position is npos, and the whole word is the name.
        const std::string_view name = word.substr(0, equals);
        if (name == "other" && equals != std::string_view::npos) {
            const auto bits = parse_number(word.substr(equals + 1), 32);
            // Bits that belong to a field are refused here; they have to be given under the
            // field's own name.
            if (!bits || (*bits & ~uncovered_bits(info)))
                return std::nullopt;
            value |= *bits;
            continue;
        }
        const FieldInfo *field = nullptr;
        for (const FieldInfo &candidate : info.fields)
            if (candidate.name == name)
                field = &candidate;
        if (!field)
            return std::nullopt;
        // A bare name means 1 and is accepted for flags only; any other field needs a value.
        std::optional<uint32_t> raw = 1;
        if (equals != std::string_view::npos)
            raw = parse_field_value(*field, word.substr(equals + 1));
        else if (field->format != FieldFormat::flag)
            return std::nullopt;
        if (!raw || !field_fits(field->bits, *raw))
            return std::nullopt;
        value = field_set(field->bits, value, *raw);
    }
    return value;
}

}  // namespace sorva::trace_decode
