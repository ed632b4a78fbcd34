// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/overlay_session.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include <sorva/formats.h>
#include <sorva/host.h>

#include "gst/debug_categories.h"
#include "gst/frame_copy.h"
#include "gst/library_log.h"
#include "gst/location_pattern.h"
#include "gst/window_placement.h"
#include "output_files/replacement_file.h"

// GST_INFO and GST_DEBUG in this file log to this category; the library's own lines go to
// sorva_library_debug through the handler that route_library_log() installs.
#define GST_CAT_DEFAULT sorva_sink_debug

namespace sorva_gst {

namespace {

// Whether a session of this process holds the overlay.
std::atomic<bool> overlay_claimed{false};

// EBUSY is spelled out because it is the error a user meets when something else holds the overlay;
// other errors show their number, such as "(22)".
std::string error_text(int error)
{
    return std::string(std::strerror(error)) + " (" + (error == EBUSY ? "EBUSY" : std::to_string(error)) + ")";
}

// A library call's result as a failure, with the lines it printed.
bool called(const char *call, int result, const LogCapture &log, Failure::Kind kind, Failure &failure,
            const std::string &what = "")
{
    if (result == 0)
        return true;
    failure.kind = kind;
    failure.text = std::string(call) + (what.empty() ? "" : " " + what) + ": " + error_text(result);
    // The log holds only lines printed since it was constructed, so a caller creates its
    // LogCapture before the library call whose result it passes here.
    failure.driver_lines = log.text();
    return false;
}

// The machine property names a virtual machine unless it is blank (the
// real hardware); the virtual machine's own parser reads the rest.
bool names_a_machine(const std::string &machine)
{
    return machine.find_first_not_of(" \t\n\v\f\r") != std::string::npos;
}

// Returns false in every case, so that callers can fill the failure and leave in one statement.
// The driver lines are cleared because the same Failure may still carry those of an earlier call.
bool fail(Failure::Kind kind, std::string text, Failure &failure)
{
    failure.kind = kind;
    failure.text = std::move(text);
    failure.driver_lines.clear();
    return false;
}

std::string format_name(const GstVideoInfo &video)
{
    return gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&video));
}

std::string rect_text(const sorva_rect_s &r)
{
    return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
}

std::string window_text(const WindowRect &r)
{
    // A window can start left of or above the desktop. A negative number brings its own sign, so x
    // -16 and y 0 give "640x480-16+0".
    const auto signed_text = [](int64_t v) { return (v < 0 ? "" : "+") + std::to_string(v); };
    return std::to_string(r.w) + "x" + std::to_string(r.h) + signed_text(r.x) + signed_text(r.y);
}

// The machine's cards are its display functions in bus order; the driver
// took the first of its vendor.
int card_of_vendor(uint16_t vendor)
{
    const sorva_host_services_s *host = sorva_host_services();
    if (host == nullptr || host->pci_open(host->ctx) != 0)
        return 0;
    // index counts the display functions met so far and found keeps the one that matches. If no
    // card matches, or the PCI access cannot be opened, the answer is 0, the first card.
    int index = 0, found = 0;
    for (unsigned bus = 0; bus < 256 && found == 0; ++bus)
        for (unsigned device = 0; device < 32; ++device) {
            uint32_t id = 0, class_code = 0;
            // A configuration read of an empty slot gives all ones. device << 3 addresses function
            // 0 of the device.
            if (host->pci_read(host->ctx, bus, device << 3, 0, &id) != 0 || id == 0xFFFFFFFFu)
                continue;
            // Register 8 holds the class code in its upper 24 bits; base class 03 is a display
            // controller. Other devices are skipped without raising index.
            if (host->pci_read(host->ctx, bus, device << 3, 8, &class_code) != 0 || (class_code >> 24) != 0x03)
                continue;
            if ((id & 0xFFFF) == vendor) {
                found = index;
                // The loop condition on found cannot end the scan when the match is card 0, so the
                // bus number is pushed past its limit as well.
                bus = 256;
                break;
            }
            ++index;
        }
    host->pci_close(host->ctx);
    return found;
}

}  // namespace

