// sorvactl play: one client session with chosen parameters.  Opens the
// library, configures the playback, prints the layout, switches playback
// on, performs the operations in order, switches it off and closes.
#include <cstdio>
#include <cstring>
#include <memory>

#include <sorva/sorva.h>

#include "sorvatst/overlay_test.h"
#include "tools/sorvactl/frame_filler.h"
#include "tools/sorvactl/output_path.h"
#include "tools/sorvactl/play_options.h"
#include "tools/sorvactl/screenshot_output.h"
#include "tools/sorvactl/screenshot_pool.h"
#include "tools/sorvactl/session.h"

namespace sorvactl {

namespace {

// A driver call that failed: its name and the error's text.
bool succeeded(const char *call, int result)
{
    if (result == 0)
        return true;
    std::printf("%s: %s\n", call, std::strerror(result));
    return false;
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

// One line per setting, or the failed call's error; a query never fails
// the session.
void print_settings(SVXContext *ctx)
{
    sorva_video_eq_s eq{};
    if (succeeded("svlPlaybackGetEq", svlPlaybackGetEq(ctx, &eq)))
        std::printf("equalizer: cap=0x%X brightness=%d contrast=%d saturation=%d hue=%d red=%d green=%d blue=%d "
                    "flags=%d\n",
                    static_cast<unsigned>(eq.cap), eq.brightness, eq.contrast, eq.saturation, eq.hue,
                    eq.red_intensity, eq.green_intensity, eq.blue_intensity, static_cast<int>(eq.flags));
    sorva_grkey_s keys{};
    if (succeeded("svlGetGrKeys", svlGetGrKeys(ctx, &keys))) {
        std::printf("keys: ckey op=%d rgb=%02X%02X%02X vkey op=%d key=", static_cast<int>(keys.ckey.op),
                    keys.ckey.red, keys.ckey.green, keys.ckey.blue, static_cast<int>(keys.vkey.op));
        for (const uint8_t byte : keys.vkey.key)
            std::printf("%02X", byte);
        std::printf(" key_op=%d\n", static_cast<int>(keys.key_op));
    }
    sorva_deinterlace_s deint{};
    if (succeeded("svlPlaybackGetDeint", svlPlaybackGetDeint(ctx, &deint)))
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

// Where the screenshots of a session go, and the machine they show.
struct Screenshots {
    sorva::sim::Machine *machine = nullptr;
    std::string machine_name;
    const PlayOptions *options = nullptr;
    const void *frame = nullptr;  // a frame buffer of the session: its card is shown
    std::shared_ptr<ScreenshotPool> pool = std::make_shared<ScreenshotPool>();

    // One file of --screenshot-each: "DIR/NN-name.png".
    bool step(unsigned number, const char *name) const
    {
        if (!machine || !options->screenshot_dir)
            return true;
        char file[64];
        std::snprintf(file, sizeof file, "/%02u-%s.png", number, name);
        return pool->submit(*machine, machine_name, *options->screenshot_dir + file, frame);
    }
    bool last() const
    {
        return pool->finish() && (!machine || !options->screenshot ||
                                  write_screenshot(*machine, machine_name, *options->screenshot, frame));
    }
};

void print_frames(const sorva_playback_s &play)
{
    std::printf("frame size=%u\n", play.frame_size);
    std::printf("frames=%u\n", play.num_frames);
    for (uint32_t i = 1; i < play.num_frames && i < SORVA_MAX_FRAMES; i++)
        std::printf("frame %u offset=%u\n", i, play.offsets[i]);
}

// The session; true when every call succeeded.  Once the library is open it
// is always closed again, and playback that was switched on is switched off.
bool play_session(const PlayOptions &options, Screenshots screenshots)
{
    SVXContext *ctx = svlOpen(".", nullptr, 0, 1);
    if (ctx == nullptr) {
        std::printf("svlOpen: no usable driver\n");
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
        overlay_test_print_layout(&play, &format);
        print_frames(play);
        std::fflush(stdout);
        const std::string filled = fill_frames(play, options.input);
        if (!filled.empty()) {
            std::fprintf(stderr, "sorvactl: %s\n", filled.c_str());
            ok = false;
        }
        screenshots.frame = play.dga_addr;
    }
    if (ok) {
        ok = succeeded("svlPlaybackOn", svlPlaybackOn(ctx));
        if (ok) {
            ok = screenshots.step(0, "on");
            unsigned number = 0;
            for (const PlayOperation &operation : options.operations) {
                if (!(ok = perform(ctx, operation) && screenshots.step(++number, operation_name(operation))))
                    break;
            }
            ok = ok && screenshots.last();
            ok = succeeded("svlPlaybackOff", svlPlaybackOff(ctx)) && ok;
        }
    }
    svlClose(ctx);
    std::fflush(stdout);
    return ok;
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
    if (error.empty() && !setup.machine.preset && (options.screenshot || options.screenshot_dir))
        error = "--screenshot and --screenshot-each need --machine";
    if (error.empty() && options.screenshot)
        error = check_output_path("--screenshot", *options.screenshot);
    if (error.empty() && options.screenshot_dir)
        error = check_output_directory("--screenshot-each", *options.screenshot_dir);
    if (error.empty() && options.input)
        error = check_input_path("--input", *options.input);
    if (error.empty() && options.input)
        error = check_input(*options.input, options.fourcc, options.src);
    if (!error.empty())
        return usage_error(self, error);
    return run_session(self, setup, [&](sorva::sim::Machine *machine) {
        Screenshots screenshots;
        screenshots.machine = machine;
        screenshots.machine_name = setup.machine.preset.value_or("");
        screenshots.options = &options;
        return play_session(options, screenshots) ? 0 : exit_failure;
    });
}

}  // namespace sorvactl
