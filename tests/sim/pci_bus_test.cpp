// SPDX-License-Identifier: LGPL-2.1-or-later
#include <gtest/gtest.h>

#include "sim/pci_bus.h"
#include "sim/sim_error.h"

namespace sorva::sim {
namespace {

// Checks the simulated PCI bus from single configuration bytes up to whole topologies. ConfigSpace
// holds the 256 bytes of one function, the builder functions fill in its standard header, and
// PciBus files such spaces under bus, device and function. Reads then go by bus number, devfn and
// register offset, and are counted.
TEST(ConfigSpace, IsLittleEndianAndWrapsAt256)
{
    ConfigSpace config;
    config.write32(0x10, 0xE8000008);
    EXPECT_EQ(config.read8(0x10), 0x08);
    EXPECT_EQ(config.read8(0x13), 0xE8);
    EXPECT_EQ(config.read16(0x12), 0xE800);
    // The low byte EF lands on the last offset and the high byte BE wraps round to offset 0.
    config.write16(0xFF, 0xBEEF);
    EXPECT_EQ(config.read8(0xFF), 0xEF);
    EXPECT_EQ(config.read8(0x00), 0xBE);
}

TEST(ConfigSpace, BuildersFillTheStandardHeader)
{
    const ConfigSpace nic = endpoint_config(0x8086, 0x100E, 0x020000, 0x0007);
    EXPECT_EQ(nic.read32(0x00), 0x100E8086u);
    EXPECT_EQ(nic.read32(0x04), 0x00000007u);
    // The class code fills the upper three bytes, above a zero revision: 0x020000 reads back as
    // 0x02000000.
    EXPECT_EQ(nic.read32(0x08), 0x02000000u);
    EXPECT_EQ(nic.read8(0x0E), 0x00);

    EXPECT_EQ(host_bridge_config(0x8086, 0x29C0).read32(0x08), 0x06000000u);

    ConfigSpace bridge = pci_bridge_config(0x8086, 0x244E, 0, 2, 3);
    EXPECT_EQ(bridge.read32(0x08), 0x06040000u);
    EXPECT_EQ(bridge.read8(0x0E), 0x01);
    // Primary, secondary and subordinate bus numbers from the low byte up: 0, 2 and 3 give
    // 0x00030200.
    EXPECT_EQ(bridge.read32(0x18), 0x00030200u);
    bridge.set_multi_function();
    // Bit 7 marks a multi-function device and must leave the header type 1 below it intact.
    EXPECT_EQ(bridge.read8(0x0E), 0x81);
}

class PciBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The topology leaves gaps that the tests probe: function 2 of device 0x1D, and bus 1.
        ConfigSpace first = endpoint_config(0x8086, 0x2934, 0x0C0300, 0x0005);
        first.set_multi_function();
        bus.add_function({0, 0x1D, 0}, first);
        bus.add_function({0, 0x1D, 1}, endpoint_config(0x8086, 0x2935, 0x0C0300, 0x0005));
        bus.add_function({0, 0x1D, 7}, endpoint_config(0x8086, 0x293A, 0x0C0320, 0x0006));
        bus.add_function({0, 0x1E, 0}, pci_bridge_config(0x8086, 0x244E, 0, 2, 2));
        bus.add_function({2, 0x1F, 0}, endpoint_config(0x10EC, 0x8139, 0x020000, 0x0007));
    }

    PciBus bus;
};

TEST_F(PciBusTest, AnswersEveryPositionOfTheTopology)
{
    struct Case {
        unsigned bus, devfn, reg;
        uint32_t value;
    };
    // devfn is device << 3 | function. Empty positions read as all ones. Bus 256 and devfn bit 8
    // must not be truncated, or they would alias bus 0 and device 0x1D.
    const Case cases[] = {
        {0, 0x1D << 3 | 0, 0x00, 0x29348086}, {0, 0x1D << 3 | 0, 0x0C, 0x00800000},
        {0, 0x1D << 3 | 1, 0x00, 0x29358086}, {0, 0x1D << 3 | 2, 0x00, 0xFFFFFFFF},
        {0, 0x1D << 3 | 7, 0x00, 0x293A8086}, {0, 0x1E << 3 | 0, 0x18, 0x00020200},
        {2, 0x1F << 3 | 0, 0x00, 0x813910EC}, {2, 0x1E << 3 | 0, 0x00, 0xFFFFFFFF},
        {1, 0x1F << 3 | 0, 0x00, 0xFFFFFFFF}, {0, 0x00, 0xFC, 0xFFFFFFFF},
        {256, 0x1D << 3, 0x00, 0xFFFFFFFF},   {0, 0x1D << 3 | 0x100, 0x00, 0xFFFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bus << ":" << std::hex << c.devfn << " reg " << c.reg);
        EXPECT_EQ(bus.read32(c.bus, c.devfn, c.reg), c.value);
    }
}

TEST_F(PciBusTest, RefusesMalformedRegisterOffsets)
{
    // A misaligned or too large offset gives no value at all, unlike an empty position, which
    // answers 0xFFFFFFFF.
    EXPECT_EQ(bus.read32(0, 0x1D << 3, 0x02), std::nullopt);
    EXPECT_EQ(bus.read32(0, 0x1D << 3, 0x100), std::nullopt);
    EXPECT_EQ(bus.read32(0, 0x1D << 3, 0xFC), 0u);
}

TEST_F(PciBusTest, CountsEveryRead)
{
    // A present function, an empty position and a malformed offset count alike.
    bus.read32(0, 0x1D << 3, 0x00);
    bus.read32(5, 0, 0x00);
    bus.read32(0, 0x1D << 3, 0x03);
    EXPECT_EQ(bus.read_count(), 3u);
    bus.reset_read_count();
    EXPECT_EQ(bus.read_count(), 0u);
}

TEST_F(PciBusTest, RefusesTakenAndImpossiblePositions)
{
    const ConfigSpace config = endpoint_config(1, 2, 0, 0);
    // One position already taken by SetUp, then device, function and bus each one past their
    // limits of 31, 7 and 255.
    const PciAddress refused[] = {{0, 0x1D, 1}, {0, 32, 0}, {0, 0, 8}, {256, 0, 0}};
    for (const PciAddress &at : refused) {
        try {
            bus.add_function(at, config);
            ADD_FAILURE() << "accepted " << at.bus << ":" << at.device << "." << at.function;
        } catch (const SimError &error) {
            EXPECT_EQ(error.code(), SimErrorCode::bad_description);
        }
    }
}

TEST_F(PciBusTest, GivesModelsTheirFunction)
{
    ConfigSpace *bridge = bus.function({0, 0x1E, 0});
    ASSERT_NE(bridge, nullptr);
    // The pointer reaches the bus's own copy, so the new secondary bus number shows in the next
    // read: 0x00020200 becomes 0x00020500.
    bridge->write8(0x19, 5);
    EXPECT_EQ(bus.read32(0, 0x1E << 3, 0x18), 0x00020500u);
    EXPECT_EQ(bus.function({0, 0x1D, 2}), nullptr);
}

}  // namespace
}  // namespace sorva::sim