// Frees everything but writes no trace: that is left to close(), which can report a failed write.
OverlaySession::~OverlaySession()
{
    release();
}

// The claim comes first, then the checks of the settings, the machine, the library and the
// questions to the driver. Each failure after the claim goes through release(), so a failed open
// leaves no machine, no context and no claim behind.
bool OverlaySession::open(const SinkSettings &settings, Failure &failure)
{
    // The exchange tests and sets in one step, so of two sessions opening at once only one sees
    // false. The refused one returns without release(), which also leaves a session that is
    // already open undisturbed.
    if (overlay_claimed.exchange(true))
        return fail(Failure::busy,
                    "another sorvasink of this process drives the overlay, and the library drives one card per "
                    "process: " + error_text(EBUSY),
                    failure);
    // Records that this session set the process-wide flag, so that release() in a refused session
    // does not clear another's claim.
    claimed_ = true;
    if (!settings.screenshot_location.empty()) {
        const std::string fault = pattern_fault(settings.screenshot_location);
        if (!fault.empty()) {
            release();
            return fail(Failure::settings, "screenshot-location: " + fault, failure);
        }
    }
    const bool virtual_machine = names_a_machine(settings.machine);
    // Both outputs are read from the virtual machine, so on real hardware they are refused here
    // instead of silently producing nothing.
    if (!virtual_machine && (!settings.screenshot_location.empty() || !settings.trace_location.empty())) {
        release();
        return fail(Failure::settings, "screenshot-location and trace-location need a virtual machine", failure);
    }
    if (!settings.trace_location.empty()) {
        // The trace is written only at close, so an unusable target is reported now and not after
        // a whole stream has played.
        const std::string why = sorva::output_files::ReplacementFile::refusal(settings.trace_location);
        if (!why.empty()) {
            release();
            return fail(Failure::write, "trace-location \"" + settings.trace_location + "\": " + why, failure);
        }
    }
    screenshot_location_ = settings.screenshot_location;
    trace_location_ = settings.trace_location;
    route_library_log();
    if (!open_machine(settings, failure)) {
        release();
        return false;
    }
    {
        LogCapture log;
        const char *driver = settings.driver.empty() ? nullptr : settings.driver.c_str();
        ctx_ = svlOpen(".", driver, 0, library_verbose());
        // svlOpen reports its error through errno, which is copied at once because the string
        // building below may change it.
        const int error = errno;
        if (ctx_ == nullptr) {
            const std::string where = virtual_machine ? "on " + settings.machine : "on this machine's hardware";
            called("svlOpen", error, log, error == EBUSY ? Failure::busy : Failure::not_found, failure,
                   driver != nullptr ? "of driver \"" + settings.driver + "\" " + where : where);
            release();
            return false;
        }
    }
    if (!ask_formats(failure)) {
        release();
        return false;
    }
    // The order matters from here: find_screen_card() needs the vendor in card_ and
    // measure_memory() the sizes in card_ and the list in accepted_, all filled by ask_formats().
    ask_controls();
    find_screen_card();
    measure_memory();
    GST_INFO("opened the driver \"%s\" (%04X:%04X), sources %dx%d to %dx%d, %zu formats", card_.name,
             card_.vendor_id, card_.device_id, card_.minwidth, card_.minheight, card_.maxwidth, card_.maxheight,
             accepted_.size());
    return true;
}

// A failed attach leaves machine_ set; open() then calls release(), which destroys it. A blank
// machine setting succeeds with machine_ still null, and the other methods take that null to mean
// real hardware.
bool OverlaySession::open_machine(const SinkSettings &settings, Failure &failure)
{
    if (!names_a_machine(settings.machine))
        return true;
    sorva_sim_error_s error{};
    machine_ = sorva_sim_create_from_line(settings.machine.c_str(), &error);
    if (machine_ == nullptr)
        return fail(Failure::settings, "machine \"" + settings.machine + "\": " + error.text, failure);
    // A trace only for a trace-location: a long stream keeps no record of
    // its flips.
    if (settings.trace_location.empty())
        sorva_sim_keep_trace(machine_, SORVA_SIM_TRACE_NOTHING, 0, nullptr);
    if (sorva_sim_attach(machine_, SORVA_SIM_ROAD_DIRECT, &error) != SORVA_SIM_OK)
        return fail(error.status == SORVA_SIM_BUSY ? Failure::busy : Failure::failed,
                    "machine \"" + settings.machine + "\": " + error.text, failure);
    return true;
}

