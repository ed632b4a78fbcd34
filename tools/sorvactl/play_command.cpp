// sorvactl play: one client session with chosen parameters.  Opens the
// library, configures the playback, prints the layout, switches playback
// on, performs the operations in order, switches it off and closes.
#include <cstdio>
#include <cstring>

#include <sorva/sorva.h>

#include "sorvatst/overlay_test.h"
#include "tools/sorvactl/machine_options.h"
#include "tools/sorvactl/play_options.h"
#include "tools/sorvactl/trace_output.h"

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

bool perform(SVXContext *ctx, const PlayOperation &operation)
{
    if (const auto *select = std::get_if<SelectFrame>(&operation))
        return succeeded("svlPlaybackFrameSelect", svlPlaybackFrameSelect(ctx, select->frame));
    if (const auto *key = std::get_if<SetColorKey>(&operation)) {
        sorva_grkey_s keys{};
        keys.ckey.op = key->rgb ? CKEY_TRUE : CKEY_FALSE;
        const uint32_t rgb = key->rgb.value_or(0);
        keys.ckey.red = static_cast<uint8_t>(rgb >> 16);
        keys.ckey.green = static_cast<uint8_t>(rgb >> 8);
        keys.ckey.blue = static_cast<uint8_t>(rgb);
        return succeeded("svlSetGrKeys", svlSetGrKeys(ctx, &keys));
    }
    if (const auto *set = std::get_if<SetEqualizer>(&operation)) {
        sorva_video_eq_s eq = set->eq;
        return succeeded("svlPlaybackSetEq", svlPlaybackSetEq(ctx, &eq));
    }
    sorva_deinterlace_s deint = std::get<SetDeinterlace>(operation).deint;
    return succeeded("svlPlaybackSetDeint", svlPlaybackSetDeint(ctx, &deint));
}

void print_frames(const sorva_playback_s &play)
{
    std::printf("frame size=%u\n", play.frame_size);
    std::printf("frames=%u\n", play.num_frames);
    for (uint32_t i = 1; i < play.num_frames && i < SORVA_MAX_FRAMES; i++)
        std::printf("frame %u offset=%u\n", i, play.offsets[i]);
}

// The session; true when every call succeeded.  Once the library is open it
// is always closed again, and playback that was switched on is switched off.
bool play_session(const PlayOptions &options)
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
        ok = succeeded("svlPlaybackOn", svlPlaybackOn(ctx));
        if (ok) {
            for (const PlayOperation &operation : options.operations)
                if (!(ok = perform(ctx, operation)))
                    break;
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
    MachineOptions machine_options;
    Arguments rest;
    std::optional<std::string> trace_path;
    PlayOptions options;
    std::string error = take_machine_options(args, machine_options, rest);
    if (error.empty())
        error = take_trace_option(rest, trace_path);
    if (error.empty())
        error = parse_play_options(rest, options);
    if (!error.empty())
        return usage_error(self, error);
    if (trace_path && !machine_options.preset)
        return usage_error(self, "--trace needs --machine");

    try {
        const auto machine = start_machine(machine_options);
        const bool ok = play_session(options);
        if (machine && trace_path && !write_trace(*machine, *trace_path))
            return exit_failure;
        return ok ? 0 : exit_failure;
    } catch (const sorva::sim::SimError &failure) {
        return machine_error(self, failure);
    }
}

}  // namespace sorvactl
