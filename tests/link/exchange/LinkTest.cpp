// A fresh link context: the values it holds before start-up changes anything.

#include <gtest/gtest.h>

#include "link/exchange/Link.h"

namespace hb27 {
namespace {

TEST(FreshLink, HoldsTheLoadValues) {
    const Link link;
    EXPECT_EQ(link.settings.portIndex, 0);
    EXPECT_EQ(link.settings.frameFormatIndex, 1);
    EXPECT_EQ(link.settings.baudIndex, 7);  // start-up sets 2 later, the program's business
    EXPECT_FALSE(link.portOpen());
    EXPECT_EQ(link.settings.slaveAddress, 1);

    EXPECT_EQ(link.port.handle, ModbusPort::kNoHandle);
    EXPECT_FALSE(link.port.isOpen());
    ASSERT_NE(link.waiter, nullptr);
    // A fresh link really waits. A test that must not has to put in its own waiter, as the pointer
    // is never null by default.
    EXPECT_NE(dynamic_cast<const SleepingWaiter*>(link.waiter), nullptr);
}

TEST(FreshLink, EveryCellOfTheImageIsZero) {
    const Link link;
    // First register and number of cells: the loop stops before first + count, so {4000, 40}
    // covers 4000 to 4039.
    const struct { int first, count; } banks[] = {{4000, 40}, {4300, 50}, {7500, 200}};
    for (const auto& b : banks) {
        for (int r = b.first; r < b.first + b.count; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(link.image[r], 0u);
        }
    }
}

// Changes one value each in the image, the settings and the port of one link, and expects the
// other to keep its load values. State held in common between links would show here.
TEST(FreshLink, TwoLinksShareNothing) {
    Link a, b;
    a.image[4006] = 7;
    a.settings.slaveAddress = 9;
    a.port.txBuffer[0] = 0x55;
    EXPECT_EQ(b.image[4006], 0u);
    EXPECT_EQ(b.settings.slaveAddress, 1);
    EXPECT_EQ(b.port.txBuffer[0], 0);
}

TEST(RegisterImage, CellsCoverTheThreeBanksOnly) {
    Link link;
    // Both edges of each bank with the neighbour just outside, then zero and a negative number.
    const struct {
        int reg;
        bool hasCell;
    } cases[] = {{3999, false}, {4000, true},  {4039, true},  {4040, false}, {4299, false},
                 {4300, true},  {4349, true},  {4350, false}, {7499, false}, {7500, true},
                 {7699, true},  {7700, false}, {0, false},    {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reg);
        // The two ways in treat a register without a cell differently: Cell gives null, while the
        // index operator throws out_of_range and so never hands out a wrong cell.
        EXPECT_EQ(link.image.Cell(c.reg) != nullptr, c.hasCell);
        if (c.hasCell) {
            EXPECT_NO_THROW(link.image[c.reg] = 1);
        } else {
            EXPECT_THROW(link.image[c.reg] = 1, std::out_of_range);
        }
    }
    // Comparing addresses shows that the image and the bank arrays are the same storage. The index
    // is the register less the bank's first: 7643 - 7500 = 143.
    EXPECT_EQ(&link.image[4039], &link.image.Bank4000[39]);
    EXPECT_EQ(&link.image[4300], &link.image.Bank4300[0]);
    EXPECT_EQ(&link.image[7643], &link.image.Bank7500[143]);
}

TEST(RegisterImage, FloatsTravelAsTheirBitPattern) {
    Link link;
    link.image.SetFloat(7643, 1.5f);
    // 1.5 as an IEEE single: sign 0, exponent 127 (0x7F) and the top fraction bit set give
    // 0x3FC00000. The bits are copied; a numeric conversion would have stored 1.
    EXPECT_EQ(link.image[7643], 0x3FC00000u);
    link.image[7644] = 0xC0490FDBu;
    EXPECT_FLOAT_EQ(link.image.Float(7644), -3.14159274f);
}

}  // namespace
}  // namespace hb27
