// SPDX-License-Identifier: LGPL-2.1-or-later
// The registry: list building, probing with the type test, choosing by name.
#include "fake_drivers.h"

#include "sorva/builtin_drivers.h"
#include "sorva/registry.h"

#include <sorva/sorva.h>

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <vector>

using fake::Alpha;
using fake::Beta;
using fake::Gamma;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Exercises the driver list and the choice of a driver from it, using fakes that log their calls.
// Registration builds a linked list from first_driver on through next, and its order is the order
// of probing. sorva_probe_driver tests one table, and sorva_find_driver applies such a test along
// the list or to a named driver, leaving the choice in ctx.drv. The last tests cover
// svlGetDriverInfo, which answers from the built-in drivers and not from this list.
std::vector<std::string> list_names()
{
    std::vector<std::string> names;
    for (SVXDriver *d = first_driver; d != nullptr; d = d->next)
        names.emplace_back(d->name);
    return names;
}

using Names = std::vector<std::string>;

TEST(Registry, AppendsInOrderAndReregisteringInOrderKeepsTheList)
{
    sorva_register_driver(&Alpha::table);
    sorva_register_driver(&Beta::table);
    sorva_register_driver(&Gamma::table);
    EXPECT_EQ(list_names(), (Names{"alpha", "beta", "gamma"}));
    // Registering alpha, the head, shortens the list to alpha alone, and beta and gamma are then
    // appended again. Coming back to the same three names therefore depends on repeating the whole
    // sequence in order.
    for (int round = 0; round < 3; round++) {
        sorva_register_driver(&Alpha::table);
        sorva_register_driver(&Beta::table);
        sorva_register_driver(&Gamma::table);
        EXPECT_EQ(list_names(), (Names{"alpha", "beta", "gamma"})) << "round " << round;
    }
}

TEST(Registry, ReappendingTheHeadCutsTheRestOff)
{
    sorva_register_driver(&Alpha::table);
    sorva_register_driver(&Beta::table);
    // The link lives in the table itself, so a table can stand in the list once; appending the
    // head again leaves it as the last entry too.
    sorva_register_driver(&Alpha::table);
    EXPECT_EQ(list_names(), (Names{"alpha"}));
}

TEST(Registry, BuiltInDriversKeepTheirOrderOverAnyNumberOfRegistrations)
{
    Names builtins;
    // The array ends with a null pointer, so it is walked without a count.
    for (SVXDriver *const *d = builtin_drivers; *d != nullptr; d++)
        builtins.emplace_back((*d)->name);
    for (int round = 0; round < 4; round++) {
        sorva_register_all_drivers();
        // The comparison is exact, so it also fails if a driver is lost or appears twice.
        EXPECT_EQ(list_names(), builtins) << "round " << round;
    }
}

struct ProbeCase {
    const char *what;
    int probe_result;
    bool has_probe;
    bool has_get_caps;
    int caps_result;
    sorva_dev_type type;
    unsigned cap;
    int verbose;
    // Both the expected return value and the sign that ctx.drv must point to the table; 0 means it
    // stays null.
    int chosen;
    const char *output;
    // The exact call log, which shows how far the probing went before it gave up.
    std::vector<std::string> calls;
};

class ProbeDriver : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeDriver, ChoosesOnlyAProbedDriverOfTheRequiredType)
{
    const ProbeCase &c = GetParam();
    // The last two settings, for init and the other operations, stay 0 because probing uses
    // neither.
    Alpha::behaviour = {c.probe_result, c.caps_result, c.type, 0, 0};
    SVXDriver table = Alpha::full();
    if (!c.has_probe)
        table.probe = nullptr;
    if (!c.has_get_caps)
        table.get_caps = nullptr;
    SVXContext ctx{nullptr};

    CaptureStdout();
    // The table is passed directly and need not be registered, so the list plays no part in these
    // cases.
    int chosen = sorva_probe_driver(&ctx, &table, c.cap, c.verbose);
    EXPECT_EQ(GetCapturedStdout(), c.output);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(ctx.drv, c.chosen ? &table : nullptr);
    EXPECT_EQ(fake::calls(), c.calls);
}

