#include "gst/overlay_session.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "gst/frame_copy.h"
#include "gst/library_log.h"
#include "gst/location_pattern.h"
#include "gst/machine_spec.h"
#include "gst/window_placement.h"

namespace sorva_gst {

namespace {

// Whether a session of this process holds the overlay.
std::atomic<bool> overlay_claimed{false};

constexpr unsigned first_card = 0;  // the card a preset lists first, the one probed first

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
    failure.driver_lines = log.text();
    return false;
}

bool fail(Failure::Kind kind, std::string text, Failure &failure)
{
    failure.kind = kind;
    failure.text = std::move(text);
    failure.driver_lines.clear();
    return false;
}

// An output file can be written: checked at start, before frames flow.
bool writable(const std::string &path, const char *property, Failure &failure)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return fail(Failure::write, std::string(property) + " \"" + path + "\": " + std::strerror(errno), failure);
    std::fclose(file);
    std::remove(path.c_str());
    return true;
}

std::string format_name(const GstVideoInfo &video)
{
    return gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&video));
}

std::string rect_text(const sorva_rect_s &r)
{
    return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
}

}  // namespace

OverlaySession::~OverlaySession()
{
    release();
}

bool OverlaySession::open(const SinkSettings &settings, Failure &failure)
{
    if (overlay_claimed.exchange(true))
        return fail(Failure::busy,
                    "another sorvasink of this process drives the overlay, and the library drives one card per "
                    "process: " + error_text(EBUSY),
                    failure);
    claimed_ = true;
    if (!settings.screenshot_location.empty()) {
        const std::string fault = pattern_fault(settings.screenshot_location);
        if (!fault.empty()) {
            release();
            return fail(Failure::settings, "screenshot-location: " + fault, failure);
        }
    }
    const bool virtual_machine = !parse_machine(settings.machine).preset.empty();
    if (!virtual_machine && (!settings.screenshot_location.empty() || !settings.trace_location.empty())) {
        release();
        return fail(Failure::settings, "screenshot-location and trace-location need a virtual machine", failure);
    }
    if (!settings.trace_location.empty() && !writable(settings.trace_location, "trace-location", failure)) {
        release();
        return false;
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
        ctx_ = svlOpen(".", nullptr, 0, library_verbose());
        const int error = errno;
        if (ctx_ == nullptr) {
            called("svlOpen", error, log, error == EBUSY ? Failure::busy : Failure::not_found,
                   failure, virtual_machine ? "on " + settings.machine : "on this machine's hardware");
            release();
            return false;
        }
    }
    if (!ask_formats(failure)) {
        release();
        return false;
    }
    return true;
}

bool OverlaySession::open_machine(const SinkSettings &settings, Failure &failure)
{
    const MachineSpec spec = parse_machine(settings.machine);
    if (spec.preset.empty())
        return true;
    std::vector<const char *> argv;
    for (const std::string &word : spec.overrides)
        argv.push_back(word.c_str());
    sorva_sim_error_s error{};
    machine_ = sorva_sim_create(spec.preset.c_str(), static_cast<int>(argv.size()), argv.data(), &error);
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
        if (fourcc_for(known.format, accepted_) != 0)
            continue;
        sorva_fourcc_s query{};
        query.fourcc = known.fourcc;
        if (svlQueryFourcc(ctx_, &query) == 0)
            accepted_.push_back(known);
    }
    if (accepted_.empty())
        return fail(Failure::not_found, std::string("the driver \"") + card_.name + "\" takes no format GStreamer names",
                    failure);
    return true;
}

GstCaps *OverlaySession::caps() const
{
    return ctx_ == nullptr ? nullptr : caps_for(accepted_, card_);
}

bool OverlaySession::configure(const GstVideoInfo &video, const SinkSettings &settings, Failure &failure)
{
    LogCapture log;
    stop();
    const uint32_t fourcc = fourcc_for(GST_VIDEO_INFO_FORMAT(&video), accepted_);
    if (fourcc == 0)
        return fail(Failure::settings, "the driver does not take " + format_name(video), failure);

    VideoShape shape{static_cast<uint32_t>(GST_VIDEO_INFO_WIDTH(&video)),
                     static_cast<uint32_t>(GST_VIDEO_INFO_HEIGHT(&video)), GST_VIDEO_INFO_PAR_N(&video),
                     GST_VIDEO_INFO_PAR_D(&video)};
    DesktopSize desktop;
    if (settings.window.fullscreen) {
        if (machine_ == nullptr && (settings.window.width == 0 || settings.window.height == 0))
            return fail(Failure::settings,
                        "fullscreen on the real hardware needs the desktop's size as width and height", failure);
        if (machine_ != nullptr)
            sorva_sim_screenshot(machine_, first_card, nullptr, 0, &desktop.width, &desktop.height, nullptr);
        else
            desktop = {settings.window.width, settings.window.height};
    }
    play_ = sorva_playback_s{};
    play_.fourcc = fourcc;
    play_.src.w = shape.width;
    play_.src.h = shape.height;
    play_.dest = place_window(settings.window, shape, desktop);
    play_.num_frames = settings.buffers;
    const std::string request = std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " +
                                format_name(video) + " in a " + rect_text(play_.dest) + " window, " +
                                std::to_string(settings.buffers) + " buffers";
    if (!called("svlConfigPlayback", svlConfigPlayback(ctx_, &play_), log, Failure::settings, failure,
                "refused " + request))
        return false;
    if (play_.dga_addr == nullptr || play_.num_frames == 0)
        return fail(Failure::failed, "svlConfigPlayback of " + request + " gave no frame buffer", failure);
    layout_ = frame_layout(play_);
    const std::string misfit = layout_misfit(layout_, play_);
    if (!misfit.empty())
        return fail(Failure::failed, "the frame layout of " + request + " does not fit: " + misfit, failure);
    frames_ = std::min<uint32_t>({play_.num_frames, settings.buffers, uint32_t{SORVA_MAX_FRAMES}});
    colour_standard_ = GST_VIDEO_INFO_COLORIMETRY(&video).matrix == GST_VIDEO_COLOR_MATRIX_BT709
                           ? VEQ_FLG_ITU_R_BT_709
                           : VEQ_FLG_ITU_R_BT_601;
    return true;
}

