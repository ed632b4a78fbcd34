// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/trace_decode/register_table.h"

#include <utility>

namespace sorva::trace_decode {

namespace {

// The helpers below all build on this one. names and fraction_bits keep their empty and zero
// defaults, and the helpers whose format needs them fill them in afterwards.
FieldInfo field(std::string name, reg_field bits, FieldFormat format)
{
    FieldInfo info;
    info.name = std::move(name);
    info.bits = bits;
    info.format = format;
    return info;
}

}  // namespace

const RegisterInfo *FamilyTable::register_at(uint32_t offset) const
{
    // The match is on the exact offset, so an address inside a register finds nothing. The first
    // match wins, and the pointer is good while the registers vector is unchanged.
    for (const RegisterInfo &info : registers)
        if (info.offset == offset)
            return &info;
    return nullptr;
}

// The comparison is case-sensitive, and a family's table is not built until it is asked for.
const FamilyTable *family_table(std::string_view family)
{
    if (family == "radeon")
        return &radeon_table();
    if (family == "nvidia")
        return &nvidia_table();
    return nullptr;
}

FieldInfo hex_field(std::string name, reg_field bits)
{
    return field(std::move(name), bits, FieldFormat::hex);
}

FieldInfo decimal_field(std::string name, reg_field bits)
{
    return field(std::move(name), bits, FieldFormat::decimal);
}

FieldInfo signed_field(std::string name, reg_field bits)
{
    return field(std::move(name), bits, FieldFormat::signed_decimal);
}

// The width is not checked here, so the caller must pass a field of one bit.
FieldInfo flag_field(std::string name, reg_field bits)
{
    return field(std::move(name), bits, FieldFormat::flag);
}

FieldInfo enum_field(std::string name, reg_field bits, std::vector<EnumName> names)
{
    FieldInfo info = field(std::move(name), bits, FieldFormat::enumerated);
    info.names = std::move(names);
    return info;
}

// fraction_bits sets the divisor: with 12, a raw 0x0800 reads as 2048 / 4096 = 0.5.
FieldInfo fixed_field(std::string name, reg_field bits, unsigned fraction_bits)
{
    FieldInfo info = field(std::move(name), bits, FieldFormat::fixed_point);
    info.fraction_bits = fraction_bits;
    return info;
}

FieldInfo signed_fixed_field(std::string name, reg_field bits, unsigned fraction_bits)
{
    FieldInfo info = field(std::move(name), bits, FieldFormat::signed_fixed_point);
    info.fraction_bits = fraction_bits;
    return info;
}

FieldInfo address_field(std::string name, reg_field bits)
{
    return field(std::move(name), bits, FieldFormat::address);
}

FieldInfo index_field(std::string name, reg_field bits, const std::vector<RegisterInfo> &file_registers)
{
    std::vector<EnumName> names;
    // In a register file the offset is the index, so it serves as the enumeration value. The names
    // are copied, so file_registers need not outlive the field.
    for (const RegisterInfo &info : file_registers)
        names.push_back({info.offset, info.name});
    return enum_field(std::move(name), bits, std::move(names));
}

}  // namespace sorva::trace_decode
