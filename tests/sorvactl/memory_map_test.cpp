// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl --memory-map: the SVG parsed as XML and its rectangles checked
// against the layout the driver printed, on every preset with a card, and
// the overlaps of a layout that puts frames over the desktop.
#include <gtest/gtest.h>

#include <expat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "sim/machine.h"
#include "sim/presets/presets.h"
#include "sorvatst/test_program_road.h"
#include "tools/sorvactl/command.h"

namespace sorvactl {
namespace {

// One rect element as the checks need it. An attribute that is absent leaves its number at 0, and
// the title arrives later, from the element's title text.
struct SvgRect {
    std::string css_class;
    uint32_t start = 0, size = 0, pitch = 0;
    std::string title;
};

// Expat calls these static functions with the reader as user data. A rectangle is stored at its
// start tag, so title text that follows can be appended to the last one stored.
struct SvgReader {
    std::vector<SvgRect> rects;
    bool in_title = false;

    static void start(void *self, const XML_Char *name, const XML_Char **attributes)
    {
        auto &reader = *static_cast<SvgReader *>(self);
        // A title that comes before any stored rectangle, such as one for the whole document, is
        // ignored; otherwise text would call back() on an empty vector.
        if (std::string(name) == "title" && !reader.rects.empty())
            reader.in_title = true;
        if (std::string(name) != "rect")
            return;
        SvgRect rect;
        // Expat passes names and values alternately and ends the array with a null pointer, hence
        // the step of two. Start and size are read as hexadecimal, pitch as decimal.
        for (const XML_Char **a = attributes; *a; a += 2) {
            const std::string key = a[0], value = a[1];
            if (key == "class")
                rect.css_class = value;
            else if (key == "data-start")
                rect.start = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
            else if (key == "data-size")
                rect.size = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
            else if (key == "data-pitch")
                rect.pitch = static_cast<uint32_t>(std::stoul(value));
        }
        // Rectangles without a class are left out, so the tests can't select them.
        if (!rect.css_class.empty())
            reader.rects.push_back(rect);
    }
    static void end(void *self, const XML_Char *) { static_cast<SvgReader *>(self)->in_title = false; }
    static void text(void *self, const XML_Char *chars, int length)
    {
        auto &reader = *static_cast<SvgReader *>(self);
        // Expat may deliver one text in several pieces, none of them null-terminated, so each is
        // appended by its length.
        if (reader.in_title)
            reader.rects.back().title.append(chars, static_cast<size_t>(length));
    }
};

// The rectangles of the whole-memory view (the enlarged view repeats them).
std::vector<SvgRect> read_svg(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    SvgReader reader;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, SvgReader::start, SvgReader::end);
    XML_SetCharacterDataHandler(parser, SvgReader::text);
    const std::string svg = text.str();
    // The final 1 marks this as the whole document, so an unclosed element is an error. A file
    // that could not be opened gives empty text, which fails here too. The check isn't fatal, so
    // the parser is still freed.
    EXPECT_EQ(XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1), XML_STATUS_OK)
        << path << ": " << XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    std::vector<SvgRect> rects;
    for (const SvgRect &rect : reader.rects)
        if (rect.css_class.compare(0, 7, "detail-") != 0)
            rects.push_back(rect);
    return rects;
}

// Matches the whole class name and keeps document order, which lets the tests use index 0 for
// frame 0.
std::vector<SvgRect> of_class(const std::vector<SvgRect> &rects, const std::string &css_class)
{
    std::vector<SvgRect> out;
    for (const SvgRect &rect : rects)
        if (rect.css_class == css_class)
            out.push_back(rect);
    return out;
}

// "name=value" lines of a transcript, the first of each name.
std::map<std::string, std::string> printed_values(const std::string &transcript)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first equals sign, so "a=b=c" gives the name "a" and the value "b=c".
        // Lines without one are skipped.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            values.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    return values;
}

// Runs a command in this process; its standard output.
std::string run(const char *command, const Arguments &args, int expected_status = 0)
{
    ::testing::internal::CaptureStdout();
    // A status other than the expected one fails the test but still returns the output.
    const int status = command_named(command).run(args);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, expected_status) << output;
    return output;
}

// Where the printed frame address lies in the video memory of preset's
// card that holds it, and that card's desktop.
struct CardMemory {
    uint32_t frames_offset = 0;
    sorva::sim::DesktopView desktop;
};

