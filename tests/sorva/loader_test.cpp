// SPDX-License-Identifier: LGPL-2.1-or-later
// The loader: the open roads with their lines, forwarding, ENOSYS answers
// and the normalisation of packed RGB codes.
#include "empty_bus_host.h"
#include "fake_drivers.h"

#include <sorva/sorva.h>

#include "sorva/loader.h"
#include "sorva/registry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

using fake::Alpha;
using fake::Beta;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Drives the svl entry points against fake drivers that log their calls, and checks return values,
// errno, printed lines and the order of driver calls. The open tests set Alpha::behaviour,
// register driver tables and go through svlOpen, where the order of registration decides which
// driver is tried first. The forwarding tests skip the registry and build an SVXContext around a
// table by hand. The fakes share one call log, so a test that makes several checks clears it in
// between. The helper here rebuilds the one expected line that holds a run-time address.
std::string init_address_line(int (*init)())
{
    void *address;
    // Copying the bytes yields the void * that %p needs without a cast from function pointer to
    // object pointer, which C++ supports only conditionally. It relies on both having the same
    // size.
    std::memcpy(&address, &init, sizeof address);
    // The fixed text takes 43 characters, a 64-bit address in 0x form up to 18, and the line end
    // and terminator two more, so 63 of the 80 bytes are used at most.
    char line[80];
    std::snprintf(line, sizeof line, "sorvalib: Attempt to initialize driver at: %p\n", address);
    return line;
}

class Loader : public testing::Test {
protected:
    // Built anew with the fixture for each test. An open without a name, or with help, also brings
    // in the built-in drivers, and this host gives them an empty bus to probe.
    EmptyBusHost host;
};

TEST_F(Loader, VersionIs100)
{
    EXPECT_EQ(svlGetVersion(), 100u);
}

TEST_F(Loader, LibraryVersionIsTheHeadersRelease)
{
    EXPECT_EQ(svlGetLibraryVersion(), SORVA_VERSION);
    // The packed form is major in the bits from 16 up, minor in bits 8 to 15 and patch in bits 0
    // to 7, so a plain integer comparison orders releases as long as minor and patch stay below
    // 256.
    EXPECT_EQ(SORVA_VERSION, (uint32_t{SORVA_VERSION_MAJOR} << 16) | (SORVA_VERSION_MINOR << 8) | SORVA_VERSION_PATCH);
}

// Every road on which svlOpen gives NULL sets errno, whatever errno held
// before (the scan of the bus can leave EEXIST behind).
TEST_F(Loader, EveryFailedOpenSetsItsOwnErrno)
{
    struct Case {
        const char *what;
        const char *name;
        unsigned cap;
        // Filled by position: the probe result comes first, then the get_caps result, the device
        // type and the init result. A 6 in front therefore means no card, and ENOMEM in fourth
        // place a failing init.
        fake::Behaviour alpha;
        int expected;
    };
    // A driver that was considered but does not fit gives ENODEV, while a name that matches none
    // gives ENOENT; "Alpha" falls in the second group because names are case sensitive. A positive
    // init result becomes errno as it is, and -1, which is no errno code, turns into EIO.
    const Case cases[] = {
        {"no card for any driver", nullptr, 0, {6, 0, TYPE_OUTPUT, 0, 0}, ENODEV},
        {"the named driver finds no card", "alpha", 0, {6, 0, TYPE_OUTPUT, 0, 0}, ENODEV},
        {"the device lacks the type asked for", "alpha", TYPE_FX, {}, ENODEV},
        {"no driver of that name", "Alpha", 0, {}, ENOENT},
        {"the driver list", "help", 0, {}, ENOENT},
        {"init fails with its code", "alpha", 0, {0, 0, TYPE_OUTPUT, ENOMEM, 0}, ENOMEM},
        {"init fails without a code", "alpha", 0, {0, 0, TYPE_OUTPUT, -1, 0}, EIO},
    };
    sorva_register_driver(&Alpha::table);
    for (const Case &c : cases) {
        Alpha::behaviour = c.alpha;
        CaptureStdout();
        // EEXIST is none of the expected codes, so a row can pass only if svlOpen itself wrote
        // errno.
        errno = EEXIST;
        // Without a name the built-in drivers probe the empty bus after alpha.
        EXPECT_EQ(svlOpen(".", c.name, c.cap, 0), nullptr) << c.what;
        EXPECT_EQ(errno, c.expected) << c.what;
        GetCapturedStdout();
    }
}

