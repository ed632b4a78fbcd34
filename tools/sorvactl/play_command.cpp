// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl play: one client session with chosen parameters.  Opens the
// library, configures the playback, prints the layout, switches playback
// on, performs the operations in order, switches it off and closes.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sorva/sorva.h>

#include "sorvatst/test_program_road.h"
#include "tools/sorvactl/frame_filler.h"
#include "tools/sorvactl/output_path.h"
#include "tools/sorvactl/play_options.h"
#include "tools/sorvactl/play_screenshots.h"
#include "tools/sorvactl/session.h"
#include "tools/sorvactl/standard_output.h"

namespace sorvactl {

namespace {

// A driver call that failed: its name and the error's text, on standard
// error after what the session printed so far.
bool succeeded(const char *call, int result)
{
    if (result == 0)
        return true;
    flush_standard_output();
    std::fprintf(stderr, "%s: %s\n", call, std::strerror(result));
    return false;
}

void report(const std::string &text)
{
    flush_standard_output();
    std::fprintf(stderr, "sorvactl: %s\n", text.c_str());
}

bool set_keys(SVXContext *ctx, sorva_color_key_op op, uint32_t rgb)
{
    sorva_grkey_s keys{};
    keys.ckey.op = op;
    keys.ckey.red = static_cast<uint8_t>(rgb >> 16);
    keys.ckey.green = static_cast<uint8_t>(rgb >> 8);
    keys.ckey.blue = static_cast<uint8_t>(rgb);
    return succeeded("svlSetGrKeys", svlSetGrKeys(ctx, &keys));
}

// A query's answer: true when there is one to print, else its error text,
// which is the answer printed (a query never fails the session).
bool answered(const char *call, int result)
{
    if (result == 0)
        return true;
    std::printf("%s: %s\n", call, std::strerror(result));
    return false;
}

// One line per setting, or the failed call's error; a query never fails
// the session.
void print_settings(SVXContext *ctx)
{
    sorva_video_eq_s eq{};
    if (answered("svlPlaybackGetEq", svlPlaybackGetEq(ctx, &eq)))
        std::printf("equalizer: cap=0x%X brightness=%d contrast=%d saturation=%d hue=%d red=%d green=%d blue=%d "
                    "flags=%d\n",
                    static_cast<unsigned>(eq.cap), eq.brightness, eq.contrast, eq.saturation, eq.hue,
                    eq.red_intensity, eq.green_intensity, eq.blue_intensity, static_cast<int>(eq.flags));
    sorva_grkey_s keys{};
    if (answered("svlGetGrKeys", svlGetGrKeys(ctx, &keys))) {
        std::printf("keys: ckey op=%d rgb=%02X%02X%02X vkey op=%d key=", static_cast<int>(keys.ckey.op),
                    keys.ckey.red, keys.ckey.green, keys.ckey.blue, static_cast<int>(keys.vkey.op));
        for (const uint8_t byte : keys.vkey.key)
            std::printf("%02X", byte);
        std::printf(" key_op=%d\n", static_cast<int>(keys.key_op));
    }
    sorva_deinterlace_s deint{};
    if (answered("svlPlaybackGetDeint", svlPlaybackGetDeint(ctx, &deint)))
        std::printf("deinterlace: flags=0x%X pattern=0x%08X\n", static_cast<unsigned>(deint.flags),
                    deint.deinterlace_pattern);
}

bool perform(SVXContext *ctx, const PlayOperation &operation)
{
    if (const auto *select = std::get_if<SelectFrame>(&operation))
        return succeeded("svlPlaybackFrameSelect", svlPlaybackFrameSelect(ctx, select->frame));
    if (const auto *key = std::get_if<SetColorKey>(&operation))
        return set_keys(ctx, key->rgb ? CKEY_TRUE : CKEY_FALSE, key->rgb.value_or(0));
    if (std::holds_alternative<SetAlphaKey>(operation))
        return set_keys(ctx, CKEY_ALPHA, 0);
    if (const auto *set = std::get_if<SetEqualizer>(&operation)) {
        sorva_video_eq_s eq = set->eq;
        return succeeded("svlPlaybackSetEq", svlPlaybackSetEq(ctx, &eq));
    }
    if (const auto *set = std::get_if<SetDeinterlace>(&operation)) {
        sorva_deinterlace_s deint = set->deint;
        return succeeded("svlPlaybackSetDeint", svlPlaybackSetDeint(ctx, &deint));
    }
    print_settings(ctx);
    return true;
}

// The name of an operation in the files of --screenshot-each.
const char *operation_name(const PlayOperation &operation)
{
    static const char *const names[] = {"select", "colorkey", "alphakey", "eq", "deint", "get"};
    static_assert(std::variant_size_v<PlayOperation> == sizeof names / sizeof names[0]);
    return names[operation.index()];
}

void print_frames(const sorva_playback_s &play)
{
    std::printf("frame size=%u\n", play.frame_size);
    std::printf("frames=%u\n", play.num_frames);
    for (uint32_t i = 1; i < play.num_frames && i < SORVA_MAX_FRAMES; i++)
        std::printf("frame %u offset=%u\n", i, play.offsets[i]);
}

// "frame N" on one line of a terminal, rewritten as a long clip plays; not
// when quiet, nor when verbose, where the library's lines would run through
// it.
class Progress {
public:
    explicit Progress(Verbosity verbosity)
        : shown_(verbosity == Verbosity::normal && isatty(STDERR_FILENO) == 1)
    {
    }
    ~Progress()
    {
        if (shown_ && frames_ >= threshold)
            std::fputc('\n', stderr);
    }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    void frame_shown(unsigned clip_frame)
    {
        if (shown_ && ++frames_ >= threshold)
            std::fprintf(stderr, "\rsorvactl: frame %u shown", clip_frame);
    }

private:
    static constexpr unsigned threshold = 25;  // a short clip needs none
    bool shown_;
    unsigned frames_ = 0;
};

// Plays the clip through the buffers: buffer 0 holds its first frame and is
// on screen; each further frame goes into the buffer after the one shown,
// which is then selected.  True when every frame was shown.
bool play_clip(SVXContext *ctx, const sorva_playback_s &play, ClipFrames &clip, const PlayScreenshots &shots,
               Verbosity verbosity)
{
    Progress progress(verbosity);
    uint32_t shown = 0;
    for (;;) {
        if (!shots.shown_frame(clip.painted()))
            return false;
        progress.frame_shown(clip.painted());
        const uint32_t next = (shown + 1) % play.num_frames;
        try {
            if (!clip.paint_next(play, next))
                return true;
        } catch (const Y4mError &failure) {
            report(failure.what());
            return false;
        }
        if (!succeeded("svlPlaybackFrameSelect", svlPlaybackFrameSelect(ctx, next)))
            return false;
        shown = next;
    }
}

// Fills the buffers before playback starts, from the clip when there is
// one; with --play only buffer 0, with the clip's first frame.
bool fill_buffers(const PlayOptions &options, const sorva_playback_s &play, std::optional<ClipFrames> &clip)
{
    if (!options.play) {
        const std::string filled = fill_frames(play, clip ? &*clip : nullptr);
        if (!filled.empty())
            report(filled);
        return filled.empty();
    }
    if (play.num_frames < 2) {
        report("the driver granted 1 frame buffer; --play needs 2 or more");
        return false;
    }
    try {
        if (!clip->paint_next(play, 0)) {
            report(*options.input + ": has no frame");
            return false;
        }
        return true;
    } catch (const Y4mError &failure) {
        report(failure.what());
        return false;
    }
}

// The session; true when every call succeeded.  Once the library is open it
// is always closed again, and playback that was switched on is switched off.
bool play_session(const PlayOptions &options, std::optional<ClipFrames> &clip, PlayScreenshots &shots,
                  Verbosity verbosity)
{
    SVXContext *ctx = svlOpen(".", nullptr, 0, 1);
    if (ctx == nullptr) {
        succeeded("svlOpen", errno);
        return false;
    }
    sorva_fourcc_s format{};
    format.fourcc = options.fourcc;
    sorva_playback_s play{};
    play.fourcc = options.fourcc;
    play.src = options.src;
    play.dest = options.dest;
    play.num_frames = options.frames;

    bool ok = succeeded("svlQueryFourcc", svlQueryFourcc(ctx, &format)) &&
              succeeded("svlConfigPlayback", svlConfigPlayback(ctx, &play));
    if (ok) {
        test_program_print_layout(&play, &format);
        print_frames(play);
        if (play.num_frames < options.frames)
            report("warning: the driver granted " + std::to_string(play.num_frames) + " of the " +
                   std::to_string(options.frames) + " frame buffers asked for");
        flush_standard_output();
        shots.buffers_at(play);
        ok = fill_buffers(options, play, clip);
    }
    if (ok) {
        ok = succeeded("svlPlaybackOn", svlPlaybackOn(ctx));
        if (ok) {
            ok = options.play ? play_clip(ctx, play, *clip, shots, verbosity) : shots.step(0, "on");
            unsigned number = 0;
            for (const PlayOperation &operation : options.operations) {
                if (!ok)
                    break;
                ok = perform(ctx, operation) && shots.step(++number, operation_name(operation));
            }
            ok = ok && shots.last();
            ok = succeeded("svlPlaybackOff", svlPlaybackOff(ctx)) && ok;
        }
    }
    svlClose(ctx);
    flush_standard_output();
    return ok;
}

// Creates the directory of --screenshot-each (and its parents) when it is
// not there; an error text when it cannot be.
std::string make_screenshot_directory(const std::string &path)
{
    const std::string dangling = dangling_link_in(path);
    if (!dangling.empty())
        return "cannot create --screenshot-each directory \"" + path + "\": " + dangling;
    std::error_code failure;
    std::filesystem::create_directories(path, failure);
    if (failure)
        return "cannot create --screenshot-each directory \"" + path + "\": " + failure.message();
    return "";
}

}  // namespace

int play_command(const Arguments &args)
{
    const Command &self = command_named("play");
    SessionSetup setup;
    PlayOptions options;
    std::string error = take_session_options(args, play_option_takes_value, setup);
    if (error.empty())
        error = parse_play_options(setup.rest, options);
    if (error.empty() && !setup.machine.preset && (options.screenshot || options.screenshot_dir || options.memory_map))
        error = "--screenshot, --screenshot-each and --memory-map need --machine";
    if (error.empty() && options.screenshot)
        error = check_output_path("--screenshot", *options.screenshot);
    if (error.empty() && options.memory_map)
        error = check_output_path("--memory-map", *options.memory_map);
    // "-" is standard input, a pipe as often as not: read once, from here on.
    const std::string input_path = options.input == "-" ? "/dev/stdin" : options.input.value_or("");
    std::optional<Y4mReader> input;
    if (error.empty() && options.input)
        error = check_input_path("--input", input_path);
    if (error.empty() && options.input)
        error = open_input(input_path, options.fourcc, options.src, input);
    if (error.empty() && options.screenshot_dir)
        error = make_screenshot_directory(*options.screenshot_dir);
    if (error.empty() && options.screenshot_dir)
        error = check_output_directory("--screenshot-each", *options.screenshot_dir);
    if (!error.empty())
        return usage_error(self, error);
    std::optional<ClipFrames> clip;
    if (input)
        clip.emplace(std::move(*input), options.input_frames);
    return run_session(self, setup, [&](sorva::sim::Machine *machine) {
        PlayScreenshots shots(machine, setup.machine.preset.value_or(""), options);
        return play_session(options, clip, shots, setup.verbosity) ? 0 : exit_failure;
    });
}

}  // namespace sorvactl