// A required type of 0 is met by any device. Otherwise all the bits asked for must be present:
// TYPE_FX alone does not satisfy TYPE_FX | TYPE_CODEC. A failing get_caps ends the probe without
// the "no required capability" line, which is kept for a device that answered but does not fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeDriver,
    testing::Values(
        ProbeCase{"found", 0, true, true, 0, TYPE_OUTPUT, 0, 1, 1,
                  "sorvalib: PROBING: alpha\nsorvalib: alpha probed o'k\n",
                  {"alpha.probe(1,0)", "alpha.get_caps"}},
        ProbeCase{"found_quiet", 0, true, true, 0, TYPE_OUTPUT, 0, 0, 1, "",
                  {"alpha.probe(0,0)", "alpha.get_caps"}},
        ProbeCase{"absent", 6, true, true, 0, TYPE_OUTPUT, 0, 1, 0, "sorvalib: PROBING: alpha\n",
                  {"alpha.probe(1,0)"}},
        ProbeCase{"no_probe", 0, false, true, 0, TYPE_OUTPUT, 0, 1, 0, "sorvalib: PROBING: alpha\n", {}},
        ProbeCase{"no_get_caps", 0, true, false, 0, TYPE_OUTPUT, 0, 1, 0, "sorvalib: PROBING: alpha\n",
                  {"alpha.probe(1,0)"}},
        ProbeCase{"get_caps_fails", 0, true, true, 5, TYPE_FX, 0, 1, 0, "sorvalib: PROBING: alpha\n",
                  {"alpha.probe(1,0)", "alpha.get_caps"}},
        ProbeCase{"type_covers", 0, true, true, 0, TYPE_FX, TYPE_FX, 1, 1,
                  "sorvalib: PROBING: alpha\nsorvalib: alpha probed o'k\n",
                  {"alpha.probe(1,0)", "alpha.get_caps"}},
        ProbeCase{"type_missing", 0, true, true, 0, TYPE_OUTPUT, TYPE_FX, 1, 0,
                  "sorvalib: PROBING: alpha\nsorvalib: Found alpha but has no required capability\n",
                  {"alpha.probe(1,0)", "alpha.get_caps"}},
        ProbeCase{"type_partly", 0, true, true, 0, TYPE_FX, TYPE_FX | TYPE_CODEC, 0, 0, "",
                  {"alpha.probe(0,0)", "alpha.get_caps"}}),
    [](const testing::TestParamInfo<ProbeCase> &p) { return std::string(p.param.what); });

struct FindCase {
    const char *what;
    const char *name;
    int verbose;
    int chosen;
    const char *driver; // chosen driver's name, or nullptr
    const char *output;
};

class FindDriver : public testing::TestWithParam<FindCase> {};

// alpha's probe fails, beta's and gamma's succeed.
TEST_P(FindDriver, SearchesByNameOrByProbing)
{
    const FindCase &c = GetParam();
    Alpha::behaviour.probe_result = 6;
    sorva_register_driver(&Alpha::table);
    sorva_register_driver(&Beta::table);
    sorva_register_driver(&Gamma::table);
    // Starts out pointing to gamma, so a failed search passes only if it resets drv to null
    // instead of leaving the old pointer.
    SVXContext ctx{&Gamma::table};

    CaptureStdout();
    int chosen = sorva_find_driver(&ctx, c.name, 0, c.verbose);
    EXPECT_EQ(GetCapturedStdout(), c.output);
    EXPECT_EQ(chosen, c.chosen);
    if (c.driver) {
        // Stops the test before the name is read through a null pointer.
        ASSERT_NE(ctx.drv, nullptr);
        EXPECT_STREQ(ctx.drv->name, c.driver);
    } else {
        EXPECT_EQ(ctx.drv, nullptr);
    }
}

// A name restricts the search to one driver: when alpha's probe fails, beta is not tried although
// it would succeed. The name must match as a whole and in case, so "bet" and "Beta" find nothing.
// "help" prints even with verbose 0 and still counts as nothing chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindDriver,
    testing::Values(
        FindCase{"first_that_probes", nullptr, 1, 1, "beta",
                 "sorvalib: PROBING: alpha\nsorvalib: PROBING: beta\nsorvalib: beta probed o'k\n"},
        FindCase{"by_name", "gamma", 1, 1, "gamma", "sorvalib: PROBING: gamma\nsorvalib: gamma probed o'k\n"},
        FindCase{"named_probe_fails_ends_search", "alpha", 1, 0, nullptr, "sorvalib: PROBING: alpha\n"},
        FindCase{"unknown_name", "delta", 1, 0, nullptr, "sorvalib: No suitable driver can be found.\n"},
        FindCase{"names_are_case_sensitive", "Beta", 1, 0, nullptr,
                 "sorvalib: No suitable driver can be found.\n"},
        FindCase{"whole_name_only", "bet", 1, 0, nullptr, "sorvalib: No suitable driver can be found.\n"},
        FindCase{"quiet", "delta", 0, 0, nullptr, ""},
        FindCase{"quiet_found", nullptr, 0, 1, "beta", ""},
        FindCase{"help_lists_even_when_quiet", "help", 0, 0, nullptr,
                 "Available SORVA drivers:\n * alpha - alpha display\n * beta - beta display\n"
                 " * gamma - gamma display\n"}),
    [](const testing::TestParamInfo<FindCase> &p) { return std::string(p.param.what); });