bool OverlaySession::ask_formats(Failure &failure)
{
    LogCapture log;
    if (!called("svlGetCapability", svlGetCapability(ctx_, &card_), log, Failure::failed, failure))
        return false;
    accepted_.clear();
    for (const VideoFormat &known : known_formats()) {
        // A format that already has an accepted fourcc is skipped, so when the table lists a
        // format under several fourccs, the first one the driver takes is used.
        if (fourcc_for(known.format, accepted_) != 0)
            continue;
        sorva_fourcc_s query{};
        query.fourcc = known.fourcc;
        if (svlQueryFourcc(ctx_, &query) == 0)
            accepted_.push_back(known);
    }
    // Failing here also guarantees measure_memory() a list with at least one entry, whose largest
    // element it dereferences.
    if (accepted_.empty())
        return fail(Failure::not_found, std::string("the driver \"") + card_.name + "\" takes no format GStreamer names",
                    failure);
    return true;
}

// The equalizer query says which picture controls the driver has; a
// driver without deinterlacing answers its query with ENOSYS.
void OverlaySession::ask_controls()
{
    controls_ = Controls{};
    sorva_video_eq_s eq{};
    // If the query fails, the equalizer bits stay 0 and no picture control is reported.
    if (svlPlaybackGetEq(ctx_, &eq) == 0)
        controls_.equalizer = eq.cap;
    sorva_deinterlace_s deint{};
    // Only ENOSYS counts as lacking the control; any other result, even another error, reports it
    // as present.
    controls_.deinterlace = svlPlaybackGetDeint(ctx_, &deint) != ENOSYS;
}

void OverlaySession::find_screen_card()
{
    screen_card_ = 0;
    if (machine_ == nullptr)
        return;
    unsigned width = 0, height = 0;
    // With no buffer the call is used just for the size. Card 1 reporting a width means there is
    // more than one card, and only then is the bus scanned.
    sorva_sim_screenshot(machine_, 1, nullptr, 0, &width, &height, nullptr);
    if (width != 0)  // a second card
        screen_card_ = card_of_vendor(card_.vendor_id);
}

// On real hardware the size keeps its defaults, because there is no machine to ask; configure()
// takes the user's width and height for fullscreen instead.
DesktopSize OverlaySession::desktop() const
{
    DesktopSize size;
    if (machine_ != nullptr)
        sorva_sim_screenshot(machine_, screen_card_, nullptr, 0, &size.width, &size.height, nullptr);
    return size;
}

// A frame of the format and size, one buffer, in a window of its size:
// whether the driver finds room for it.  The driver's refusals are not
// worth a line here.
bool OverlaySession::fits(uint32_t fourcc, uint32_t width, uint32_t height)
{
    sorva_playback_s trial{};
    trial.fourcc = fourcc;
    trial.src.w = width;
    trial.src.h = height;
    trial.dest.w = width;
    trial.dest.h = height;
    trial.num_frames = 1;
    // A call that succeeds but grants no frame counts as a refusal too.
    return svlConfigPlayback(ctx_, &trial) == 0 && trial.num_frames != 0;
}

namespace {

// Bytes a pixel takes in a frame of all its planes, in eighths.
unsigned eighths_per_pixel(uint32_t fourcc)
{
    const sorva_format_s *f = sorva_format_find(fourcc);
    if (f == nullptr)
        return 0;
    const unsigned luma = 8u * f->bytes_per_pixel;
    if (f->kind != SORVA_FORMAT_PLANAR_YUV)
        return luma;
    // Each chroma plane has one sample for 1 << (shift_x + shift_y) pixels. With one luma byte and
    // both shifts 1 this is 8 + 16 / 4 = 12 eighths, or 1.5 bytes a pixel; a packed format of two
    // bytes gives 16.
    return luma + 2u * 8u / (1u << (f->chroma_shift_x + f->chroma_shift_y));
}

}  // namespace

