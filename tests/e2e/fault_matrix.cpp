// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/e2e/fault_matrix.h"

#include <sorva/sorva.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "sim/sim_error.h"
#include "sorvatst/test_program_road.h"
#include "tests/support/second_open.h"

namespace faultmatrix {

namespace {

// A value for the knobs that need one: two MiB of memory BAR lies below
// every preset's video memory.
std::string setting(const sorva::sim::FaultKnob &knob)
{
    // A knob that takes a value becomes "name=2", as in "memory-bar=2". The same text later serves
    // as the argument after "--fault" and as part of the test's name.
    return knob.value_required ? std::string(knob.name) + "=2" : std::string(knob.name);
}

// The library's lines go to standard output as the default handler writes
// them (the handler may not call into the library); the error and warning lines are kept as the reasons of a failure.
void log_line(void *opaque, int level, const char *source, const char *text)
{
    // Levels grow with verbosity, so this keeps errors and warnings and leaves out info and
    // verbose lines.
    if (level <= SVL_LOG_WARNING) {
        std::string line = text;
        // The report holds one reason per line, so a kept newline would put an empty line after
        // each reason.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        static_cast<std::vector<std::string> *>(opaque)->push_back(line);
    }
    (void)source;
    std::fputs(text, stdout);
}

// The result is an errno value. The printed form "svlName: reason" is what the matrix test
// searches the output for when a session fails, so call must be the function's name.
bool succeeded(const char *call, int result)
{
    if (result != 0)
        std::printf("%s: %s\n", call, std::strerror(result));
    return result == 0;
}

// A second open while ctx is open: refused with EBUSY, from this thread
// (probing) and from another (by the driver's name).
bool second_open_refused(SVXContext *ctx)
{
    // Both ways of opening are tried even if the first one is not refused. The words "was not
    // refused with EBUSY" are matched by the test, apart from the session's own result.
    bool refused = true;
    // The cast gives both list elements one type, without which the list's type could not be
    // deduced.
    for (const char *name : {static_cast<const char *>(nullptr), ctx->drv->name}) {
        const SecondOpen again = open_again(name, 1, name != nullptr);
        SVXContext *second = again.ctx;
        const int error = again.error;
        if (second || error != EBUSY) {
            std::printf("svlOpen: a second open %s was not refused with EBUSY (%s)\n", name ? "by name" : "probing",
                        second ? "it succeeded" : std::strerror(error));
            // A handle that was wrongly granted is closed here, so that it does not outlive the
            // check.
            if (second)
                svlClose(second);
            refused = false;
        }
    }
    return refused;
}

// The calls of `sorvactl play` for two YUY2 frames flipped and keyed; the
// library is closed again once open, playback switched off once on.  With
// second, a second open comes after the first frame selection.
bool play_session(bool second)
{
    SVXContext *ctx = svlOpen(".", nullptr, 0, 1);
    if (ctx == nullptr) {
        std::printf("svlOpen: no usable driver\n");
        return false;
    }
    sorva_fourcc_s format{};
    // The code holds its letters lowest byte first: 59 55 59 32 are Y, U, Y, 2.
    format.fourcc = 0x32595559u;  // YUY2
    sorva_playback_s play{};
    play.fourcc = format.fourcc;
    play.src.w = 720;
    play.src.h = 576;
    play.dest.x = 10;
    play.dest.y = 10;
    play.dest.w = 640;
    play.dest.h = 480;
    // YUY2 takes two bytes a pixel, so a frame has 720 * 576 * 2 = 829440 bytes of pixels and two
    // have 1658880, which is still below the 2 MiB of "memory-bar=2".
    play.num_frames = 2;
    bool ok = succeeded("svlQueryFourcc", svlQueryFourcc(ctx, &format)) &&
              succeeded("svlConfigPlayback", svlConfigPlayback(ctx, &play));
    if (ok) {
        // The address, offsets and frame size are read from the request after svlConfigPlayback
        // has succeeded; before that they are zero. The frames are filled before the overlay is
        // switched on.
        for (uint32_t i = 0; i < play.num_frames; i++)
            std::memset(static_cast<uint8_t *>(play.dga_addr) + play.offsets[i], 0x80, play.frame_size);
        ok = succeeded("svlPlaybackOn", svlPlaybackOn(ctx));
        if (ok) {
            sorva_grkey_s keys{};
            keys.ckey.op = CKEY_TRUE;
            keys.ckey.red = 0x10;
            keys.ckey.green = 0x20;
            keys.ckey.blue = 0x30;
            // The chain stops at the first failure, so the last "svlName: reason" line names the
            // call that broke the session. The second open sits between two selections to show
            // that the first handle still works after it.
            ok = succeeded("svlPlaybackFrameSelect", svlPlaybackFrameSelect(ctx, 1)) &&
                 (!second || second_open_refused(ctx)) &&
                 succeeded("svlPlaybackFrameSelect", svlPlaybackFrameSelect(ctx, 0)) &&
                 succeeded("svlSetGrKeys", svlSetGrKeys(ctx, &keys));
            // The call stands left of && so that playback is switched off even when a step above
            // failed; the earlier failure still decides the result.
            ok = succeeded("svlPlaybackOff", svlPlaybackOff(ctx)) && ok;
        }
    }
    svlClose(ctx);
    return ok;
}

sorva_playback_s yuy2_request(uint32_t width, uint32_t height, uint32_t frames)
{
    sorva_playback_s play{};
    play.fourcc = 0x32595559u;  // YUY2
    play.src.w = width;
    play.src.h = height;
    play.dest.x = 10;
    play.dest.y = 10;
    play.dest.w = 320;
    play.dest.h = 240;
    play.num_frames = frames;
    return play;
}

// Three small frames, the last one shown, then a configuration of frames
// so large that few fit (on the smaller cards one), shown again.
bool fewer_frames_session()
{
    SVXContext *ctx = svlOpen(".", nullptr, 0, 1);
    if (ctx == nullptr) {
        std::printf("svlOpen: no usable driver\n");
        return false;
    }
    sorva_playback_s small = yuy2_request(64, 64, 3);
    bool ok = succeeded("svlConfigPlayback", svlConfigPlayback(ctx, &small));
    if (ok) {
        ok = succeeded("svlPlaybackOn", svlPlaybackOn(ctx));
        if (ok) {
            // The index comes from the configured request, not from the 3 asked for. With three
            // frames it is 2, which the next configuration may no longer have.
            ok = succeeded("svlPlaybackFrameSelect", svlPlaybackFrameSelect(ctx, small.num_frames - 1));
            ok = succeeded("svlPlaybackOff", svlPlaybackOff(ctx)) && ok;
        }
    }
    // A frame has 2046 * 1500 * 2 = 6138000 bytes of pixels, against 64 * 64 * 2 = 8192 before, so
    // three need over 17 MiB. The handle stays open, so whatever the driver remembers of the first
    // layout is still there.
    sorva_playback_s large = yuy2_request(2046, 1500, 3);
    ok = ok && succeeded("svlConfigPlayback", svlConfigPlayback(ctx, &large));
    if (ok) {
        for (uint32_t i = 0; i < large.num_frames; i++)
            std::memset(static_cast<uint8_t *>(large.dga_addr) + large.offsets[i], 0x80, large.frame_size);
        // No frame is selected after the second configuration. The overlay starts on the frame the
        // driver picks, which is how an index left over from the first layout would show up in the
        // card's trace.
        ok = succeeded("svlPlaybackOn", svlPlaybackOn(ctx));
        if (ok)
            ok = succeeded("svlPlaybackOff", svlPlaybackOff(ctx));
    }
    svlClose(ctx);
    return ok;
}

// The session in the child: standard output and error into output, the
// report into report.
void child_session(const Case &c, std::FILE *output, std::FILE *report)
{
    // Text still buffered belongs to the old standard output and must leave before the descriptor
    // is redirected.
    std::fflush(stdout);
    dup2(fileno(output), STDOUT_FILENO);
    dup2(fileno(output), STDERR_FILENO);
    std::vector<std::string> why;
    svlSetLogHandler(log_line, &why);

    bool refused = false;
    bool ok = false;
    std::vector<std::string> marks;
    const auto start = std::chrono::steady_clock::now();
    try {
        // The fault is given as two separate arguments, a flag and its value, for example
        // "--fault" and "memory-bar=2".
        const std::vector<std::string> overrides =
            c.fault == "none" ? std::vector<std::string>{} : std::vector<std::string>{"--fault", c.fault};
        sorva::sim::Machine machine(sorva::sim::build_preset(c.preset, sorva::sim::parse_overrides(overrides)));
        // The machine must be attached before the client runs, since the client's svlOpen looks
        // for a card. It is local to the try block, so it is gone before the time is taken below.
        machine.attach(c.road);
        switch (c.client) {
        case Client::run: ok = test_program_run() == 0; break;
        case Client::play: ok = play_session(false); break;
        case Client::second_open: ok = play_session(true); break;
        case Client::fewer_frames: ok = fewer_frames_session(); break;
        }
        std::fflush(stdout);
        // The marks are copied while the machine, which owns the trace, still exists. The rfind
        // call at position 0 tests for a prefix.
        for (const std::string &event : machine.trace().events())
            if (event.rfind("! ", 0) == 0)
                marks.push_back(event);
    } catch (const sorva::sim::SimError &error) {
        // The machine's message is both printed and kept as a reason, so a refused fault counts as
        // a failure that says why.
        refused = true;
        std::printf("%s\n", error.what());
        why.push_back(error.what());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fflush(stdout);

    // The first line reads like "0 1 0.012345": refused, succeeded, seconds. The report is written
    // after the session is over, so a session that crashes leaves it empty and read_report takes
    // that for a crash.
    std::fprintf(report, "%d %d %.6f\n", refused ? 1 : 0, ok ? 1 : 0, seconds);
    for (const std::string &line : why)
        std::fprintf(report, "why %s\n", line.c_str());
    for (const std::string &line : marks)
        std::fprintf(report, "mark %s\n", line.c_str());
    std::fflush(report);
}

std::string read_all(std::FILE *file)
{
    // The child wrote through the same open file, so the shared position stands at the end of its
    // text until it is rewound.
    std::rewind(file);
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, n);
    return text;
}

void read_report(const std::string &text, Outcome &outcome)
{
    std::istringstream lines(text);
    int refused = 0, ok = 0;
    if (!(lines >> refused >> ok >> outcome.seconds)) {
        outcome.crashed = true;
        return;
    }
    outcome.refused = refused != 0;
    outcome.succeeded = ok != 0;
    // The first getline returns the empty rest of the line with the numbers, which matches neither
    // prefix and is dropped.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("why ", 0) == 0)
            outcome.why.push_back(line.substr(4));
        else if (line.rfind("mark ", 0) == 0)
            outcome.marks.push_back(line.substr(5));
    }
}

}  // namespace

