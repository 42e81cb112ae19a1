// The date and time screen with the windows' own waiter and the real fixed waits: clicks made
// during a read start nothing, and the synchronisation coming due during a read goes out after it.

#include <QTest>
#include <QTimer>

#include "screens/DateTimeScreen.h"
#include "tests/common/ScreenTestSupport.h"
#include "ui/BusyWaiter.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;
using test::ScreenAgainstPanel;

class DateTimeWhileBusy : public ScreenAgainstPanel<DateTimeScreen> {
protected:
    void SetUp() override {
        ScreenAgainstPanel::SetUp();
        link.waiter = &busy;
    }

    // Handles events until the panel has seen n exchanges or two seconds pass.
    bool ExchangesReach(std::size_t n) {
        for (int i = 0; i < 100 && Exchanges().size() < n; ++i)
            QTest::qWait(20);
        return Exchanges().size() >= n;
    }

    BusyWaiter busy;
};

TEST_F(DateTimeWhileBusy, ThreeQuickClicksOnLeerGiveOneExchange) {
    bool busyDuringClicks = false;
    QTimer::singleShot(100, [&] {
        busyDuringClicks = busy.Busy();
        Click("SpeedButton2");
        Click("SpeedButton2");
        QTest::keyClick(Button("SpeedButton2"), Qt::Key_Space);
    });
    Click("SpeedButton2");
    EXPECT_TRUE(busyDuringClicks);
    EXPECT_EQ(Exchanges().size(), 1u);
    QTest::qWait(300);  // nothing was queued for later either
    EXPECT_EQ(Exchanges().size(), 1u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DateTimeWhileBusy, TheSynchronisationComingDueDuringAReadGoesOutAfterIt) {
    // At second 59 "Sincronizar" arms the write for one second later.
    form.SetClock([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 20, 59)); });
    form.FormShow();
    Click("SpeedButton3");
    QTest::qWait(300);
    ASSERT_TRUE(Exchanges().empty());

    Click("SpeedButton2");  // a read waiting 1000 ms: the write comes due during it
    const std::vector<sim::Exchange> duringRead = Exchanges();
    ASSERT_EQ(duringRead.size(), 1u) << "the write went out inside the read";
    EXPECT_EQ(duringRead[0].request[1], 3);

    ASSERT_TRUE(ExchangesReach(2));
    const sim::Exchange write = Exchanges()[1];
    // Function 16 to 4022 x 3, with what the controls show after the read.
    ASSERT_GE(write.request.size(), 6u);
    EXPECT_EQ(sim::Bytes(write.request.begin(), write.request.begin() + 6),
              (sim::Bytes{1, 16, 0x0F, 0xB6, 0, 3}));
    EXPECT_FALSE(write.reply.empty());
    EXPECT_TRUE(messages.shown.empty());
    QTest::qWait(100);
    EXPECT_EQ(Exchanges().size(), 2u);
}

}  // namespace
}  // namespace hb27