// Sources up to the driver's largest may not fit its video memory (4 MiB
// hold no 1920x1080 YUY2 frame).  One trial of the format that takes the
// most bytes a pixel, at the largest size, usually shows that all fit; if
// not, each quarter of each format's width range gets the tallest height
// that fits.  A trial lays out one buffer with playback off (on the card:
// the overlay-off write of a configuration).
void OverlaySession::measure_memory()
{
    // One entry for each accepted format, at the same index. An entry left at its defaults means
    // that the driver's largest size fits.
    limits_.assign(accepted_.size(), SizeLimit{});
    const auto max_w = static_cast<uint32_t>(std::max(card_.maxwidth, card_.minwidth));
    const auto max_h = static_cast<uint32_t>(std::max(card_.maxheight, card_.minheight));
    const auto min_h = static_cast<uint32_t>(std::max(card_.minheight, 1));
    if (max_w == 0 || max_h == 0)
        return;
    const int level = svlGetLogLevel();
    // Refusals are expected during the trials, so the library is silenced; every way out from here
    // has to put the level back.
    svlSetLogLevel(SVL_LOG_QUIET);
    const auto widest = std::max_element(accepted_.begin(), accepted_.end(),
                                         [](const VideoFormat &a, const VideoFormat &b) {
                                             return eighths_per_pixel(a.fourcc) < eighths_per_pixel(b.fourcc);
                                         });
    if (fits(widest->fourcc, max_w, max_h)) {
        svlSetLogLevel(level);
        return;
    }
    for (size_t i = 0; i < accepted_.size(); ++i) {
        const uint32_t fourcc = accepted_[i].fourcc;
        if (fits(fourcc, max_w, max_h))
            continue;
        for (unsigned quarter = 1; quarter <= 4; ++quarter) {
            // For a largest width of 1920 the bands end at 480, 960, 1440 and 1920. A narrower
            // band usually allows taller frames.
            const uint32_t width = max_w * quarter / 4;
            uint32_t low = 0, high = max_h;  // low fits (0: none), high + 1 does not
            if (fits(fourcc, width, max_h))
                low = max_h;
            else {
                high = max_h - 1;
                while (low < high) {
                    // Rounds up so that the range always shrinks: with low 4 and high 5 the middle
                    // is 5. Rounding down would give 4, and a fit there would leave low unchanged
                    // and loop forever.
                    const uint32_t middle = low + (high - low + 1) / 2;
                    if (middle >= min_h && fits(fourcc, width, middle))
                        low = middle;
                    else
                        high = middle - 1;
                }
            }
            // low is still 0 when no trial at this width fitted, and the width then gets no band.
            if (low >= min_h)
                limits_[i].bands.push_back({static_cast<int>(width), static_cast<int>(low)});
        }
        std::string bands;
        for (const SizeBand &b : limits_[i].bands)
            bands += " " + std::to_string(b.max_width) + "x" + std::to_string(b.max_height);
        GST_INFO("%s: video memory holds no %ux%u frame; widest sources and their tallest:%s",
                 gst_video_format_to_string(accepted_[i].format), max_w, max_h, bands.c_str());
        // Empty bands alone would look like a format without a limit, so a format that fits at no
        // width is marked explicitly.
        if (limits_[i].bands.empty())
            limits_[i].none = true;
    }
    svlSetLogLevel(level);
}

GstCaps *OverlaySession::caps() const
{
    return ctx_ == nullptr ? nullptr : caps_for(accepted_, limits_, card_);
}

