/* SPDX-License-Identifier: LGPL-2.1-or-later */
// One element's hold on the overlay: the virtual machine it created (or
// the real hardware), the open library, the playback configured for the
// negotiated caps and the frame buffer on screen.  The library drives one
// card per process, so one session at a time may be open in a process.
// Not thread-safe: the element serialises every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gst/video/video.h>

#include <sorva/sim.h>
#include <sorva/sorva.h>

#include "gst/frame_layout.h"
#include "gst/sink_settings.h"
#include "gst/video_formats.h"

namespace sorva_gst {

struct Failure {
    enum Kind { busy, not_found, settings, failed, write };
    Kind kind = failed;
    std::string text;          // one line for the user, naming the cause
    std::string driver_lines;  // what the library printed meanwhile
};

// What a configuration got from the driver.
struct Granted {
    uint32_t buffers = 0;     // frame buffers in use
    uint32_t frame_size = 0;  // bytes of one
    sorva_rect_s window{};    // the window on the desktop the driver was given
    bool visible = false;     // false: the window lies off the desktop, the overlay stays off
};

// Which picture controls the driver has (VEQ_CAP_* bits).
struct Controls {
    uint32_t equalizer = 0;
    bool deinterlace = false;
};

class OverlaySession {
public:
    OverlaySession() = default;
    ~OverlaySession();
    OverlaySession(const OverlaySession &) = delete;
    OverlaySession &operator=(const OverlaySession &) = delete;

    bool is_open() const { return ctx_ != nullptr; }

    // Claims the overlay of the process, creates and attaches the machine,
    // opens the library and asks the driver for its formats and the sizes
    // of each that its video memory holds.
    bool open(const SinkSettings &settings, Failure &failure);
    // Switches playback off, closes, writes the trace and frees the machine.
    bool close(Failure &failure);

    // The formats and sizes the driver takes; NULL before open.
    GstCaps *caps() const;
    // The driver's name and what it can control; empty before open.
    std::string driver_name() const { return ctx_ != nullptr ? card_.name : ""; }
    const Controls &controls() const { return controls_; }

    // A playback for the video (the overlay goes off until the next frame).
    bool configure(const GstVideoInfo &video, const SinkSettings &settings, Failure &failure);
    bool is_configured() const { return configured_; }
    const Granted &granted() const { return granted_; }
    // Copies the frame into the buffer not on screen and shows it, then
    // writes the screenshot.
    bool show(const GstVideoFrame &frame, Failure &failure);
    // Shows the frame again in a playback configured anew (a moved
    // window): no new screenshot.
    bool show_again(const GstVideoFrame &frame, Failure &failure);
    // Playback off, the configuration dropped (the next caps make a new one).
    void stop();

    // Controls, taken by the driver at once; false with the driver's error
    // in failure (ENOSYS for a control it lacks).  apply_picture gives back
    // the values the driver holds afterwards.
    bool apply_picture(PictureControls &picture, Failure &failure);
    bool apply_colorkey(int colorkey, Failure &failure);
    bool apply_deinterlace(uint32_t flags, uint32_t pattern, Failure &failure);

private:
    bool open_machine(const SinkSettings &settings, Failure &failure);
    bool ask_formats(Failure &failure);
    void ask_controls();
    void find_screen_card();
    void measure_memory();
    bool fits(uint32_t fourcc, uint32_t width, uint32_t height);
    DesktopSize desktop() const;
    bool display(const GstVideoFrame &frame, Failure &failure);
    bool write_screenshot(Failure &failure);
    bool write_trace(Failure &failure);
    void close_library();
    void release();

    bool claimed_ = false;
    sorva_sim_machine *machine_ = nullptr;
    int screen_card_ = 0;  // the machine's card the driver took
    SVXContext *ctx_ = nullptr;
    sorva_capability_s card_{};
    std::vector<VideoFormat> accepted_;
    std::vector<SizeLimit> limits_;  // per accepted format: what video memory holds
    Controls controls_;
    std::string screenshot_location_, trace_location_;
    sorva_veq_flag colour_standard_ = VEQ_FLG_ITU_R_BT_601;

    sorva_playback_s play_{};
    FrameLayout layout_;
    bool configured_ = false;
    Granted granted_;
    uint32_t crop_x_ = 0, crop_y_ = 0;  // the first source pixel the window shows
    int on_screen_ = -1;                // the buffer shown, -1: playback off
    unsigned shown_ = 0;                // frames shown since open: the screenshot's number
};

}  // namespace sorva_gst