// Builds a second machine from the preset and looks the address up there, so it depends on video
// memory lying at the same addresses as in the command's run.
CardMemory card_memory(const std::string &preset, uintptr_t frames)
{
    sorva::sim::Machine machine(sorva::sim::build_preset(preset, {}));
    for (size_t i = 0; i < machine.card_count(); ++i) {
        const sorva::sim::MemorySpan vram = machine.video_memory(i);
        const auto base = reinterpret_cast<uintptr_t>(vram.data);
        // The end is exclusive: with base 0x1000 and size 0x100, address 0x10FF gives offset 0xFF,
        // while 0x1100 does not belong to this card.
        if (frames >= base && frames < base + vram.size)
            return {static_cast<uint32_t>(frames - base), machine.card(i).screen().desktop};
    }
    ADD_FAILURE() << "the frames of " << preset << " lie in no card's video memory";
    return {};
}

// Base 0 takes the notation from the text: "0x20000" and "131072" give the same number. A missing
// name fails the test and yields 0, so the remaining checks still run.
uint32_t number(const std::map<std::string, std::string> &values, const std::string &name)
{
    const auto found = values.find(name);
    EXPECT_NE(found, values.end()) << name << " was not printed";
    return found == values.end() ? 0 : static_cast<uint32_t>(std::stoul(found->second, nullptr, 0));
}

TEST(MemoryMap, MatchesTheLayoutTheTestProgramPrintsOnEveryPreset)
{
    const std::string path = ::testing::TempDir() + "memory_map.svg";
    for (const sorva::sim::Preset &preset : sorva::sim::presets()) {
        if (preset.build({}).cards.empty())
            continue;
        SCOPED_TRACE(preset.name);
        // Removes the previous preset's map, so a run that writes nothing can't pass on an old
        // file.
        std::remove(path.c_str());
        const auto printed = printed_values(run("run", {"--machine", preset.name, "--memory-map", path}));
        const CardMemory card = card_memory(preset.name, std::stoull(printed.at("BES memory addr"), nullptr, 16));
        const std::vector<SvgRect> rects = read_svg(path);

        const auto desktops = of_class(rects, "desktop");
        ASSERT_EQ(desktops.size(), 1u);
        EXPECT_EQ(desktops[0].start, card.desktop.start);
        // For example, 6400 bytes a line and 1200 lines make 7,680,000 bytes, or 0x753000.
        EXPECT_EQ(desktops[0].size, card.desktop.line_bytes * card.desktop.height);
        EXPECT_EQ(desktops[0].pitch, card.desktop.line_bytes);

        // The printed frame offset counts from the printed memory address, while the map counts
        // from the start of the card's memory, so the two offsets are added.
        const uint32_t frame = card.frames_offset + number(printed, "frame 0 offset");
        // The NVIDIA driver offers up to three frames whatever is asked,
        // back to back.
        const auto frames = of_class(rects, "frame");
        ASSERT_GE(frames.size(), 1u);
        EXPECT_EQ(frames[0].start, frame);
        EXPECT_EQ(frames[0].title.compare(0, 9, "frame 0: "), 0) << frames[0].title;
        for (size_t i = 1; i < frames.size(); ++i)
            EXPECT_EQ(frames[i].start, frames[i - 1].start + frames[i - 1].size);

        const auto planes = of_class(rects, "plane");  // YUY2: one packed picture a frame
        ASSERT_EQ(planes.size(), frames.size());
        EXPECT_EQ(planes[0].title.compare(0, 17, "frame 0 picture: "), 0) << planes[0].title;
        EXPECT_EQ(planes[0].start, frame + number(printed, "y plane offset"));
        // A packed YUY2 pixel takes 2 bytes, so a row of 640 holds 1280 bytes before the printed
        // pitch is applied.
        EXPECT_EQ(planes[0].pitch, calcScanLength(640 * 2, number(printed, "y plane pitch")));
        EXPECT_EQ(planes[0].size, planes[0].pitch * 352);
        // Adds in 64 bits, so a sum past 4 GiB can't wrap around and pass. The picture may end
        // exactly where the frame does.
        EXPECT_LE(uint64_t{planes[0].start} + planes[0].size, uint64_t{frame} + frames[0].size);

        const auto fetches = of_class(rects, "fetch");
        ASSERT_EQ(fetches.size(), 1u);
        // The fetched range has to lie wholly within frame 0, though it needn't start where the
        // frame does.
        EXPECT_GE(fetches[0].start, frame);
        EXPECT_LE(uint64_t{fetches[0].start} + fetches[0].size, uint64_t{frame} + frames[0].size);
        EXPECT_TRUE(of_class(rects, "overlap").empty());
    }
}

