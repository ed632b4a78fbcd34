/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The pixel formats sorvactl knows by name: the library's own list, for
// --fourcc, the formats listing and the shell completion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorvactl {

struct FourccName {
    const char *name;  // "YV12", "RGB16"
    uint32_t code;
};

// In the order of <sorva/fourcc.h>: planar YUV, packed YUV, packed RGB.
const std::vector<FourccName> &fourcc_names();
// The entry called name, or nullptr.
const FourccName *fourcc_called(const std::string &name);

}  // namespace sorvactl
