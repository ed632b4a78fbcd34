/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A register value as its fields read, and back:
//   OV0_H_INC 0x0C7F18FE  ->  "P1=0x18FE (1.562) P23=0x0C7F (0.781)"
// Fields print in table order: a set flag by its name (a clear one not at
// all), an enumeration by the name of its value, numbers in their format,
// fixed-point fractions in hex with their value beside them.  Set bits that
// no field covers print last as "other=0x...".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/trace_decode/register_table.h"

namespace sorva::trace_decode {

// The field's value alone, as it stands after "NAME=" (a flag: 0 or 1).
std::string field_value_text(const FieldInfo &field, uint32_t raw);

// Every field of value; empty for a register without fields.
std::string fields_text(const RegisterInfo &info, uint32_t value);

// The bits no field of info covers.
uint32_t uncovered_bits(const RegisterInfo &info);

// The value whose fields_text is text (parenthesised numbers are skipped);
// nullopt for a name the register does not have or a value its field
// cannot hold.
std::optional<uint32_t> parse_fields(const RegisterInfo &info, std::string_view text);

}  // namespace sorva::trace_decode