// Playback is stopped first and configured_ is set only on success, so after a failure the session
// is unconfigured and display() refuses frames. Placing the window decides which part of the
// source is visible, and only that part is requested from the driver.
bool OverlaySession::configure(const GstVideoInfo &video, const SinkSettings &settings, Failure &failure)
{
    LogCapture log;
    stop();
    const uint32_t fourcc = fourcc_for(GST_VIDEO_INFO_FORMAT(&video), accepted_);
    if (fourcc == 0)
        return fail(Failure::settings, "the driver does not take " + format_name(video), failure);

    const VideoShape shape{static_cast<uint32_t>(GST_VIDEO_INFO_WIDTH(&video)),
                           static_cast<uint32_t>(GST_VIDEO_INFO_HEIGHT(&video)), GST_VIDEO_INFO_PAR_N(&video),
                           GST_VIDEO_INFO_PAR_D(&video)};
    DesktopSize screen = desktop();
    // Without a virtual machine the desktop's size is unknown here, so the user's width and height
    // stand in for it.
    if (settings.window.fullscreen && machine_ == nullptr) {
        if (settings.window.width == 0 || settings.window.height == 0)
            return fail(Failure::settings,
                        "fullscreen on the real hardware needs the desktop's size as width and height", failure);
        screen = {settings.window.width, settings.window.height};
    }
    const WindowRect window = place_window(settings.window, shape, screen);
    const sorva_format_s *described = sorva_format_find(fourcc);
    // One chroma sample covers 1 << shift pixels, so a 4:2:0 format asks for steps of 2 both ways
    // and the crop can start on a whole chroma sample. A format without a description uses 1.
    const uint32_t align_x = described != nullptr ? 1u << described->chroma_shift_x : 1;
    const uint32_t align_y = described != nullptr ? 1u << described->chroma_shift_y : 1;
    const ShownWindow shown = shown_window(window, shape, screen, align_x, align_y);
    const std::string request = std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " +
                                format_name(video) + " in a " + window_text(window) + " window, " +
                                std::to_string(settings.buffers) + " buffers";
    granted_ = Granted{};
    if (!shown.visible) {
        // Nothing of the window is on the desktop: frames are taken and
        // counted, and the overlay stays off.
        GST_INFO("%s: the window is off the desktop, the overlay stays off", request.c_str());
        // Counts as configured, so that display() accepts frames; granted_.visible stays false and
        // makes it return before it touches the driver.
        configured_ = true;
        return true;
    }
    // Starts from zero so that nothing of an earlier configuration reaches the driver. The call
    // below also writes its answer into this structure: the buffer address, the offsets and the
    // frame count.
    play_ = sorva_playback_s{};
    play_.fourcc = fourcc;
    play_.src.w = shown.src.w;
    play_.src.h = shown.src.h;
    play_.dest = shown.dest;
    play_.num_frames = settings.buffers;
    // The driver is told only the size of the visible part; where it begins is kept for
    // copy_frame(). If the left half of a 640 pixel wide source is off the desktop, src.w is 320
    // and crop_x_ is 320.
    crop_x_ = shown.src.x;
    crop_y_ = shown.src.y;
    if (!called("svlConfigPlayback", svlConfigPlayback(ctx_, &play_), log, Failure::settings, failure,
                "refused " + request))
        return false;
    if (play_.dga_addr == nullptr || play_.num_frames == 0)
        return fail(Failure::failed, "svlConfigPlayback of " + request + " gave no frame buffer", failure);
    layout_ = frame_layout(play_);
    // Checked before any frame arrives, because copy_frame() writes through the mapped address
    // using this layout.
    const std::string misfit = layout_misfit(layout_, play_);
    if (!misfit.empty())
        return fail(Failure::failed, "the frame layout of " + request + " does not fit: " + misfit, failure);
    // The smallest of what the driver gave, what was asked for and SORVA_MAX_FRAMES: 5 given for 3
    // requested uses 3. display() keeps its index into play_.offsets below this count.
    granted_.buffers = std::min<uint32_t>({play_.num_frames, settings.buffers, uint32_t{SORVA_MAX_FRAMES}});
    granted_.frame_size = play_.frame_size;
    granted_.window = play_.dest;
    granted_.visible = true;
    configured_ = true;
    // Only stored here; it reaches the driver as the flags of the next apply_picture(). Any matrix
    // other than BT.709 is treated as BT.601.
    colour_standard_ = GST_VIDEO_INFO_COLORIMETRY(&video).matrix == GST_VIDEO_COLOR_MATRIX_BT709
                           ? VEQ_FLG_ITU_R_BT_709
                           : VEQ_FLG_ITU_R_BT_601;
    GST_INFO("%s: granted %u buffers of %u bytes, window %s showing source %ux%u from %u,%u", request.c_str(),
             granted_.buffers, granted_.frame_size, rect_text(play_.dest).c_str(), play_.src.w, play_.src.h,
             crop_x_, crop_y_);
    return true;
}

