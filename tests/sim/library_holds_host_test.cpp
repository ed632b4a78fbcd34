// SPDX-License-Identifier: LGPL-2.1-or-later
// While an svlOpen handle is open the installed host services do not change:
// a client's own change is refused with EBUSY, as the machine's are, and a
// machine that goes while the library holds it leaves services behind that
// answer without it.
#include <gtest/gtest.h>

#include <sorva/host.h>
#include <sorva/sorva.h>

#include <cerrno>
#include <cstdint>
#include <memory>

#include "sim/machine.h"
#include "sim/presets/presets.h"
#include "sim/sim_error.h"

namespace sorva::sim {
namespace {

SVXContext *quiet_open()
{
    ::testing::internal::CaptureStdout();
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    ::testing::internal::GetCapturedStdout();
    return ctx;
}

TEST(LibraryHoldsHost, AClientsChangeOfServicesIsRefusedWhileAHandleIsOpen)
{
    Machine machine{build_preset("sim:nvidia", {})};
    machine.attach(Road::direct);
    SVXContext *ctx = quiet_open();
    ASSERT_NE(ctx, nullptr);
    const sorva_host_services_s *installed = sorva_host_services();
    const sorva_host_services_s copy = *installed;

    EXPECT_EQ(sorva_set_host_services(nullptr), EBUSY);
    EXPECT_EQ(sorva_set_host_services(&copy), EBUSY);
    EXPECT_EQ(sorva_set_host_services(installed), 0);
    EXPECT_EQ(sorva_host_services(), installed);
    sorva_capability_s caps{};
    EXPECT_EQ(svlGetCapability(ctx, &caps), 0);

    svlClose(ctx);
    machine.detach();
    EXPECT_EQ(sorva_host_services(), sorva_default_host_services());
}

TEST(LibraryHoldsHost, AMachineGoneUnderAnOpenHandleLeavesServicesThatAnswerWithoutIt)
{
    auto machine = std::make_unique<Machine>(build_preset("sim:nvidia", {}));
    machine->attach(Road::direct);
    SVXContext *ctx = quiet_open();
    ASSERT_NE(ctx, nullptr);
    const sorva_host_services_s *installed = sorva_host_services();
    machine.reset();

    EXPECT_EQ(sorva_host_services(), installed);
    EXPECT_EQ(sorva_host_use().open_handles, 1u);
    EXPECT_EQ(installed->pci_open(installed->ctx), ENODEV);
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    EXPECT_EQ(installed->map_request(installed->ctx, 0xD0000000, 0x1000, &linear, &mapped), ENODEV);
    EXPECT_EQ(installed->alloc_shared(installed->ctx, 16), nullptr);
    EXPECT_EQ(quiet_open(), nullptr);

    Machine other{build_preset("sim:nvidia", {})};
    EXPECT_THROW(other.attach(Road::direct), SimError);
    EXPECT_EQ(sorva_host_services(), installed);
}

// A host that refuses the card's mapping as busy (on Linux: another process
// holds the card) makes svlOpen fail with EBUSY.
TEST(LibraryHoldsHost, ACardHeldElsewhereFailsTheOpenWithEbusy)
{
    Machine machine{build_preset("sim:radeon", parse_overrides({"--fault", "map-refused=16"}))};
    machine.attach(Road::direct);
    errno = 0;
    EXPECT_EQ(quiet_open(), nullptr);
    EXPECT_EQ(errno, EBUSY);
    machine.detach();
}

}  // namespace
}  // namespace sorva::sim
