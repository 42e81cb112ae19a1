// The status screen against the simulated panel: the frames on the wire, the boxes after a read,
// the flags written back by "Cerrar", and each way a read can fail.

#include <gtest/gtest.h>

#include <QCheckBox>

#include "screens/StatusScreen.h"
#include "tests/common/ScreenTestSupport.h"

namespace hb27 {
namespace {

using sim::Bytes;
using sim::Fault;
using test::ShownMessage;

const ShownMessage kReadError{"Error de Comunicaciones", "Error", MessageIcon::Information};

class StatusAgainstPanel : public test::ScreenAgainstPanel<StatusScreen> {
protected:
    QCheckBox* Box(int n) {
        return form.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(n));
    }
    void Untick(int box) {
        ASSERT_TRUE(Box(box)->isChecked());
        QTest::mouseClick(Box(box), Qt::LeftButton, {}, QPoint(8, Box(box)->height() / 2));
        ASSERT_FALSE(Box(box)->isChecked());
    }
    void SetPanel(std::uint32_t panel, std::uint32_t devices) {
        sim.panel.SetRegister(4029, panel);
        sim.panel.SetRegister(4030, devices);
    }
    // The ticked boxes, by number.
    std::vector<int> Ticked() {
        std::vector<int> ticked;
        for (int n = 1; n <= 19; ++n) {
            if (Box(n)->isChecked()) ticked.push_back(n);
        }
        return ticked;
    }
    std::vector<int> Enabled() {
        std::vector<int> enabled;
        for (int n = 1; n <= 19; ++n) {
            if (Box(n)->isEnabled()) enabled.push_back(n);
        }
        return enabled;
    }
};

TEST_F(StatusAgainstPanel, LeerTicksTheFlagsThePanelReports) {
    link.waiter = &realWaiter;
    SetPanel(0x8000, 0x8201);
    Click("SpeedButton2");

    const auto exchanges = sim.line->Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].request, (Bytes{0x01, 0x03, 0x0F, 0xBD, 0x00, 0x02, 0x57, 0x3B}));
    EXPECT_EQ(link.image[4029], 0x8000u);
    EXPECT_EQ(link.image[4030], 0x8201u);
    // Service mode, communication errors, devices 10 and 1; device 10 cannot be unticked.
    EXPECT_EQ(Ticked(), (std::vector<int>{1, 9, 10, 19}));
    EXPECT_EQ(Enabled(), (std::vector<int>{1, 9, 19}));
    EXPECT_TRUE(messages.shown.empty());

    // A flag gone at the next read is unticked and disabled again.
    SetPanel(0x0000, 0x8200);
    Click("SpeedButton2");
    EXPECT_EQ(Ticked(), (std::vector<int>{9, 10}));
    EXPECT_EQ(Enabled(), (std::vector<int>{9}));
}

TEST_F(StatusAgainstPanel, CerrarWritesTheUntickedFlagBackAndCloses) {
    SetPanel(0x0000, 0x0004);
    Click("SpeedButton2");
    Untick(17);  // device 3
    link.waiter = &realWaiter;
    sim.line->ClearExchanges();
    Click("SpeedButton1");

    const auto exchanges = sim.line->Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].request, (Bytes{0x01, 0x10, 0x0F, 0xBD, 0x00, 0x02, 0x04, 0x00, 0x00,
                                           0x00, 0x00, 0x78, 0xB2}));
    EXPECT_EQ(sim.panel.Register(4029), 0u);
    EXPECT_EQ(sim.panel.Register(4030), 0u);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(PendingBytes(link), 0);  // the reply was taken off the line
}

TEST_F(StatusAgainstPanel, CerrarWritesFlagsNoBoxShowsAsZero) {
    SetPanel(0x84FF, 0xFC21);
    Click("SpeedButton2");
    Click("SpeedButton1");
    // Devices 6 and 1, power failure, service mode, communication errors stay set.
    EXPECT_EQ(sim.panel.Register(4029), 0x8400u);
    EXPECT_EQ(sim.panel.Register(4030), 0x8021u);
}

TEST_F(StatusAgainstPanel, CerrarKeepsTheWindowTheBoxesAndTheImageWhenTheWriteFails) {
    for (const auto& c : test::AllBadReplies()) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        ClosePort(link);
        SetPanel(0x8000, 0x0005);
        form.show();
        Click("SpeedButton2");
        Untick(19);  // device 1
        sim.line->ClearExchanges();
        sim.panel.InjectFault(c.fault);
        Click("SpeedButton1");
        EXPECT_EQ(sim.line->Exchanges().size(), 1u);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{test::kCommunicationError});
        EXPECT_EQ(Ticked(), (std::vector<int>{1, 17}));
        EXPECT_EQ(link.image[4030], 0x0005u) << "the image holds what the panel still holds";
        // Closed without "Cerrar", the next showing shows the flags the panel still holds.
        form.hide();
        form.show();
        EXPECT_EQ(Ticked(), (std::vector<int>{1, 17, 19}));
    }
}

TEST_F(StatusAgainstPanel, CerrarAsksBeforeWritingFlagsNeverRead) {
    SetPanel(0x8400, 0x8021);
    form.show();
    Click("SpeedButton1");  // "No", the default: nothing sent, the window stays
    EXPECT_EQ(messages.questions, 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("no se ha leído")));
    EXPECT_TRUE(sim.line->Exchanges().empty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(sim.panel.Register(4030), 0x8021u);

    messages.yesNoAnswers = {true};
    Click("SpeedButton1");  // "Sí": the flags as shown (none) are written
    EXPECT_EQ(messages.questions, 2);
    EXPECT_EQ(sim.line->Exchanges().size(), 1u);
    EXPECT_EQ(sim.panel.Register(4029), 0u);
    EXPECT_EQ(sim.panel.Register(4030), 0u);
    EXPECT_FALSE(form.isVisible());

    // After a read the flags are known: no question.
    form.show();
    SetPanel(0x8000, 0);
    Click("SpeedButton2");
    Click("SpeedButton1");
    EXPECT_EQ(messages.questions, 2);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(StatusAgainstPanel, FailedReadsAreReportedWithTheInformationIconAndChangeNothing) {
    for (const auto& c : test::AllBadReplies()) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        // A fresh open, so a reply left in the queue by the previous case plays no part.
        ClosePort(link);
        link.image[4029] = 0x8000;
        link.image[4030] = 0x0001;
        form.ShowStatus();
        SetPanel(0x4000, 0x8200);
        sim.panel.InjectFault(c.fault);
        Click("SpeedButton2");
        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kReadError});
        EXPECT_EQ(link.image[4029], 0x8000u);
        EXPECT_EQ(link.image[4030], 0x0001u);
        EXPECT_EQ(Ticked(), (std::vector<int>{1, 19}));
    }
}

}  // namespace
}  // namespace hb27