bool OverlaySession::display(const GstVideoFrame &frame, Failure &failure)
{
    if (!configured_)
        return fail(Failure::failed, "a frame came before a playback was configured", failure);
    if (!granted_.visible)
        return true;
    // Takes the buffers in turn, so three buffers go 0, 1, 2, 0. After playback was off it starts
    // again at 0.
    const uint32_t next = on_screen_ < 0 ? 0 : (static_cast<uint32_t>(on_screen_) + 1) % granted_.buffers;
    copy_frame(frame, layout_, static_cast<uint8_t *>(play_.dga_addr) + play_.offsets[next], crop_x_, crop_y_);
    LogCapture log;
    // Playback goes on only once the first buffer is filled, so the overlay does not open on old
    // memory. If this fails, on_screen_ stays -1 and the next frame tries again.
    if (on_screen_ < 0 && !called("svlPlaybackOn", svlPlaybackOn(ctx_), log, Failure::failed, failure))
        return false;
    // Set before the select, so that stop() switches playback off even when the select fails.
    on_screen_ = static_cast<int>(next);
    return called("svlPlaybackFrameSelect", svlPlaybackFrameSelect(ctx_, next), log, Failure::failed, failure);
}

bool OverlaySession::show(const GstVideoFrame &frame, Failure &failure)
{
    if (!display(frame, failure))
        return false;
    // The machine is this session's own: a trace nobody asked for is
    // dropped as it grows, so that memory stays flat over long runs.
    if (machine_ != nullptr && trace_location_.empty())
        sorva_sim_clear_trace(machine_);
    GST_DEBUG("frame %u in buffer %d", shown_, on_screen_);
    // The screenshot uses the count before it is raised, so the first frame after open is number
    // 0. The count goes up even if the write fails, which keeps file numbers in step with frames.
    const bool written = write_screenshot(failure);
    ++shown_;
    return written;
}

bool OverlaySession::show_again(const GstVideoFrame &frame, Failure &failure)
{
    // shown_ is left alone, so a repeated frame does not shift the numbers of later screenshots.
    return display(frame, failure);
}

bool OverlaySession::write_screenshot(Failure &failure)
{
    if (screenshot_location_.empty() || machine_ == nullptr)
        return true;
    const std::string path = pattern_path(screenshot_location_, shown_);
    sorva_sim_error_s error{};
    if (sorva_sim_write_png(machine_, screen_card_, path.c_str(), &error) != SORVA_SIM_OK)
        return fail(Failure::write, "screenshot \"" + path + "\": " + error.text, failure);
    return true;
}

// Must follow configure() for the colour standard to match the video. The controls are written,
// then read back, so the caller's values end up as what the driver really holds.
bool OverlaySession::apply_picture(PictureControls &picture, Failure &failure)
{
    LogCapture log;
    sorva_video_eq_s eq{};
    // Reads the current state first, so that fields not set below go back as the driver gave them.
    svlPlaybackGetEq(ctx_, &eq);
    eq.cap = static_cast<sorva_veq_cap>(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE);
    eq.brightness = picture.brightness;
    eq.contrast = picture.contrast;
    eq.saturation = picture.saturation;
    eq.hue = picture.hue;
    eq.flags = colour_standard_;
    if (!called("svlPlaybackSetEq", svlPlaybackSetEq(ctx_, &eq), log, Failure::settings, failure))
        return false;
    // What the driver holds now; a control it lacks stays neutral.
    sorva_video_eq_s held{};
    // A failed read clears the capability bits, and all four values below then come back as 0.
    if (svlPlaybackGetEq(ctx_, &held) != 0)
        held.cap = VEQ_CAP_NONE;
    picture.brightness = (held.cap & VEQ_CAP_BRIGHTNESS) ? held.brightness : 0;
    picture.contrast = (held.cap & VEQ_CAP_CONTRAST) ? held.contrast : 0;
    picture.saturation = (held.cap & VEQ_CAP_SATURATION) ? held.saturation : 0;
    picture.hue = (held.cap & VEQ_CAP_HUE) ? held.hue : 0;
    return true;
}