std::string Case::name() const
{
    // The order must follow the enumerators of Client, because the value is used as the index.
    static const char *const client_names[] = {"run", "play", "second_open", "fewer_frames"};
    // Without a colon find gives npos, and npos + 1 wraps to 0, which keeps the whole preset name.
    // "sim:radeon" becomes "radeon".
    std::string text = preset.substr(preset.find(':') + 1) + "_" + fault + "_" +
                       (road == sorva::sim::Road::os2 ? "os2" : "direct") + "_" +
                       client_names[static_cast<int>(client)];
    // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
    // "memory-bar=2" turns into "memory_bar_2".
    for (char &ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return text;
}

std::vector<Case> cases()
{
    // "none" first: each client on the healthy card.
    std::vector<std::string> faults = {"none"};
    for (const auto *knobs : {&sorva::sim::card_fault_knobs(), &sorva::sim::host_fault_knobs()})
        for (const sorva::sim::FaultKnob &knob : *knobs)
            faults.push_back(setting(knob));
    std::vector<Case> all;
    // Two roads and four clients make eight cases for each pair of preset and fault.
    for (const sorva::sim::Preset &preset : sorva::sim::presets())
        for (const std::string &fault : faults)
            for (const sorva::sim::Road road : {sorva::sim::Road::direct, sorva::sim::Road::os2})
                for (const Client client : {Client::run, Client::play, Client::second_open, Client::fewer_frames})
                    all.push_back({preset.name, fault, road, client});
    return all;
}

Outcome run_case(const Case &c)
{
    Outcome outcome;
    std::FILE *output = std::tmpfile();
    std::FILE *report = std::tmpfile();
    if (output == nullptr || report == nullptr) {
        outcome.crashed = true;
        outcome.output = "no temporary file for the session";
        return outcome;
    }
    // Output still buffered at the fork would be copied into the child and could be written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        child_session(c, output, report);
        // _exit skips the exit handlers and static destructors copied from the test process. It
        // does not flush stdio either, so child_session flushes both files itself.
        _exit(0);
    }
    int status = 0;
    // A failed fork must not reach waitpid, where -1 would mean any child.
    if (child < 0 || waitpid(child, &status, 0) != child) {
        outcome.crashed = true;
    } else if (WIFSIGNALED(status)) {
        outcome.crashed = true;
        outcome.signal = WTERMSIG(status);
    } else {
        read_report(read_all(report), outcome);
    }
    // The output is read on every path past the fork, so a crash is reported with whatever had
    // reached the file.
    outcome.output = read_all(output);
    std::fclose(output);
    std::fclose(report);
    return outcome;
}

}  // namespace faultmatrix
