// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/play_screenshots.h"

#include <cstdio>
#include <memory>

#include "tools/sorvactl/memory_map_output.h"
#include "tools/sorvactl/screenshot_output.h"

namespace sorvactl {

// Turns moments of a play session into picture files. Pictures named by step or by clip frame go
// through write_into_directory to the pool, and last() drains the pool before it writes the single
// screenshot and the memory map directly. The options are held by reference, so they must outlive
// this object.
PlayScreenshots::PlayScreenshots(sorva::sim::Machine *machine, std::string machine_name, const PlayOptions &options)
    : machine_(machine), machine_name_(std::move(machine_name)), options_(options)
{
}

bool PlayScreenshots::write_into_directory(const char *file) const
{
    if (!machine_ || !options_.screenshot_dir)
        return true;
    return pool_->submit(*machine_, machine_name_, *options_.screenshot_dir + "/" + file, frame());
}

bool PlayScreenshots::step(unsigned number, const char *name) const
{
    char file[64];
    std::snprintf(file, sizeof file, "%02u-%s.png", number, name);
    return write_into_directory(file);
}

bool PlayScreenshots::shown_frame(unsigned clip_frame) const
{
    char file[64];
    std::snprintf(file, sizeof file, "frame-%06u.png", clip_frame);
    return write_into_directory(file);
}

bool PlayScreenshots::last() const
{
    if (!machine_)
        return true;
    // The chain stops at the first failure: when a directory file failed, neither the screenshot
    // nor the memory map is written.
    return pool_->finish() &&
           (!options_.screenshot || write_screenshot(*machine_, machine_name_, *options_.screenshot, frame())) &&
           (!options_.memory_map || write_memory_map(*machine_, machine_name_, *options_.memory_map, layout_));
}

}  // namespace sorvactl
