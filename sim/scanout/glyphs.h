/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A 5x7 pixel font of the digits and "x", for the mode on the virtual
// desktop and the frame numbers of the test pattern.
#pragma once

#include <cstdint>

namespace sorva::sim {

constexpr unsigned glyph_width = 5, glyph_height = 7;

// Whether the glyph of c has ink at (column, row); false for characters the
// font lacks and outside the glyph.
bool glyph_ink(char c, unsigned column, unsigned row);

}  // namespace sorva::sim
