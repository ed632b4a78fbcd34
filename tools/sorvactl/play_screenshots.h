/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The screenshots of a play session: after each step (--screenshot-each),
// after each frame shown while playing a clip, and after the last operation
// (--screenshot, and --memory-map's picture of video memory).  Each writes the screen of the card that holds the
// session's frame buffers.
#pragma once

#include <memory>
#include <string>

#include <sorva/types.h>

#include "sim/machine.h"
#include "tools/sorvactl/play_options.h"
#include "tools/sorvactl/screenshot_pool.h"

namespace sorvactl {

class PlayScreenshots {
public:
    // No machine: the host, where nothing is taken.
    PlayScreenshots(sorva::sim::Machine *machine, std::string machine_name, const PlayOptions &options);

    // The frame buffers are laid out: their card is the one shown.
    void buffers_at(const sorva_playback_s &layout) { layout_ = &layout; }
    // "DIR/NN-name.png" after step number of the session.
    bool step(unsigned number, const char *name) const;
    // "DIR/frame-NNNNNN.png" once the clip's frame is on screen.  Every
    // picture of a playing clip is taken here and nowhere else.
    bool shown_frame(unsigned clip_frame) const;
    // --screenshot FILE.png and --memory-map FILE.svg after the last
    // operation.
    bool last() const;

private:
    bool write_into_directory(const char *file) const;
    const void *frame() const { return layout_ ? layout_->dga_addr : nullptr; }

    sorva::sim::Machine *machine_;
    std::string machine_name_;
    const PlayOptions &options_;
    const sorva_playback_s *layout_ = nullptr;
    // Files of the directory are encoded and written while the session goes on.
    std::unique_ptr<ScreenshotPool> pool_ = std::make_unique<ScreenshotPool>();
};

}  // namespace sorvactl
