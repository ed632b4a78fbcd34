// SPDX-License-Identifier: LGPL-2.1-or-later
// Which of the library's lines sorvactl shows by default: all but the
// register dumps and the driver's function address, line for line.
#include "tools/sorvactl/library_output.h"

#include <gtest/gtest.h>

#include <sorva/sorva.h>

namespace sorvactl {
namespace {

// The lines go through shown_normally in table order with one shared flag, so a row's expected
// result depends on the rows before it and reordering the table changes what it tests.
TEST(LibraryOutput, HidesRegisterDumpsAndTheFunctionAddress)
{
    struct Line {
        const char *text;
        bool shown;
    };
    const Line lines[] = {
        {"sorvalib: will use radeon driver\n", true},
        {"sorvalib: Attempt to initialize driver at: 0x5647a1b2c3d4\n", false},
        {"mapping phys: fd000000, size: 65535\n", true},
        {"virt mem: 00005a0000000000\n", true},
        {"[radeon]we wanted: scaler=40009B03\n", true},
        {"[radeon]*** Begin of DRIVER variables dump ***\n", false},
        {"[radeon]radeon_mmio_base=0x5a0000000000\n", false},
        {"[radeon]H_scale_ratio=    0.40\n", false},
        {"[radeon]*** Begin of OV0 registers dump ***\n", false},
        {"[radeon]OV0_Y_X_START = 00840048\n", false},
        {"[radeon]*** End of OV0 registers dump ***\n", false},
        {"[radeon] the card did not grant the register-load lock within 2000000 reads\n", true},
        {"[radeon]*** Begin of DRIVER variables dump ***\n", false},
        {"[radeon]*** End of OV0 registers dump ***\n", false},
        {"playing start", true},
        // Only the start of a line counts.
        {"[nvidia_vid] sorvalib: Attempt to initialize driver at: 0x1\n", true},
    };
    // Carries the dump state between calls, since a line such as "H_scale_ratio=    0.40" has no
    // marker of its own. Two Begin lines come before the first End line, and that one End must
    // close both for the lock message after it to show.
    bool in_dump = false;
    for (const Line &line : lines)
        EXPECT_EQ(shown_normally(line.text, in_dump), line.shown) << line.text;
    EXPECT_FALSE(in_dump);
}

void record(void *opaque, int, const char *, const char *text)
{
    *static_cast<std::string *>(opaque) += text;
}

TEST(LibraryOutput, PutsTheHandlerAndLevelBeforeItBack)
{
    std::string seen;
    svlSetLogHandler(record, &seen);
    // Differs from the warning level checked inside the block, so the last check can tell a
    // restored level from one left unchanged.
    svlSetLogLevel(SVL_LOG_INFO);
    {
        // The inner block ends this object's life before the checks below, which look at what its
        // destructor put back.
        const LibraryOutput quiet(Verbosity::quiet);
        EXPECT_EQ(svlGetLogLevel(), SVL_LOG_WARNING);
        svlLogHandler handler = nullptr;
        svlGetLogHandler(&handler, nullptr);
        EXPECT_NE(handler, &record);
    }
    svlLogHandler handler = nullptr;
    void *opaque = nullptr;
    svlGetLogHandler(&handler, &opaque);
    EXPECT_EQ(handler, &record);
    // The pointer has to come back together with the function, because record casts it to a string
    // and appends to it.
    EXPECT_EQ(opaque, &seen);
    EXPECT_EQ(svlGetLogLevel(), SVL_LOG_INFO);
}

}  // namespace
}  // namespace sorvactl