TEST(MemoryMap, ShowsEveryFrameOfAPlaySession)
{
    const std::string path = ::testing::TempDir() + "three_frames.svg";
    const auto printed = printed_values(run("play", {"--machine", "sim:nvidia", "--fourcc", "YUY2", "--src", "720x576",
                                                     "--dest", "1024x768+0+0", "--frames", "3", "--memory-map", path}));
    const CardMemory card = card_memory("sim:nvidia", std::stoull(printed.at("BES memory addr"), nullptr, 16));
    const auto frames = of_class(read_svg(path), "frame");
    // Fatal on a mismatch, since the loop takes its count from the map and would otherwise miss
    // printed frames or ask for unprinted ones.
    ASSERT_EQ(frames.size(), number(printed, "frames"));
    const uint32_t size = number(printed, "frame size");
    for (uint32_t i = 0; i < frames.size(); ++i) {
        const uint32_t offset = i == 0 ? number(printed, "frame 0 offset") : number(printed, "frame " + std::to_string(i) + " offset");
        EXPECT_EQ(frames[i].start, card.frames_offset + offset);
        EXPECT_EQ(frames[i].size, size);
    }
}

TEST(MemoryMap, FramesPlacedOverTheDesktopAreShownInRed)
{
    // 16 MiB with a 7.3 MiB desktop: four 1920x1080 YUY2 frames fit only
    // over the desktop, from 0x20000 on; the first two share its memory.
    const std::string path = ::testing::TempDir() + "overlap.svg";
    run("play", {"--machine", "sim:radeon", "--vram", "16", "--mode", "1600x1200x32", "--fourcc", "YUY2", "--src",
                 "1920x1080", "--dest", "800x450+0+0", "--frames", "4", "--memory-map", path});
    const auto overlaps = of_class(read_svg(path), "overlap");
    // Frame 2 would start at 0x20000 + 2 * 0x3F5000 = 0x80A000, past the desktop's end at
    // 0x753000, so frames 2 and 3 add no overlap.
    ASSERT_EQ(overlaps.size(), 2u);
    EXPECT_EQ(overlaps[0].start, 0x20000u);
    EXPECT_EQ(overlaps[0].size, 0x3F5000u);
    // The printed range includes its last byte: 0x20000 + 0x3F5000 - 1 = 0x414FFF.
    EXPECT_EQ(overlaps[0].title, "frame 0 overlaps desktop 1600x1200x32: 0x00020000-0x00414FFF, 0x003F5000 bytes (4.0 MiB)");
    EXPECT_EQ(overlaps[1].start, 0x415000u);
    // Frame 1 runs on to 0x80A000, but the overlap is cut at the desktop's end, leaving 0x33E000
    // bytes.
    EXPECT_EQ(overlaps[1].size, 0x753000u - 0x415000u);
}

TEST(MemoryMap, NeedsAMachineAndAWritableFile)
{
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(command_named("run").run({"--memory-map", "x.svg"}), exit_usage);
    EXPECT_EQ(command_named("run").run({"--machine", "sim:nvidia", "--memory-map", "/nonexistent-dir/x.svg"}),
              exit_usage);
    EXPECT_EQ(command_named("play").run({"--machine", "sim:nvidia", "--memory-map", "a.svg", "--memory-map", "b.svg"}),
              exit_usage);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // One capture spans the three calls, so this comparison also fixes the order of the messages
    // and rules out extra output on standard error.
    EXPECT_EQ(errors, "sorvactl run: --memory-map needs --machine; see 'sorvactl run --help'\n"
                      "sorvactl run: cannot write --memory-map file \"/nonexistent-dir/x.svg\": No such file or "
                      "directory; see 'sorvactl run --help'\n"
                      "sorvactl play: --memory-map is given twice; see 'sorvactl play --help'\n");
}

}  // namespace
}  // namespace sorvactl
