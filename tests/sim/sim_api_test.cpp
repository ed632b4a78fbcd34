// SPDX-License-Identifier: LGPL-2.1-or-later
// The C API: every failure comes back as a status and a text.
#include <gtest/gtest.h>

#include <sorva/sim.h>
#include <sorva/fourcc.h>
#include <sorva/sorva.h>

#include <functional>
#include <string>

#include "hwaccess/host/os2/os2_road.h"
#include "hwaccess/mmio.h"
#include "tests/sim/sim_api_c99.h"
#include "tests/support/playback_request.h"

namespace {

// Drives the C interface as a client would and checks the status, the exact error text and the
// effect on the process: the installed host services, the register trap and the trace. An
// attachment belongs to the whole process and one machine can hold it at a time, so each test that
// attaches also detaches or destroys its machine before it ends. A machine left attached would
// make the next test's attach answer busy. Machines must also have no open library handle when
// they are destroyed, which is why svlClose comes first.
TEST(SimApi, ServesAC99Client)
{
    EXPECT_EQ(c99_client_round_trip(), 0);
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
}

TEST(SimApi, CreateReportsWhyItFailed)
{
    struct Case {
        const char *preset;
        std::vector<const char *> args;
        sorva_sim_status status;
        const char *text;
    };
    // The rows separate causes that look alike: an option with a NULL value, an option sim:none
    // knows but has no card for, an unknown option, and an option whose value is absent. The
    // argument number in the text counts from 0.
    const Case cases[] = {
        {nullptr, {}, SORVA_SIM_BAD_ARGUMENT, "sorva_sim_create: no preset name or arguments"},
        {"sim:none", {"--vram", nullptr}, SORVA_SIM_BAD_OVERRIDE, "override argument 1 is NULL"},
        {"sim:none", {"--vram", "8"}, SORVA_SIM_BAD_OVERRIDE,
         "sim:none has no display card for --chip, --vendor, --vram, --mode or card faults"},
        {"sim:none", {"--depth", "8"}, SORVA_SIM_BAD_OVERRIDE,
         "unknown override \"--depth\" (known: --chip, --vendor, --vram, --mode, --fault)"},
        {"sim:none", {"--vram"}, SORVA_SIM_BAD_OVERRIDE, "--vram needs a value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        sorva_sim_error_s error{};
        sorva_sim_machine *machine =
            sorva_sim_create(c.preset, static_cast<int>(c.args.size()), c.args.data(), &error);
        EXPECT_EQ(machine, nullptr);
        EXPECT_EQ(error.status, c.status);
        EXPECT_STREQ(error.text, c.text);
    }
}

TEST(SimApi, AnUnknownPresetIsNamed)
{
    sorva_sim_error_s error{};
    EXPECT_EQ(sorva_sim_create("sim:vga", 0, nullptr, &error), nullptr);
    EXPECT_EQ(error.status, SORVA_SIM_UNKNOWN_PRESET);
    // rfind with position 0 tests for a prefix, so presets listed after sim:none do not matter
    // here.
    EXPECT_EQ(std::string(error.text).rfind("unknown machine \"sim:vga\" (presets: sim:none", 0), 0u);
}

// A text longer than the record's field ends after a whole word and says
// where the whole list is; within a word only when the word is most of it.
TEST(SimApi, ALongTextIsCutAtAWord)
{
    // Must outlive the cases, which keep a pointer to its characters.
    const std::string long_name(300, 'x');
    struct Case {
        const char *fault;
        std::string text;
    };
    // The first text stops after a complete fault name, at 246 characters. In the second the
    // single word is cut: 24 characters of lead-in, 192 of the name and 39 of the closing hint
    // make 255, or 256 bytes with the NUL.
    const Case cases[] = {
        {"bogus",
         "--fault: unknown fault \"bogus\" (known: engine-busy, fifo-starved, engine-hung, cache-flush-stuck, "
         "vsync-missing, lock-never-granted, memsize-zero, register-window-16k, memory-bar, text-mode, "
         "pci-open-refused ... (sorvactl machines lists them all)"},
        {long_name.c_str(),
         "--fault: unknown fault \"" + std::string(192, 'x') + " ... (sorvactl machines lists them all)"},
    };
    for (const Case &c : cases) {
        const char *args[] = {"--fault", c.fault};
        sorva_sim_error_s error{};
        EXPECT_EQ(sorva_sim_create("sim:radeon", 2, args, &error), nullptr);
        EXPECT_EQ(error.status, SORVA_SIM_BAD_OVERRIDE);
        EXPECT_EQ(error.text, c.text);
    }
}

TEST(SimApi, CallsWithoutAnErrorRecordOrMachineAreSafe)
{
    // Each failure is still told by the return value when there is no record to fill, be it an
    // unknown preset or a negative argument count.
    EXPECT_EQ(sorva_sim_create("sim:nothing", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(sorva_sim_create("sim:none", -1, nullptr, nullptr), nullptr);
    EXPECT_EQ(sorva_sim_attach(nullptr, SORVA_SIM_ROAD_DIRECT, nullptr), SORVA_SIM_BAD_ARGUMENT);
    EXPECT_EQ(sorva_sim_detach(nullptr, nullptr), SORVA_SIM_BAD_ARGUMENT);
    // Returns nothing, so the check is simply that a null machine is tolerated.
    sorva_sim_clear_trace(nullptr);
    EXPECT_EQ(sorva_sim_read_trace(nullptr, nullptr, 0), 0u);
    // Destroying nothing counts as success, as with free(), so clean-up code need not test its
    // pointer.
    EXPECT_EQ(sorva_sim_destroy(nullptr, nullptr), SORVA_SIM_OK);
}

std::string read_trace(const sorva_sim_machine *machine)
{
    // The first call has no buffer and returns the length without the NUL. The second passes
    // size() + 1, because a std::string has room for the terminator behind its characters.
    std::string text(sorva_sim_read_trace(machine, nullptr, 0), '\0');
    sorva_sim_read_trace(machine, text.data(), text.size() + 1);
    return text;
}

// One playback on sim:nvidia: open, configure, on, off, close.
void play_once()
{
    // The log handler is taken away for the session and svlLogToStdout is put back at the end, so
    // later tests that capture stdout find the library's messages there.
    svlSetLogHandler(nullptr, nullptr);
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    ASSERT_NE(ctx, nullptr);
    sorva_playback_s play = playback_request(SORVA_FOURCC_YUY2, 64, 64, 0, 0, 64, 64, 1);
    EXPECT_EQ(svlConfigPlayback(ctx, &play), 0);
    EXPECT_EQ(svlPlaybackOn(ctx), 0);
    EXPECT_EQ(svlPlaybackOff(ctx), 0);
    svlClose(ctx);
    svlSetLogHandler(svlLogToStdout, nullptr);
}

TEST(SimApi, AClientChoosesWhatTheTraceKeeps)
{
    sorva_sim_error_s error{};
    sorva_sim_machine *machine = sorva_sim_create("sim:nvidia", 0, nullptr, &error);
    ASSERT_NE(machine, nullptr);
    ASSERT_EQ(sorva_sim_attach(machine, SORVA_SIM_ROAD_DIRECT, &error), SORVA_SIM_OK);

    // A new machine keeps its trace.
    play_once();
    // The reference for the rest of the test. A session leaves the same lines each time, so later
    // traces can be compared with this one as text.
    const std::string whole = read_trace(machine);
    ASSERT_NE(whole, "");

    // Changing what is kept also empties the trace, as the read that follows shows.
    EXPECT_EQ(sorva_sim_keep_trace(machine, SORVA_SIM_TRACE_NOTHING, 0, &error), SORVA_SIM_OK);
    EXPECT_EQ(read_trace(machine), "");
    play_once();
    EXPECT_EQ(read_trace(machine), "");

    // Three records: the session's first three lines (none of them a run)
    // and the line that ends a full trace.
    EXPECT_EQ(sorva_sim_keep_trace(machine, SORVA_SIM_TRACE_MEMORY, 3, &error), SORVA_SIM_OK);
    play_once();
    size_t third_end = 0;
    // Each round moves just past the next newline, so third_end finishes as the length of the
    // first three lines, newlines included.
    for (int line = 0; line < 3; ++line)
        third_end = whole.find('\n', third_end) + 1;
    EXPECT_EQ(read_trace(machine), whole.substr(0, third_end) + "~ trace full: 3 records kept, later ones not\n");

    // A limit of 0 lets the whole session through. The match with the first trace also shows that
    // the three records kept before are gone.
    EXPECT_EQ(sorva_sim_keep_trace(machine, SORVA_SIM_TRACE_MEMORY, 0, &error), SORVA_SIM_OK);
    play_once();
    EXPECT_EQ(read_trace(machine), whole);

    // 2 is neither of the two keepings used above.
    EXPECT_EQ(sorva_sim_keep_trace(machine, 2, 0, &error), SORVA_SIM_BAD_ARGUMENT);
    EXPECT_STREQ(error.text, "sorva_sim_keep_trace: no machine or no such keeping");
    EXPECT_EQ(sorva_sim_keep_trace(nullptr, SORVA_SIM_TRACE_NOTHING, 0, nullptr), SORVA_SIM_BAD_ARGUMENT);
    EXPECT_EQ(sorva_sim_destroy(machine, &error), SORVA_SIM_OK);
}

TEST(SimApi, AttachRefusesABadRoadAndASecondMachine)
{
    sorva_sim_error_s error{};
    sorva_sim_machine *first = sorva_sim_create("sim:none", 0, nullptr, &error);
    sorva_sim_machine *second = sorva_sim_create("sim:none", 0, nullptr, &error);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // A refused road leaves the machine unattached and usable; the same machine attaches two lines
    // further on.
    EXPECT_EQ(sorva_sim_attach(first, 7, &error), SORVA_SIM_BAD_ARGUMENT);
    EXPECT_STREQ(error.text, "sorva_sim_attach: no machine or no such road");
    EXPECT_EQ(sorva_sim_attach(first, SORVA_SIM_ROAD_DIRECT, &error), SORVA_SIM_OK);
    EXPECT_EQ(sorva_sim_attach(second, SORVA_SIM_ROAD_DIRECT, &error), SORVA_SIM_BUSY);
    EXPECT_STREQ(error.text, "another virtual machine is attached");
    // Destroying the attached machine detaches it first: the default services return and the
    // second machine can take its place.
    EXPECT_EQ(sorva_sim_destroy(first, &error), SORVA_SIM_OK);
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
    EXPECT_EQ(sorva_sim_attach(second, SORVA_SIM_ROAD_DIRECT, &error), SORVA_SIM_OK);
    EXPECT_EQ(sorva_sim_destroy(second, &error), SORVA_SIM_OK);
    // With no machine attached the register trap covers nothing.
    EXPECT_EQ(mmio_trap.span, 0u);
}

TEST(SimApi, AttachesOnEitherRoad)
{
    sorva_sim_machine *machine = sorva_sim_create("sim:none", 0, nullptr, nullptr);
    ASSERT_NE(machine, nullptr);
    ASSERT_EQ(sorva_sim_attach(machine, SORVA_SIM_ROAD_OS2, nullptr), SORVA_SIM_OK);
    EXPECT_EQ(sorva_host_services(), os2_host_services());
    // The same machine changes roads without a detach in between, which is allowed while no
    // library handle is open. The direct road has a services table of its own, neither the OS/2
    // one nor the default.
    ASSERT_EQ(sorva_sim_attach(machine, SORVA_SIM_ROAD_DIRECT, nullptr), SORVA_SIM_OK);
    EXPECT_NE(sorva_host_services(), os2_host_services());
    EXPECT_NE(sorva_host_services(), sorva_default_host_services());
    EXPECT_EQ(sorva_sim_detach(machine, nullptr), SORVA_SIM_OK);
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
    // A second detach finds nothing to undo and still answers OK.
    EXPECT_EQ(sorva_sim_detach(machine, nullptr), SORVA_SIM_OK);
    EXPECT_EQ(sorva_sim_destroy(machine, nullptr), SORVA_SIM_OK);
}

TEST(SimApi, ReadsTheTraceLikeSnprintf)
{
    sorva_sim_machine *machine = sorva_sim_create("sim:none", 0, nullptr, nullptr);
    ASSERT_NE(machine, nullptr);
    ASSERT_EQ(sorva_sim_attach(machine, SORVA_SIM_ROAD_DIRECT, nullptr), SORVA_SIM_OK);
    // An access in the register arena beside every window is an event line.
    mmio_write32(reinterpret_cast<void *>(mmio_trap.base), 0x10, 1);
    const std::string expected = "! outside register windows W32 5A0000000010\n";
    // The return value is the full length, 44 here, without the NUL and whatever the buffer holds.
    ASSERT_EQ(sorva_sim_read_trace(machine, nullptr, 0), expected.size());
    char whole[64];
    EXPECT_EQ(sorva_sim_read_trace(machine, whole, sizeof whole), expected.size());
    EXPECT_EQ(whole, expected);
    char part[6];
    // Six bytes take five characters and the NUL, while the result still tells the caller that 44
    // were available.
    EXPECT_EQ(sorva_sim_read_trace(machine, part, sizeof part), expected.size());
    EXPECT_STREQ(part, "! out");
    sorva_sim_clear_trace(machine);
    // After the clear the buffer is written too: it gets an empty string and does not keep the old
    // line.
    EXPECT_EQ(sorva_sim_read_trace(machine, whole, sizeof whole), 0u);
    EXPECT_STREQ(whole, "");
    EXPECT_EQ(sorva_sim_destroy(machine, nullptr), SORVA_SIM_OK);
}

// While a handle is open the machine stays exactly as it is: every change is
// refused with the reason, and the handle goes on working on it.
TEST(SimApi, RefusesEveryHostChangeWhileALibraryHandleIsOpen)
{
    sorva_sim_machine *machine = sorva_sim_create("sim:nvidia", 0, nullptr, nullptr);
    sorva_sim_machine *other = sorva_sim_create("sim:nvidia", 0, nullptr, nullptr);
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(sorva_sim_attach(machine, SORVA_SIM_ROAD_DIRECT, nullptr), SORVA_SIM_OK);
    // The capture just swallows what the open prints; its text is not examined.
    testing::internal::CaptureStdout();
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(ctx, nullptr);
    const sorva_host_services_s *installed = sorva_host_services();

    // The counts are part of the expected text, so a change in how many mappings this open makes
    // shows up here.
    const std::string holds = ": the library holds 1 open handle and 2 live mappings through the installed "
                              "host services; close its handles first";
    struct Change {
        std::string refusal;
        std::function<sorva_sim_status(sorva_sim_error_s *)> call;
    };
    // Attaching the other machine is refused because the place is taken, so its text says nothing
    // of handles. The remaining three fail because of the open one. The refused destroy must leave
    // the machine intact, as it is used again below.
    const Change changes[] = {
        {"another virtual machine is attached",
         [&](sorva_sim_error_s *e) { return sorva_sim_attach(other, SORVA_SIM_ROAD_DIRECT, e); }},
        {"cannot change the road" + holds,
         [&](sorva_sim_error_s *e) { return sorva_sim_attach(machine, SORVA_SIM_ROAD_OS2, e); }},
        {"cannot detach the machine" + holds, [&](sorva_sim_error_s *e) { return sorva_sim_detach(machine, e); }},
        {"cannot detach the machine" + holds, [&](sorva_sim_error_s *e) { return sorva_sim_destroy(machine, e); }},
    };
    for (const Change &change : changes) {
        sorva_sim_error_s error{};
        EXPECT_EQ(change.call(&error), SORVA_SIM_BUSY) << change.refusal;
        EXPECT_EQ(error.text, change.refusal);
        // After each refusal the same services table must still be installed and the handle must
        // still answer calls.
        EXPECT_EQ(sorva_host_services(), installed) << change.refusal;
        sorva_capability_s caps{};
        EXPECT_EQ(svlGetCapability(ctx, &caps), 0);
        EXPECT_EQ(svlPlaybackOff(ctx), 0);
    }
    svlClose(ctx);
    // With the handle closed, the road change refused above goes through.
    EXPECT_EQ(sorva_sim_attach(machine, SORVA_SIM_ROAD_OS2, nullptr), SORVA_SIM_OK);
    EXPECT_EQ(sorva_sim_destroy(machine, nullptr), SORVA_SIM_OK);
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
    EXPECT_EQ(sorva_sim_destroy(other, nullptr), SORVA_SIM_OK);
}

TEST(SimApi, NamesEveryStatus)
{
    EXPECT_STREQ(sorva_sim_status_name(SORVA_SIM_OK), "ok");
    EXPECT_STREQ(sorva_sim_status_name(SORVA_SIM_BUSY), "busy");
    // A number outside the list gets a fixed text, so the result can be printed without a null
    // check.
    EXPECT_STREQ(sorva_sim_status_name(99), "unknown status");
}

}  // namespace
