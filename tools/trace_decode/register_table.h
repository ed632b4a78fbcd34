/* SPDX-License-Identifier: LGPL-2.1-or-later */
// What a trace decoder knows of a card family's registers: each register
// by its offset in the register aperture, with its name and its fields
// (name, bits, and how the value reads: a number, a flag, an enumeration,
// a fixed-point fraction, an address), and the register files behind index
// and data port pairs (CRTC, sequencer, PLL), whose data accesses reach the
// register the last index store selected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hwaccess/reg_field.h"

namespace sorva::trace_decode {

enum class FieldFormat {
    hex,            // 0x1F
    decimal,        // 31
    signed_decimal, // two's complement in the field's width: -5
    flag,           // one bit: its name when set, nothing when clear
    enumerated,     // a name for each known value
    fixed_point,    // unsigned, fraction_bits below the point: 0x18FE (1.562)
    signed_fixed_point,  // the same in two's complement: 0x7F00 (-0.125)
    address,        // a byte address, the field's bits in place: 0x01F90000
};

struct EnumName {
    uint32_t value;
    std::string name;
};

struct FieldInfo {
    std::string name;
    reg_field bits;
    FieldFormat format = FieldFormat::hex;
    unsigned fraction_bits = 0;  // fixed_point
    std::vector<EnumName> names; // enumerated
};

struct RegisterInfo {
    uint32_t offset;  // in the aperture, or the index in a register file
    std::string name;
    std::vector<FieldInfo> fields;  // none: the value reads as a whole
};

struct PortPair {
    uint32_t index_port;  // aperture offset of the index store
    uint32_t data_port;   // aperture offset of the data access
};

struct RegisterFile {
    std::string name;             // "CRTC": its registers read "CRTC.PIXEL"
    std::vector<PortPair> ports;  // each pair keeps its own index
    reg_field index_bits;         // the index in the index port's value
    std::vector<RegisterInfo> registers;
};

struct FamilyTable {
    std::string family;  // "radeon", "nvidia"
    std::vector<RegisterInfo> registers;
    std::vector<RegisterFile> files;

    const RegisterInfo *register_at(uint32_t offset) const;
};

const FamilyTable &nvidia_table();
const FamilyTable &radeon_table();
// By family name; nullptr for a family without a table.
const FamilyTable *family_table(std::string_view family);

// A field for the bits of a mask of contiguous ones (bit(5), 0x0F00).
constexpr reg_field mask_field(uint32_t mask)
{
    uint8_t shift = 0;
    while (shift < 31 && !(mask >> shift & 1))
        ++shift;
    uint8_t width = 0;
    while (shift + width < 32 && (mask >> (shift + width) & 1))
        ++width;
    return {shift, width};
}

// Field helpers for the tables.
FieldInfo hex_field(std::string name, reg_field bits);
FieldInfo decimal_field(std::string name, reg_field bits);
FieldInfo signed_field(std::string name, reg_field bits);
FieldInfo flag_field(std::string name, reg_field bits);
FieldInfo enum_field(std::string name, reg_field bits, std::vector<EnumName> names);
FieldInfo fixed_field(std::string name, reg_field bits, unsigned fraction_bits);
FieldInfo signed_fixed_field(std::string name, reg_field bits, unsigned fraction_bits);
FieldInfo address_field(std::string name, reg_field bits);

// The index field of a register file's index port: its values named by the
// file's registers.
FieldInfo index_field(std::string name, reg_field bits, const std::vector<RegisterInfo> &file_registers);

}  // namespace sorva::trace_decode