TEST(FindDriver, NoDriverProbesSuccessfully)
{
    Alpha::behaviour.probe_result = 6;
    Beta::behaviour.probe_result = 6;
    sorva_register_driver(&Alpha::table);
    sorva_register_driver(&Beta::table);
    SVXContext ctx{nullptr};

    CaptureStdout();
    // Both drivers are tried before the closing line is printed, so that line appears once for the
    // search and not once per driver.
    EXPECT_EQ(sorva_find_driver(&ctx, nullptr, 0, 1), 0);
    EXPECT_EQ(GetCapturedStdout(), "sorvalib: PROBING: alpha\nsorvalib: PROBING: beta\n"
                                   "sorvalib: No suitable driver can be found.\n");
    EXPECT_EQ(ctx.drv, nullptr);
}

TEST(FindDriver, TypeMismatchGoesOnToTheNextDriver)
{
    Alpha::behaviour.type = TYPE_OUTPUT;
    Beta::behaviour.type = TYPE_FX;
    sorva_register_driver(&Alpha::table);
    sorva_register_driver(&Beta::table);
    SVXContext ctx{nullptr};

    CaptureStdout();
    // Alpha probes well but is of the wrong type. In a search without a name that is no reason to
    // stop, so beta gets its turn.
    EXPECT_EQ(sorva_find_driver(&ctx, nullptr, TYPE_FX, 1), 1);
    EXPECT_EQ(GetCapturedStdout(), "sorvalib: PROBING: alpha\nsorvalib: Found alpha but has no required capability\n"
                                   "sorvalib: PROBING: beta\nsorvalib: beta probed o'k\n");
    EXPECT_EQ(ctx.drv, &Beta::table);
}

// The listing a client shows: the built-in drivers in probing order, with
// the display names of their capability records, whatever the registry's
// list holds and without a line logged.
TEST(DriverInfo, ListsTheBuiltInDriversInProbingOrder)
{
    sorva_register_driver(&Alpha::table); // the list now holds a fake alone
    fake::calls().clear();
    struct Row {
        const char *name;
        const char *description;
    };
    const Row rows[] = {{"nvidia", "NVIDIA RIVA OVERLAY DRIVER"}, {"radeon", "BES driver for Radeon cards"}};
    CaptureStdout();
    for (unsigned index = 0; index < 2; index++) {
        sorva_driver_info_s info;
        // Fills the record with a non-zero byte, so that a terminator the call forgets to write is
        // not hidden by memory that happened to be zero.
        memset(&info, 0x5A, sizeof info);
        ASSERT_EQ(svlGetDriverInfo(index, &info), 0) << index;
        EXPECT_STREQ(info.name, rows[index].name);
        EXPECT_STREQ(info.description, rows[index].description);
        // Both descriptions are far shorter than the pattern behind them, so a zero in the last
        // byte means the call wrote to the very end of the field.
        EXPECT_EQ(info.description[sizeof info.description - 1], '\0');
    }
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(fake::calls(), std::vector<std::string>{}); // the fake in the list was not asked
}

TEST(DriverInfo, PastTheLastDriverIsNoEntryAndANullRecordIsRefused)
{
    sorva_driver_info_s info;
    memset(&info, 0x5A, sizeof info);
    const sorva_driver_info_s untouched = info;
    // Begins at the count of built-in drivers, 2, and ends with the largest unsigned value, which
    // would wrap to 0 if the code added one to it before comparing.
    for (unsigned index : {2u, 3u, 0xFFFFFFFFu}) {
        EXPECT_EQ(svlGetDriverInfo(index, &info), ENOENT) << index;
        // Compares the raw bytes, so a record that was cleared or partly filled before the ENOENT
        // answer fails as well.
        EXPECT_EQ(memcmp(&info, &untouched, sizeof info), 0) << index;
    }
    EXPECT_EQ(svlGetDriverInfo(0, nullptr), EINVAL);
}

} // namespace
