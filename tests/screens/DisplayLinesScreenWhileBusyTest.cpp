// The display lines screen with the windows' own waiter and the real fixed waits: its watchdog
// timer, armed around each 500 ms wait that lasts a little longer on the wire, never fails a
// reply that came.

#include <QTest>

#include "screens/DisplayLinesScreen.h"
#include "tests/common/ScreenTestSupport.h"
#include "ui/BusyWaiter.h"

namespace hb27 {
namespace {

using test::ScreenAgainstPanel;

class DisplayLinesWhileBusy : public ScreenAgainstPanel<DisplayLinesScreen> {
protected:
    void SetUp() override {
        ScreenAgainstPanel::SetUp();
        link.waiter = &busy;
    }
    BusyWaiter busy;
};

TEST_F(DisplayLinesWhileBusy, AReadWhoseWaitsOutlastTheWatchdogStillSucceeds) {
    sim.panel.SetRegister(4006, 5);  // line 1: five digits
    Click("SpeedButton2");           // "Leer configuración": two reads of 500 ms and more each
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(Exchanges().size(), 2u);
    EXPECT_EQ(link.image[4006], 5u);
    QTest::qWait(100);  // the watchdog's held tick comes to nothing afterwards too
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace hb27