TEST_F(Loader, ADriverWithoutInitGivesEnosys)
{
    SVXDriver table = Alpha::mandatory_only();
    // The entry is cleared in a copy, which leaves the shared Alpha::table intact for other tests.
    table.init = nullptr;
    sorva_register_driver(&table);
    errno = 0;
    EXPECT_EQ(svlOpen(".", "alpha", 0, 0), nullptr);
    EXPECT_EQ(errno, ENOSYS);
}

TEST_F(Loader, OpenInitialisesTheChosenDriverAndCloseDestroysIt)
{
    sorva_register_driver(&Alpha::table);
    CaptureStdout();
    SVXContext *ctx = svlOpen(".", "alpha", 0, 1);
    // Verbose is 1 here, so the probe, the choice, the address of init and the final success are
    // all reported, in that order.
    EXPECT_EQ(GetCapturedStdout(), "sorvalib: PROBING: alpha\nsorvalib: alpha probed o'k\n"
                                   "sorvalib: will use alpha driver\n" +
                                       init_address_line(Alpha::init) + "sorvalib: 'alpha'successfully loaded\n");
    ASSERT_NE(ctx, nullptr);
    // The context refers to the registered table itself, not to a copy of it.
    EXPECT_EQ(ctx->drv, &Alpha::table);

    CaptureStdout();
    svlClose(ctx);
    EXPECT_EQ(GetCapturedStdout(), "");
    // The first argument of probe is the verbose flag handed to svlOpen. The type test needs
    // get_caps, so that call falls between probe and init.
    EXPECT_EQ(fake::calls(), (std::vector<std::string>{"alpha.probe(1,0)", "alpha.get_caps", "alpha.init",
                                                       "alpha.destroy"}));
}

TEST_F(Loader, FailedInitGivesNullWithoutDestroy)
{
    Alpha::behaviour.init_result = 5;
    sorva_register_driver(&Alpha::table);
    CaptureStdout();
    EXPECT_EQ(svlOpen(".", "alpha", 0, 1), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "sorvalib: PROBING: alpha\nsorvalib: alpha probed o'k\n"
                                   "sorvalib: will use alpha driver\n" +
                                       init_address_line(Alpha::init) + "sorvalib: Can't init driver\n");
    // The log ends at init: a driver whose init failed is not asked to destroy, so its init has to
    // undo its own partial work before it returns an error.
    EXPECT_EQ(fake::calls(), (std::vector<std::string>{"alpha.probe(1,0)", "alpha.get_caps", "alpha.init"}));
}

TEST_F(Loader, DriverWithoutInitCannotBeOpened)
{
    SVXDriver table = Alpha::mandatory_only();
    table.init = nullptr;
    sorva_register_driver(&table);
    CaptureStdout();
    EXPECT_EQ(svlOpen(".", "alpha", 0, 1), nullptr);
    // There is no address line, unlike in the failed init above, so the missing entry is noticed
    // before the attempt is announced.
    EXPECT_EQ(GetCapturedStdout(), "sorvalib: PROBING: alpha\nsorvalib: alpha probed o'k\n"
                                   "sorvalib: will use alpha driver\nsorvalib: Can't init driver\n");
}

TEST_F(Loader, NoDriverChosenGivesNullWithTheRegistryLinesOnly)
{
    sorva_register_driver(&Alpha::table);
    CaptureStdout();
    // The capital letter matches no driver, so nothing is probed and no PROBING line comes out.
    EXPECT_EQ(svlOpen(".", "Alpha", 0, 1), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "sorvalib: No suitable driver can be found.\n");
}