bool OverlaySession::apply_colorkey(int colorkey, Failure &failure)
{
    LogCapture log;
    sorva_grkey_s keys{};
    keys.ckey.op = colorkey == colorkey_off ? CKEY_FALSE : CKEY_TRUE;
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128 and blue 0. The value
    // that means off is replaced by 0, so it is never split into components.
    const auto rgb = static_cast<uint32_t>(colorkey == colorkey_off ? 0 : colorkey);
    keys.ckey.red = static_cast<uint8_t>(rgb >> 16);
    keys.ckey.green = static_cast<uint8_t>(rgb >> 8);
    keys.ckey.blue = static_cast<uint8_t>(rgb);
    return called("svlSetGrKeys", svlSetGrKeys(ctx_, &keys), log, Failure::settings, failure);
}

bool OverlaySession::apply_deinterlace(uint32_t flags, uint32_t pattern, Failure &failure)
{
    LogCapture log;
    sorva_deinterlace_s deint{};
    // Flags and pattern go to the driver as given; it decides whether they are valid, and its
    // error becomes a settings failure.
    deint.flags = static_cast<sorva_interlace_flag>(flags);
    deint.deinterlace_pattern = pattern;
    return called("svlPlaybackSetDeint", svlPlaybackSetDeint(ctx_, &deint), log, Failure::settings, failure);
}

// Through a file beside the target, renamed over it once whole: a failed
// write leaves neither a partial trace nor the temporary file.
bool OverlaySession::write_trace(Failure &failure)
{
    if (trace_location_.empty() || machine_ == nullptr)
        return true;
    // The first call only asks for the length. The buffer has one byte more for the terminating
    // NUL, which the resize drops again so that it does not reach the file.
    const size_t length = sorva_sim_read_trace(machine_, nullptr, 0);
    std::string text(length + 1, '\0');
    sorva_sim_read_trace(machine_, text.data(), text.size());
    text.resize(length);
    try {
        sorva::output_files::ReplacementFile file(trace_location_);
        file.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
        file.commit();
    } catch (const std::exception &e) {
        // The file class reports errors by throwing; they are turned into a Failure here like
        // every other error of the session.
        return fail(Failure::write, "trace-location \"" + trace_location_ + "\": " + e.what(), failure);
    }
    return true;
}

// The library closes first, so that what it does to the card while closing is in the trace, and
// the machine is destroyed last because the trace is read from it. The release happens even if the
// write failed.
bool OverlaySession::close(Failure &failure)
{
    close_library();
    const bool written = write_trace(failure);
    release();
    return written;
}

// Can be called at any time, also before open. shown_ is not reset, so screenshot numbers run on
// when new caps bring a new configuration.
void OverlaySession::stop()
{
    if (ctx_ != nullptr && on_screen_ >= 0)
        svlPlaybackOff(ctx_);
    on_screen_ = -1;
    configured_ = false;
    granted_ = Granted{};
}

void OverlaySession::close_library()
{
    stop();
    if (ctx_ != nullptr)
        svlClose(ctx_);
    // Clearing the pointer makes is_open() false and a second call harmless, which release()
    // relies on after close() has already closed the library.
    ctx_ = nullptr;
}

// Can be called repeatedly and on a session opened only in part. The library is closed before the
// machine is destroyed, since the open context still drives that machine.
void OverlaySession::release()
{
    close_library();
    shown_ = 0;
    controls_ = Controls{};
    if (machine_ != nullptr) {
        sorva_sim_destroy(machine_, nullptr);
        machine_ = nullptr;
    }
    if (claimed_) {
        // After svlClose, so that closing lines still reach the debug category, and before the
        // flag is cleared: a session opening in another thread could otherwise install its handler
        // and have it overwritten here.
        release_library_log();
        overlay_claimed = false;
        claimed_ = false;
    }
}

}  // namespace sorva_gst
