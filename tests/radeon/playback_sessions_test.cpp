// SPDX-License-Identifier: LGPL-2.1-or-later
// Whole client sessions through the loader on the virtual Radeon cards: every
// format, windows at and past the screen's edges, 1, 2 and 64 frames,
// requests at the edge of video memory, every Radeon machine.  Whatever the
// outcome, a session whose calls all succeed leaves nothing in the trace
// that a real card would not accept.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include "overlay_drivers/radeon/radeon_drv.h"
#include "tests/drivers/driver_fixture.h"

namespace {

// Drives a table of client sessions through the sorva library and compares each outcome with the
// one its row expects. sessions() builds the rows, run() plays one from svlOpen to svlClose, and
// perform() turns each listed operation into one library call. The results of the recorded calls
// gather in an Outcome, whose flag decides whether the test also looks at the fixture's marks. The
// fixture must exist before run() opens the library, since it sets up the card that the row names.
struct Operation {
    enum Kind { select, colorkey, colorkey_off, equalizer, deinterlace } kind;
    uint32_t value;
};

struct Session {
    std::string what;
    std::string preset;
    // Handed to the fixture as a flag followed by its value, such as "--vram", "16".
    std::vector<std::string> overrides;
    uint32_t fourcc;
    sorva_rect_s src;
    sorva_rect_s dest;
    // The number asked for. The configuration call may grant fewer, so run() takes the count from
    // the playback structure afterwards.
    uint32_t frames;
    std::vector<Operation> operations;
    bool succeeds;                // every call returns 0
    const char *driver = nullptr; // chosen by probing when none
};

// Size comes first and position second: rect(1024, 768, 64, 32) is 1024x768 at (64, 32). The
// pitches stay zero unless the caller sets them.
sorva_rect_s rect(uint32_t w, uint32_t h, uint32_t x = 0, uint32_t y = 0)
{
    sorva_rect_s r{};
    r.x = x;
    r.y = y;
    r.w = w;
    r.h = h;
    return r;
}

int perform(SVXContext *ctx, const Operation &operation)
{
    switch (operation.kind) {
    case Operation::select:
        return svlPlaybackFrameSelect(ctx, operation.value);
    case Operation::colorkey:
    case Operation::colorkey_off: {
        sorva_grkey_s keys{};
        keys.ckey.op = operation.kind == Operation::colorkey ? CKEY_TRUE : CKEY_FALSE;
        // The value is packed as 0xRRGGBB and each cast keeps the low eight bits: 0xFF00FF gives
        // red 255, green 0, blue 255.
        keys.ckey.red = static_cast<uint8_t>(operation.value >> 16);
        keys.ckey.green = static_cast<uint8_t>(operation.value >> 8);
        keys.ckey.blue = static_cast<uint8_t>(operation.value);
        return svlSetGrKeys(ctx, &keys);
    }
    case Operation::equalizer: {
        sorva_video_eq_s eq{};
        eq.cap = static_cast<sorva_veq_cap>(VEQ_CAP_BRIGHTNESS | VEQ_CAP_CONTRAST | VEQ_CAP_SATURATION |
                                            VEQ_CAP_HUE);
        eq.brightness = static_cast<int32_t>(operation.value);
        // The opposite sign exercises both directions at once: a value of 500 gives brightness 500
        // and contrast -500.
        eq.contrast = -static_cast<int32_t>(operation.value);
        eq.saturation = 1000;
        eq.hue = -1000;
        return svlPlaybackSetEq(ctx, &eq);
    }
    case Operation::deinterlace: {
        sorva_deinterlace_s deint{};
        deint.flags = static_cast<sorva_interlace_flag>(operation.value);
        deint.deinterlace_pattern = 0x900AAAAA;
        return svlPlaybackSetDeint(ctx, &deint);
    }
    }
    // Reached for a kind outside the enumeration. Being nonzero, it makes the session count as
    // failed.
    return -1;
}

// The session's outcome: whether every call succeeded, and what the calls
// answered, for the failure message.
struct Outcome {
    bool succeeded = true;
    std::string calls;
};

Outcome run(const Session &s)
{
    Outcome outcome;
    // Returns whether this one call succeeded, so that callers can chain on it, while
    // outcome.succeeded stays false after the first failure.
    auto call = [&outcome](const char *name, int result) {
        outcome.calls += std::string(name) + "=" + std::to_string(result) + " ";
        outcome.succeeded = outcome.succeeded && result == 0;
        return result == 0;
    };
    SVXContext *ctx = svlOpen(".", s.driver, 0, 0);
    // A null context becomes -1 to fit the rule that 0 means success. Nothing was opened then, so
    // the return skips svlClose.
    if (!call("svlOpen", ctx == nullptr ? -1 : 0))
        return outcome;
    sorva_fourcc_s format{};
    format.fourcc = s.fourcc;
    sorva_playback_s play{};
    play.fourcc = s.fourcc;
    play.src = s.src;
    play.dest = s.dest;
    play.num_frames = s.frames;
    // The && chain stops at the first refusal. The body relies on that, because the frame address,
    // offsets and size are used only after the configuration and the start have both returned 0.
    if (call("svlQueryFourcc", svlQueryFourcc(ctx, &format)) &&
        call("svlConfigPlayback", svlConfigPlayback(ctx, &play)) && call("svlPlaybackOn", svlPlaybackOn(ctx))) {
        // What the client does: paint the first and the last frame it got.
        auto *frames = static_cast<uint8_t *>(play.dga_addr);
        frames[play.offsets[0]] = 1;
        // This is the last byte of the last granted frame, so a frame reaching beyond the mapped
        // memory would show here. The index needs at least one frame.
        frames[play.offsets[play.num_frames - 1] + play.frame_size - 1] = 1;
        // A failed operation does not end the loop. The remaining ones still run and the overlay
        // is still switched off.
        for (const Operation &operation : s.operations)
            call("operation", perform(ctx, operation));
        call("svlPlaybackOff", svlPlaybackOff(ctx));
    }
    svlClose(ctx);
    return outcome;
}

const uint32_t all_formats[] = {
    SORVA_FOURCC_Y800,  SORVA_FOURCC_YVU9,  SORVA_FOURCC_IF09,  SORVA_FOURCC_YV12,  SORVA_FOURCC_I420,
    SORVA_FOURCC_IYUV,  SORVA_FOURCC_UYVY,  SORVA_FOURCC_YUY2,  SORVA_FOURCC_YVYU,  SORVA_FOURCC_RGB15,
    SORVA_FOURCC_BGR15, SORVA_FOURCC_RGB16, SORVA_FOURCC_BGR16, SORVA_FOURCC_RGB32, SORVA_FOURCC_BGR32,
};

const char *const radeon_presets[] = {
    "sim:radeon", "sim:radeon9200", "sim:radeon9800", "sim:igp", "sim:mobility-m6", "sim:xpress200",
};

std::string fourcc_text(uint32_t fourcc)
{
    std::ostringstream text;
    text << std::hex << "0x" << fourcc;
    return text.str();
}

std::vector<Session> sessions()
{
    const std::vector<Operation> every_control = {
        {Operation::select, 1},     {Operation::colorkey, 0xFF00FF}, {Operation::equalizer, 500},
        {Operation::deinterlace, CFG_EVEN_ODD_INTERLACING},          {Operation::select, 0},
        {Operation::colorkey_off, 0},
    };
    std::vector<Session> rows;
    // Four sessions for each of the 15 formats, 60 in all.
    for (uint32_t fourcc : all_formats) {
        const std::string name = fourcc_text(fourcc);
        rows.push_back({name + ", two frames, every control", "sim:radeon", {}, fourcc, rect(720, 576),
                        rect(1024, 768, 64, 32), 2, every_control, true});
        rows.push_back({name + ", one frame, a small window", "sim:radeon", {}, fourcc, rect(64, 48),
                        rect(16, 16, 8, 8), 1, {{Operation::select, 0}}, true});
        // Valid indices are 0 to 63, so selecting 64 asks for one past the last frame, and that
        // call too must return 0.
        rows.push_back({name + ", 64 frames selected in turn", "sim:radeon", {}, fourcc, rect(320, 240),
                        rect(320, 240, 0, 0), 64,
                        {{Operation::select, 63}, {Operation::select, 1}, {Operation::select, 64}}, true});
        // On a 1280x1024 screen only 280x224 pixels of this window are visible: 1280 - 1000 across
        // and 1024 - 800 down.
        rows.push_back({name + ", a window over the bottom right corner", "sim:radeon", {}, fourcc,
                        rect(352, 288), rect(704, 576, 1000, 800), 3, {{Operation::select, 2}}, true});
    }
    // Windows at the screen's edges of the 1280x1024 desktop.
    rows.push_back({"a window filling the screen", "sim:radeon", {}, SORVA_FOURCC_YUY2, rect(640, 480),
                    rect(1280, 1024, 0, 0), 2, {{Operation::select, 1}}, true});
    // The window touches both edges without crossing them: 960 + 320 = 1280 and 784 + 240 = 1024.
    rows.push_back({"a window ending at the right and bottom edges", "sim:radeon", {}, SORVA_FOURCC_YV12,
                    rect(640, 480), rect(320, 240, 960, 784), 1, {}, true});
    // Column 1280 is the first one past the screen, so no pixel of the window is visible, yet the
    // calls must succeed.
    rows.push_back({"a window starting at the right edge", "sim:radeon", {}, SORVA_FOURCC_YUY2, rect(640, 480),
                    rect(320, 240, 1280, 0), 1, {}, true});
    rows.push_back({"a window starting at the bottom edge", "sim:radeon", {}, SORVA_FOURCC_YUY2, rect(640, 480),
                    rect(320, 240, 0, 1024), 1, {}, true});
    rows.push_back({"a window larger than the screen", "sim:radeon", {}, SORVA_FOURCC_UYVY, rect(320, 240),
                    rect(2048, 2048, 0, 0), 1, {}, true});
    rows.push_back({"a source part from an offset", "sim:radeon", {}, SORVA_FOURCC_YV12, rect(720, 576, 16, 8),
                    rect(360, 288, 10, 10), 2, {{Operation::select, 1}}, true});
    // The edge of video memory on the 32 MiB card.
    rows.push_back({"one frame filling video memory but its first 256 KiB", "sim:radeon", {"--vram", "16"},
                    SORVA_FOURCC_RGB32, rect(2048, 2016), rect(1024, 768, 0, 0), 1, {}, true});
    // 2048 x 2048 x 4 bytes is exactly 16 MiB. The session before it has 32 lines fewer, which
    // frees 32 x 8192 bytes, or 256 KiB.
    rows.push_back({"one frame as large as video memory", "sim:radeon", {"--vram", "16"}, SORVA_FOURCC_RGB32,
                    rect(2048, 2048), rect(1024, 768, 0, 0), 1, {}, false});
    // One pixel over a width of 2048, which the 2048-pixel sources above are allowed to have.
    rows.push_back({"a source wider than the scaler takes", "sim:radeon", {}, SORVA_FOURCC_Y800, rect(2049, 16),
                    rect(1024, 768, 0, 0), 1, {}, false});
    // The last of frames ending at the top of video memory, where the
    // overlay reads past the picture's bytes.
    rows.push_back({"a packed source part from an offset, frames up to the top", "sim:radeon", {},
                    SORVA_FOURCC_YUY2, rect(1024, 512, 16, 0), rect(1024, 512, 0, 0), 4, {{Operation::select, 3}},
                    true});
    // A 1024x512 frame at 12 bits a pixel takes 786432 bytes, twelve times 64 KiB, so four frames
    // can end at the top of memory with no alignment gap.
    rows.push_back({"a planar source part from an offset, frames up to the top", "sim:radeon", {},
                    SORVA_FOURCC_YV12, rect(1024, 512, 64, 8), rect(1024, 512, 0, 0), 4, {{Operation::select, 3}},
                    true});
    // Eleven luma lines halve to 5.5 chroma lines, so rounding matters. With five chroma lines a
    // frame is 2816 + 2 x 640 = 4096 bytes, and 16 frames fill exactly 64 KiB.
    sorva_rect_s wide_lines = rect(256, 11);
    wide_lines.pitch = {256, 128, 128};
    rows.push_back({"an odd height, frames up to the top", "sim:radeon", {}, SORVA_FOURCC_YV12, wide_lines,
                    rect(256, 11, 0, 0), 16, {{Operation::select, 15}}, true});
    rows.push_back({"4:2:0 pictures of one line", "sim:radeon", {}, SORVA_FOURCC_YV12, rect(16, 1),
                    rect(16, 16, 0, 0), 64, {{Operation::select, 63}}, true});
    // Chroma has a quarter of the lines here, and 3 / 4 in whole numbers is 0, so a plane size
    // rounded down would vanish.
    rows.push_back({"4:1:0 pictures of three lines", "sim:radeon", {}, SORVA_FOURCC_YVU9, rect(64, 3),
                    rect(16, 16, 0, 0), 64, {{Operation::select, 63}}, true});
    // 512 x 512 x 4 bytes is 1 MiB, so 64 frames cannot fit in 32 MiB and success means a smaller
    // count was granted. Frames 30 and 31 lie around that limit.
    rows.push_back({"as many 1 MiB frames as fit", "sim:radeon", {}, SORVA_FOURCC_BGR32, rect(512, 512),
                    rect(512, 512, 0, 0), 64, {{Operation::select, 30}, {Operation::select, 31}}, true});
    rows.push_back({"no frame", "sim:radeon", {}, SORVA_FOURCC_YUY2, rect(640, 480), rect(320, 240, 0, 0), 0,
                    {}, false});
    rows.push_back({"an empty source", "sim:radeon", {}, SORVA_FOURCC_YUY2, rect(0, 480), rect(320, 240, 0, 0),
                    1, {}, false});
    rows.push_back({"an empty window", "sim:radeon", {}, SORVA_FOURCC_YV12, rect(640, 480), rect(320, 0, 0, 0),
                    1, {}, false});
    // NV12 is not in all_formats. Either the format query or the configuration may refuse it, as
    // the row only expects some call to fail.
    rows.push_back({"a format the card lacks", "sim:radeon", {}, SORVA_FOURCC('N', 'V', '1', '2'),
                    rect(640, 480), rect(320, 240, 0, 0), 1, {}, false});
    // Every Radeon machine, with the test program's request and with two
    // frames flipped.
    for (const char *preset : radeon_presets) {
        rows.push_back({std::string(preset) + ", the test program's request", preset, {}, SORVA_FOURCC_YUY2,
                        rect(640, 352), rect(256, 128, 64, 132), 1, {}, true});
        // Flips forward and back, then sets a key whose three colour bytes differ (0x10, 0x20,
        // 0x30).
        rows.push_back({std::string(preset) + ", two YV12 frames flipped", preset, {}, SORVA_FOURCC_YV12,
                        rect(720, 576), rect(720, 576, 0, 0), 2,
                        {{Operation::select, 1}, {Operation::select, 0}, {Operation::colorkey, 0x102030}}, true});
    }
    // The only row that names a driver. With two cards present, probing could settle on the other
    // one.
    rows.push_back({"the Radeon beside a GeForce2, reached by name", "sim:both", {}, SORVA_FOURCC_YUY2,
                    rect(640, 352), rect(256, 128, 64, 132), 1, {{Operation::select, 0}}, true, "radeon"});
    return rows;
}

// Every row gets a new fixture, so no card state or trace carries over to the next. Expectations
// do not abort, so one failing row leaves the others to run. Marks are compared only when all
// calls succeeded; for a refused session just the outcome is checked.
TEST(RadeonSessions, ASessionWhoseCallsAllSucceedLeavesNoMark)
{
    for (const Session &s : sessions()) {
        drivertest::DriverFixture fx(radeon_drv, s.preset, s.overrides);
        Outcome outcome;
        drivertest::captured_stdout([&] { outcome = run(s); });
        EXPECT_EQ(outcome.succeeded, s.succeeds) << s.what << ": " << outcome.calls;
        if (outcome.succeeded) {
            std::string marks;
            for (const std::string &line : fx.marks())
                marks += line + "\n";
            // Comparing the joined text with an empty string makes a failure print every mark.
            EXPECT_EQ(marks, "") << s.what;
        }
    }
}

} // namespace
