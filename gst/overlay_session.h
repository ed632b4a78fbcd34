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

class OverlaySession {
public:
    OverlaySession() = default;
    ~OverlaySession();
    OverlaySession(const OverlaySession &) = delete;
    OverlaySession &operator=(const OverlaySession &) = delete;

    bool is_open() const { return ctx_ != nullptr; }

    // Claims the overlay of the process, creates and attaches the machine,
    // opens the library and asks the driver for its formats.
    bool open(const SinkSettings &settings, Failure &failure);
    // Switches playback off, closes, writes the trace and frees the machine.
    bool close(Failure &failure);

    // The formats and sizes the driver takes; NULL before open.
    GstCaps *caps() const;

    // A playback for the video (the overlay goes off until the next frame).
    bool configure(const GstVideoInfo &video, const SinkSettings &settings, Failure &failure);
    bool is_configured() const { return frames_ != 0; }
    // Copies the frame into the buffer not on screen and shows it, then
    // writes the screenshot.
    bool show(const GstVideoFrame &frame, Failure &failure);
    // Playback off, the configuration dropped (the next caps make a new one).
    void stop();

    // Controls, taken by the driver at once; false with the driver's error
    // in failure (ENOSYS for a control it lacks).
    bool apply_picture(const PictureControls &picture, Failure &failure);
    bool apply_colorkey(int colorkey, Failure &failure);
    bool apply_deinterlace(uint32_t flags, uint32_t pattern, Failure &failure);

private:
    bool open_machine(const SinkSettings &settings, Failure &failure);
    bool ask_formats(Failure &failure);
    bool write_screenshot(Failure &failure);
    bool write_trace(Failure &failure);
    void close_library();
    void release();

    bool claimed_ = false;
    sorva_sim_machine *machine_ = nullptr;
    SVXContext *ctx_ = nullptr;
    sorva_capability_s card_{};
    std::vector<VideoFormat> accepted_;
    std::string screenshot_location_, trace_location_;
    sorva_veq_flag colour_standard_ = VEQ_FLG_ITU_R_BT_601;

    sorva_playback_s play_{};
    FrameLayout layout_;
    uint32_t frames_ = 0;  // buffers in use, 0: not configured
    int on_screen_ = -1;   // the buffer shown, -1: playback off
    unsigned shown_ = 0;   // frames shown since open: the screenshot's number
};

}  // namespace sorva_gst
