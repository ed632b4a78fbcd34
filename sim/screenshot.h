/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Screenshots of a machine's cards as PNG files, with the machine's name and
// the desktop mode in text chunks.
#pragma once

#include <cstddef>
#include <string>

#include "sim/machine.h"
#include "sim/scanout/png_file.h"

namespace sorva::sim {

// The card whose video memory holds address (a frame buffer a driver laid
// out), or the first card whose overlay is on, or card 0.
size_t card_showing(const Machine &machine, const void *address = nullptr);

// The screen of a card as it shows now, with the text chunks of its file.
// Throws std::out_of_range for a card the machine lacks.
struct Screenshot {
    RgbImage image;
    PngText text;
};
Screenshot take_screenshot(const Machine &machine, size_t card, const std::string &machine_name);

// Throws SimError (no_resources) when the file cannot be written,
// std::out_of_range for a card the machine lacks.
void write_screenshot(const Machine &machine, size_t card, const std::string &path,
                      const std::string &machine_name);

}  // namespace sorva::sim