TEST_F(Loader, QuietOpenPrintsNothing)
{
    sorva_register_driver(&Alpha::table);
    CaptureStdout();
    SVXContext *ctx = svlOpen(".", "alpha", 0, 0);
    EXPECT_EQ(GetCapturedStdout(), "");
    ASSERT_NE(ctx, nullptr);
    svlClose(ctx);

    // Failures must stay silent too: first an init that fails after a successful probe, then a
    // name that is not in the list.
    Alpha::behaviour.init_result = 5;
    CaptureStdout();
    EXPECT_EQ(svlOpen(".", "alpha", 0, 0), nullptr);
    EXPECT_EQ(svlOpen(".", "nobody", 0, 0), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(Loader, HelpListsTheDriversAndOpensNothing)
{
    sorva_register_driver(&Alpha::table);
    sorva_register_driver(&Beta::table);
    CaptureStdout();
    // The listing is printed although verbose is 0, and the result is NULL as for a failed open.
    EXPECT_EQ(svlOpen(".", "help", 0, 0), nullptr);
    // The open appends the built-in drivers behind the registered ones.
    EXPECT_EQ(GetCapturedStdout(), "Available SORVA drivers:\n * alpha - alpha display\n * beta - beta display\n"
                                   " * nvidia - NVIDIA RIVA OVERLAY DRIVER\n"
                                   " * radeon - BES driver for Radeon cards\n");
    // The description after each name comes from get_caps. No probe is logged, so listing does not
    // touch the state of a driver.
    EXPECT_EQ(fake::calls(), (std::vector<std::string>{"alpha.get_caps", "beta.get_caps"}));
}

TEST_F(Loader, SuccessiveOpensChooseTheSameDriver)
{
    // Alpha turns its card down, so the search has to go on to beta in both rounds.
    Alpha::behaviour.probe_result = 6;
    sorva_register_driver(&Alpha::table);
    sorva_register_driver(&Beta::table);
    // The open registers the built-in drivers again, which changes the list. The second round
    // shows that beta is still reached before them.
    for (int round = 0; round < 2; round++) {
        SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ctx->drv, &Beta::table);
        svlClose(ctx);
    }
}

struct OptionalCall {
    const char *what;
    // Wraps calls with different record types in one signature, so that a single loop can run them
    // all. The records are zeroed locals of the lambda and live just as long as the call.
    std::function<int(SVXContext *)> call;
};

const OptionalCall optional_calls[] = {
    {"svlPlaybackFrameSelect", [](SVXContext *c) { return svlPlaybackFrameSelect(c, 2); }},
    {"svlPlaybackGetEq", [](SVXContext *c) { sorva_video_eq_s e{}; return svlPlaybackGetEq(c, &e); }},
    {"svlPlaybackSetEq", [](SVXContext *c) { sorva_video_eq_s e{}; return svlPlaybackSetEq(c, &e); }},
    {"svlPlaybackCopyFrame", [](SVXContext *c) { sorva_dma_s d{}; return svlPlaybackCopyFrame(c, &d); }},
    {"svlGetGrKeys", [](SVXContext *c) { sorva_grkey_s k{}; return svlGetGrKeys(c, &k); }},
    {"svlSetGrKeys", [](SVXContext *c) { sorva_grkey_s k{}; return svlSetGrKeys(c, &k); }},
    {"svlPlaybackGetDeint", [](SVXContext *c) { sorva_deinterlace_s d{}; return svlPlaybackGetDeint(c, &d); }},
    {"svlPlaybackSetDeint", [](SVXContext *c) { sorva_deinterlace_s d{}; return svlPlaybackSetDeint(c, &d); }},
    {"svlQueryNumOemEffects", [](SVXContext *c) { unsigned n = 0; return svlQueryNumOemEffects(c, &n); }},
    {"svlGetOemEffect", [](SVXContext *c) { sorva_oem_fx_s f{}; return svlGetOemEffect(c, &f); }},
    {"svlSetOemEffect", [](SVXContext *c) { sorva_oem_fx_s f{}; return svlSetOemEffect(c, &f); }},
};

TEST_F(Loader, MissingOptionalOperationsAnswerEnosysWithoutACall)
{
    SVXDriver table = Alpha::mandatory_only();
    // A context made by hand is enough, since forwarding goes through the table it points to. No
    // registration, probe or init gets into the log.
    SVXContext ctx{&table};
    for (const OptionalCall &c : optional_calls) {
        fake::calls().clear();
        // ENOSYS is the return value here, whereas svlOpen reports the same condition through
        // errno.
        EXPECT_EQ(c.call(&ctx), ENOSYS) << c.what;
        EXPECT_TRUE(fake::calls().empty()) << c.what;
    }
}

TEST_F(Loader, PresentOperationsPassTheDriversResultOn)
{
    // An odd non-zero number, so that a 0 or an ENOSYS made up by the loader cannot pass for the
    // driver's answer.
    Alpha::behaviour.op_result = 77;
    SVXDriver table = Alpha::full();
    SVXContext ctx{&table};
    for (const OptionalCall &c : optional_calls) {
        fake::calls().clear();
        EXPECT_EQ(c.call(&ctx), 77) << c.what;
        EXPECT_EQ(fake::calls().size(), 1u) << c.what;
    }
    // The log was cleared before the last row, svlSetOemEffect, so this is the entry of that call
    // alone.
    EXPECT_EQ(fake::calls().back(), "alpha.optional");
    fake::calls().clear();
    sorva_capability_s caps;
    // Gives 0 rather than 77 because the fake's get_caps answers from a setting of its own, not
    // from op_result.
    EXPECT_EQ(svlGetCapability(&ctx, &caps), 0);
    EXPECT_EQ(svlPlaybackOn(&ctx), 77);
    EXPECT_EQ(svlPlaybackOff(&ctx), 77);
    EXPECT_EQ(svlPlaybackFrameSelect(&ctx, 5), 77);
    EXPECT_EQ(fake::calls(),
              (std::vector<std::string>{"alpha.get_caps", "alpha.playback_on", "alpha.playback_off", "alpha.frame_sel(5)"}));
}

// Every call with a NULL handle, and every call that takes a record with a
// NULL one, answers EINVAL before the driver is asked anything.
struct MisuseCase {
    const char *what;
    std::function<int(SVXContext *)> call; // given the open handle or NULL
    // False for calls whose second argument is missing or a plain number. With a valid handle
    // those would be correct calls and reach the driver, so the second check must skip them.
    bool takes_record;
};

const MisuseCase misuses[] = {
    {"svlGetCapability", [](SVXContext *c) { return svlGetCapability(c, nullptr); }, true},
    {"svlQueryFourcc", [](SVXContext *c) { return svlQueryFourcc(c, nullptr); }, true},
    {"svlConfigPlayback", [](SVXContext *c) { return svlConfigPlayback(c, nullptr); }, true},
    {"svlPlaybackOn", [](SVXContext *c) { return svlPlaybackOn(c); }, false},
    {"svlPlaybackOff", [](SVXContext *c) { return svlPlaybackOff(c); }, false},
    {"svlPlaybackFrameSelect", [](SVXContext *c) { return svlPlaybackFrameSelect(c, 0); }, false},
    {"svlPlaybackGetEq", [](SVXContext *c) { return svlPlaybackGetEq(c, nullptr); }, true},
    {"svlPlaybackSetEq", [](SVXContext *c) { return svlPlaybackSetEq(c, nullptr); }, true},
    {"svlPlaybackCopyFrame", [](SVXContext *c) { return svlPlaybackCopyFrame(c, nullptr); }, true},
    {"svlGetGrKeys", [](SVXContext *c) { return svlGetGrKeys(c, nullptr); }, true},
    {"svlSetGrKeys", [](SVXContext *c) { return svlSetGrKeys(c, nullptr); }, true},
    {"svlPlaybackGetDeint", [](SVXContext *c) { return svlPlaybackGetDeint(c, nullptr); }, true},
    {"svlPlaybackSetDeint", [](SVXContext *c) { return svlPlaybackSetDeint(c, nullptr); }, true},
    {"svlQueryNumOemEffects", [](SVXContext *c) { return svlQueryNumOemEffects(c, nullptr); }, true},
    {"svlGetOemEffect", [](SVXContext *c) { return svlGetOemEffect(c, nullptr); }, true},
    {"svlSetOemEffect", [](SVXContext *c) { return svlSetOemEffect(c, nullptr); }, true},
};

TEST_F(Loader, NullHandlesAndNullRecordsAreRefusedWithoutCallingTheDriver)
{
    sorva_register_driver(&Alpha::table);
    // A real handle is needed so that the null record is the sole reason for a refusal.
    SVXContext *ctx = svlOpen(".", "alpha", 0, 0);
    ASSERT_NE(ctx, nullptr);
    for (const MisuseCase &m : misuses) {
        // On the first round this also drops the probe, get_caps and init entries left by the
        // open.
        fake::calls().clear();
        EXPECT_EQ(m.call(nullptr), EINVAL) << m.what << " without a handle";
        if (m.takes_record) {
            EXPECT_EQ(m.call(ctx), EINVAL) << m.what << " without a record";
        }
        EXPECT_TRUE(fake::calls().empty()) << m.what;
    }
    // Closing NULL has no result to check, so the empty log is the evidence that no driver was
    // told to destroy.
    svlClose(nullptr);
    EXPECT_TRUE(fake::calls().empty());
    svlClose(ctx);
    EXPECT_EQ(fake::calls(), (std::vector<std::string>{"alpha.destroy"}));
}

TEST_F(Loader, ASecondOpenOfAnOpenDriverIsRefusedAndTheFirstHandleKeepsIt)
{
    sorva_register_driver(&Alpha::table);
    sorva_register_driver(&Beta::table);
    SVXContext *first = svlOpen(".", "alpha", 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sorva_host_use().open_handles, 1u);
    fake::calls().clear();

    CaptureStdout();
    errno = 0;
    // Without a name the search meets alpha first and stops there with EBUSY, although beta is
    // free and next in the list.
    EXPECT_EQ(svlOpen(".", nullptr, 0, 1), nullptr);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(GetCapturedStdout(), "sorvalib: alpha driver is already open: close its handle first\n");
    // Neither probed (a probe starts a driver's state anew) nor initialised
    // again: only asked whether it has the capabilities asked for.
    EXPECT_EQ(fake::calls(), (std::vector<std::string>{"alpha.get_caps"}));
    fake::calls().clear();
    errno = 0;
    EXPECT_EQ(svlOpen(".", "alpha", 0, 0), nullptr);
    EXPECT_EQ(errno, EBUSY);
    // When the driver is asked for by name, the refusal comes even before the question about
    // capabilities.
    EXPECT_TRUE(fake::calls().empty());

    // Another driver opens beside it.
    SVXContext *other = svlOpen(".", "beta", 0, 0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(sorva_host_use().open_handles, 2u);
    svlClose(other);
    svlClose(first);
    EXPECT_EQ(sorva_host_use().open_handles, 0u);
    // Opening alpha again succeeds, so the close has released the driver as well as lowered the
    // count.
    SVXContext *again = svlOpen(".", "alpha", 0, 0);
    ASSERT_NE(again, nullptr);
    svlClose(again);
}

struct FourccCase {
    uint32_t given;
    uint32_t normalised;
};

class Normalise : public testing::TestWithParam<FourccCase> {};

TEST_P(Normalise, ReversesOnlyTheRgbByteOrder)
{
    // The function returns the new code and leaves its argument alone; the rewriting of a caller's
    // record is tested further down.
    EXPECT_EQ(normalize_fourcc(GetParam().given), GetParam().normalised);
}

// A code is reversed when its upper three bytes spell RGB or BGR. In 0x42475210 they are 'B', 'G',
// 'R' and the low byte is the depth, 0x10 = 16; reversed it is 0x10524742, with the depth on top.
// 0x52474300 spells RGC and stays as it is, and a depth of 0 does not prevent the reversal.
INSTANTIATE_TEST_SUITE_P(Codes, Normalise,
                         testing::Values(FourccCase{0x42475210u, 0x10524742u}, // BGR16
                                         FourccCase{0x52474218u, 0x18424752u}, // RGB24
                                         FourccCase{0x42475200u, 0x00524742u},
                                         FourccCase{0x10524742u, 0x10524742u}, // already reversed
                                         FourccCase{0x32595559u, 0x32595559u}, // YUY2
                                         FourccCase{0x59565955u, 0x59565955u}, // UYVY
                                         FourccCase{0x52474300u, 0x52474300u}, // not RGB
                                         FourccCase{0u, 0u}));

TEST_F(Loader, QueryAndConfigureNormaliseTheCallersRecordInPlace)
{
    SVXDriver table = Alpha::full();
    SVXContext ctx{&table};
    sorva_fourcc_s query{};
    query.fourcc = 0x42475210u;
    // The result is ignored because the change to the caller's record is what counts. A client
    // that reads its fourcc afterwards sees the reversed code.
    svlQueryFourcc(&ctx, &query);
    EXPECT_EQ(query.fourcc, 0x10524742u);

    sorva_playback_s play{};
    play.fourcc = 0x52474218u;
    svlConfigPlayback(&ctx, &play);
    EXPECT_EQ(play.fourcc, 0x18424752u);
    // The fake logs the code in decimal, hence to_string. The entries prove that the driver
    // already receives the reversed code, not the one the client wrote.
    EXPECT_EQ(fake::calls(), (std::vector<std::string>{"alpha.query_fourcc(" + std::to_string(0x10524742u) + ")",
                                                       "alpha.config_playback(" + std::to_string(0x18424752u) + ")"}));
}

} // namespace