bool OverlaySession::show(const GstVideoFrame &frame, Failure &failure)
{
    if (frames_ == 0)
        return fail(Failure::failed, "a frame came before a playback was configured", failure);
    const uint32_t next = on_screen_ < 0 ? 0 : (static_cast<uint32_t>(on_screen_) + 1) % frames_;
    copy_frame(frame, layout_, static_cast<uint8_t *>(play_.dga_addr) + play_.offsets[next]);
    LogCapture log;
    if (on_screen_ < 0 && !called("svlPlaybackOn", svlPlaybackOn(ctx_), log, Failure::failed, failure))
        return false;
    on_screen_ = static_cast<int>(next);
    if (!called("svlPlaybackFrameSelect", svlPlaybackFrameSelect(ctx_, next), log, Failure::failed, failure))
        return false;
    const bool written = write_screenshot(failure);
    ++shown_;
    return written;
}

bool OverlaySession::write_screenshot(Failure &failure)
{
    if (screenshot_location_.empty() || machine_ == nullptr)
        return true;
    const std::string path = pattern_path(screenshot_location_, shown_);
    sorva_sim_error_s error{};
    if (sorva_sim_write_png(machine_, first_card, path.c_str(), &error) != SORVA_SIM_OK)
        return fail(Failure::write, "screenshot \"" + path + "\": " + error.text, failure);
    return true;
}

bool OverlaySession::apply_picture(const PictureControls &picture, Failure &failure)
{
    LogCapture log;
    sorva_video_eq_s eq{};
    svlPlaybackGetEq(ctx_, &eq);
    eq.cap = static_cast<sorva_veq_cap>(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION | VEQ_CAP_HUE);
    eq.brightness = picture.brightness;
    eq.contrast = picture.contrast;
    eq.saturation = picture.saturation;
    eq.hue = picture.hue;
    eq.flags = colour_standard_;
    return called("svlPlaybackSetEq", svlPlaybackSetEq(ctx_, &eq), log, Failure::settings, failure);
}

bool OverlaySession::apply_colorkey(int colorkey, Failure &failure)
{
    LogCapture log;
    sorva_grkey_s keys{};
    keys.ckey.op = colorkey == colorkey_off ? CKEY_FALSE : CKEY_TRUE;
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
    deint.flags = static_cast<sorva_interlace_flag>(flags);
    deint.deinterlace_pattern = pattern;
    return called("svlPlaybackSetDeint", svlPlaybackSetDeint(ctx_, &deint), log, Failure::settings, failure);
}

bool OverlaySession::write_trace(Failure &failure)
{
    if (trace_location_.empty() || machine_ == nullptr)
        return true;
    const size_t length = sorva_sim_read_trace(machine_, nullptr, 0);
    std::string text(length + 1, '\0');
    sorva_sim_read_trace(machine_, text.data(), text.size());
    text.resize(length);
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(trace_location_.c_str(), "wb"), std::fclose);
    if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
        return fail(Failure::write, "trace-location \"" + trace_location_ + "\": " + std::strerror(errno), failure);
    return true;
}

bool OverlaySession::close(Failure &failure)
{
    close_library();
    const bool written = write_trace(failure);
    release();
    return written;
}

void OverlaySession::stop()
{
    if (ctx_ != nullptr && on_screen_ >= 0)
        svlPlaybackOff(ctx_);
    on_screen_ = -1;
    frames_ = 0;
}

void OverlaySession::close_library()
{
    stop();
    if (ctx_ != nullptr)
        svlClose(ctx_);
    ctx_ = nullptr;
}

void OverlaySession::release()
{
    close_library();
    shown_ = 0;
    if (machine_ != nullptr) {
        sorva_sim_destroy(machine_, nullptr);
        machine_ = nullptr;
    }
    if (claimed_) {
        release_library_log();
        overlay_claimed = false;
        claimed_ = false;
    }
}

}  // namespace sorva_gst
