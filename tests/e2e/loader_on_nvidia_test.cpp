// SPDX-License-Identifier: LGPL-2.1-or-later
// The loader with the built-in drivers on virtual machines: the driver list,
// the type test, and the ENOSYS answers of what the NVIDIA driver lacks.
#include <sorva/sim.h>
#include <sorva/sorva.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Owns one virtual machine for the length of a test. Copying is deleted because two copies would
// hand the same handle to sorva_sim_destroy twice.
class OnMachine {
public:
    explicit OnMachine(const char *preset)
    {
        sorva_sim_error_s error{};
        machine_ = sorva_sim_create(preset, 0, nullptr, &error);
        // EXPECT, since a fatal ASSERT cannot return from a constructor; after a failure here the
        // test body still runs.
        EXPECT_NE(machine_, nullptr) << error.text;
        EXPECT_EQ(sorva_sim_attach(machine_, SORVA_SIM_ROAD_DIRECT, &error), SORVA_SIM_OK) << error.text;
    }
    ~OnMachine() { EXPECT_EQ(sorva_sim_destroy(machine_, nullptr), SORVA_SIM_OK); }
    OnMachine(const OnMachine &) = delete;
    OnMachine &operator=(const OnMachine &) = delete;

    std::string trace() const
    {
        // The first read passes no buffer and only yields the length. The second passes size() +
        // 1, which counts the string's own terminator as room for the closing zero.
        std::string text(sorva_sim_read_trace(machine_, nullptr, 0), '\0');
        sorva_sim_read_trace(machine_, text.data(), text.size() + 1);
        return text;
    }
    void clear_trace() { sorva_sim_clear_trace(machine_); }

private:
    sorva_sim_machine *machine_ = nullptr;
};

TEST(LoaderOnNvidia, HelpListsTheBuiltInDriversByTheirDisplayNames)
{
    OnMachine machine("sim:nvidia");
    CaptureStdout();
    // The name "help" prints the list and yields no handle, so there is nothing to close.
    EXPECT_EQ(svlOpen(".", "help", 0, 1), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "Available SORVA drivers:\n * nvidia - NVIDIA RIVA OVERLAY DRIVER\n"
                                   " * radeon - BES driver for Radeon cards\n");
    EXPECT_EQ(machine.trace(), "");
}

TEST(LoaderOnNvidia, AnEffectsDeviceIsNotFoundOnAnNvidiaOnlyMachine)
{
    OnMachine machine("sim:nvidia");
    CaptureStdout();
    // A null name makes the loader probe. The nvidia driver finds its chip but lacks TYPE_FX, so
    // probing moves on to radeon, which has no card here.
    EXPECT_EQ(svlOpen(".", nullptr, TYPE_FX, 1), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "sorvalib: PROBING: nvidia\n"
                                   "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]\n"
                                   "sorvalib: Found nvidia but has no required capability\n"
                                   "sorvalib: PROBING: radeon\n"
                                   "[radeon] Can't find chip\n"
                                   "sorvalib: No suitable driver can be found.\n");
}

TEST(LoaderOnNvidia, OperationsTheDriverLacksAnswerEnosysWithoutTouchingTheCard)
{
    OnMachine machine("sim:nvidia");
    CaptureStdout();
    SVXContext *ctx = svlOpen(".", "nvidia", 0, 0);
    // Ends the capture before the ASSERT, which may leave the test early and would otherwise keep
    // stdout captured.
    GetCapturedStdout();
    ASSERT_NE(ctx, nullptr);
    // Drops what the open recorded, so the empty trace expected below speaks for the refused calls
    // alone.
    machine.clear_trace();

    sorva_grkey_s keys{};
    sorva_deinterlace_s deint{};
    // A nonzero start value shows whether the refused query wrote to its output.
    unsigned effects = 7;
    sorva_oem_fx_s effect{};
    sorva_dma_s copy{};
    EXPECT_EQ(svlGetGrKeys(ctx, &keys), ENOSYS);
    EXPECT_EQ(svlPlaybackGetDeint(ctx, &deint), ENOSYS);
    EXPECT_EQ(svlPlaybackSetDeint(ctx, &deint), ENOSYS);
    EXPECT_EQ(svlQueryNumOemEffects(ctx, &effects), ENOSYS);
    EXPECT_EQ(effects, 7u);
    EXPECT_EQ(svlGetOemEffect(ctx, &effect), ENOSYS);
    EXPECT_EQ(svlSetOemEffect(ctx, &effect), ENOSYS);
    EXPECT_EQ(svlPlaybackCopyFrame(ctx, &copy), ENOSYS);
    // Read before svlClose, whose own accesses would otherwise count.
    EXPECT_EQ(machine.trace(), "");
    svlClose(ctx);
}

TEST(LoaderOnNvidia, TwoOpensInOneProcessChooseTheSameDriver)
{
    OnMachine machine("sim:tnt");
    for (int round = 0; round < 2; round++) {
        CaptureStdout();
        SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
        GetCapturedStdout();
        ASSERT_NE(ctx, nullptr) << "round " << round;
        EXPECT_STREQ(ctx->drv->name, "nvidia");
        // The second round needs this close: a driver still open refuses another open with EBUSY.
        svlClose(ctx);
    }
}

} // namespace
