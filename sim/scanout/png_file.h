/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Screenshots as PNG files: 8-bit RGB, with text chunks (the machine, the
// mode) and no time stamp, so that the same screen gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/scanout/rgb_image.h"

namespace sorva::sim {

using PngText = std::vector<std::pair<std::string, std::string>>;

// The file's bytes.  Throws SimError (no_resources), "PNG encoding failed:
// why", when encoding fails.
std::vector<uint8_t> encode_png(const RgbImage &image, const PngText &text);

// Both write beside path and rename the file over it once complete; both
// throw SimError (no_resources) naming the path when it cannot be written.
void write_png_file(const std::string &path, const std::vector<uint8_t> &bytes);
void write_png(const std::string &path, const RgbImage &image, const PngText &text);

}  // namespace sorva::sim
