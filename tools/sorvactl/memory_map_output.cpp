// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/memory_map_output.h"

#include <cstdio>
#include <utility>

#include "output_files/replacement_file.h"
#include "sim/screenshot.h"
#include "tools/sorvactl/memory_map.h"
#include "tools/sorvactl/option_values.h"
#include "tools/sorvactl/output_path.h"

namespace sorvactl {

// Handles the option that asks for a picture of video memory, in two steps. The first takes the
// option out of the arguments and returns usage errors as text. The second picks a card, finds the
// client's frames in its memory, builds the map and writes it as SVG, printing a failure to
// standard error.
std::string take_memory_map_option(Arguments &args, bool on_machine, std::optional<std::string> &path)
{
    const std::string error = take_value_option(args, "--memory-map", path);
    // Also the way out when the option is absent: error is then empty and path stays unset.
    if (!error.empty() || !path)
        return error;
    if (!on_machine)
        return "--memory-map needs --machine";
    return check_output_path("--memory-map", *path);
}

bool write_memory_map(const sorva::sim::Machine &machine, const std::string &machine_name, const std::string &path,
                      const sorva_playback_s *layout)
{
    if (machine.card_count() == 0) {
        std::fprintf(stderr, "sorvactl: %s has no card whose memory could be drawn\n", machine_name.c_str());
        return false;
    }
    const size_t card = sorva::sim::card_showing(machine, layout ? layout->dga_addr : nullptr);
    const sorva::sim::MemorySpan vram = machine.video_memory(card);
    DriverLayout driver;
    const auto *frames = layout ? static_cast<const uint8_t *>(layout->dga_addr) : nullptr;
    // The client's pointer becomes an offset only if it points into this card's memory. Otherwise
    // driver.play stays null, and the map shows no frames or planes.
    if (frames && frames >= vram.data && frames < vram.data + vram.size) {
        driver.play = layout;
        driver.frames_offset = static_cast<uint32_t>(frames - vram.data);
    }
    const MemoryMap map = build_memory_map(machine.card(card).screen(), static_cast<uint32_t>(vram.size), driver);
    // Replaced whole, as the trace and the screenshots are: a failed write
    // leaves the file that was there.
    try {
        sorva::output_files::ReplacementFile file(path);
        file.stream() << memory_map_svg(map, machine_name);
        file.commit();
        return true;
    } catch (const sorva::output_files::WriteError &failure) {
        std::fprintf(stderr, "sorvactl: %s\n", failure.what());
        return false;
    }
}

}  // namespace sorvactl
