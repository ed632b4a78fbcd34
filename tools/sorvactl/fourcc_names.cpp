// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/fourcc_names.h"

#include <sorva/formats.h>

namespace sorvactl {

const std::vector<FourccName> &fourcc_names()
{
    // Filled on the first call by asking the library for index 0, 1, 2 and so on until it returns
    // null. The list never changes afterwards, so pointers from fourcc_called stay valid.
    static const std::vector<FourccName> names = [] {
        std::vector<FourccName> known;
        for (unsigned i = 0; const sorva_format_s *format = sorva_format_get(i); i++)
            known.push_back({format->name, format->fourcc});
        return known;
    }();
    return names;
}

const FourccName *fourcc_called(const std::string &name)
{
    for (const FourccName &entry : fourcc_names())
        if (name == entry.name)
            return &entry;
    return nullptr;
}

}  // namespace sorvactl
