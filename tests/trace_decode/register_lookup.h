/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The register of a family table by its decoded name ("OV0_H_INC", or
// "CRTC.PIXEL" for one behind an index port), for the tests.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/trace_decode/register_table.h"

namespace sorva::trace_decode::testing {

inline const RegisterInfo &register_named(const FamilyTable &table, const std::string &name)
{
    for (const RegisterInfo &info : table.registers)
        if (info.name == name)
            return info;
    for (const RegisterFile &file : table.files)
        for (const RegisterInfo &info : file.registers)
            if (file.name + "." + info.name == name)
                return info;
    throw std::out_of_range("no register " + name + " in the " + table.family + " table");
}

}  // namespace sorva::trace_decode::testing
