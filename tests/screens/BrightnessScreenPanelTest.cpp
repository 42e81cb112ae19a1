// The brightness screen against the simulated panel: the frames on the wire, what the screen
// shows after a read, and each way a read or a write can fail.

#include <gtest/gtest.h>

#include <QTimeEdit>

#include "screens/BrightnessScreen.h"
#include "tests/common/ScreenTestSupport.h"

namespace hb27 {
namespace {

using sim::Bytes;
using sim::Fault;
using test::kCommunicationError;
using test::ShownMessage;
using test::StandardReport;

class BrightnessAgainstPanel : public test::ScreenAgainstPanel<BrightnessScreen> {
protected:
    QTimeEdit* Picker(const char* name) { return form.findChild<QTimeEdit*>(name); }
    void Enter(const char* day, const char* night, QTime dayStart, QTime nightStart) {
        Edit("Edit1")->setText(day);
        Edit("Edit2")->setText(night);
        Picker("DateTimePicker1")->setTime(dayStart);
        Picker("DateTimePicker2")->setTime(nightStart);
    }
    void SetPanel(std::array<std::uint32_t, 4> values) {
        for (int i = 0; i < 4; ++i)
            sim.panel.SetRegister(4025 + i, values[i]);
    }
    std::array<std::uint32_t, 4> Panel() const {
        return {sim.panel.Register(4025), sim.panel.Register(4026), sim.panel.Register(4027),
                sim.panel.Register(4028)};
    }
    std::array<std::uint32_t, 4> Cells() const {
        return {link.image[4025], link.image[4026], link.image[4027], link.image[4028]};
    }
    void SetCells(std::array<std::uint32_t, 4> cells) {
        for (int i = 0; i < 4; ++i)
            link.image[4025 + i] = cells[i];
    }
};

TEST_F(BrightnessAgainstPanel, EnviarWritesTheFourValuesInOneRequest) {
    link.waiter = &realWaiter;
    Enter("80", "10", QTime(6, 30, 25), QTime(21, 15, 0));
    Click("SpeedButton1");

    const auto exchanges = sim.line->Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    // 80, 10, 630 and 2115 to 4025..4028, seconds dropped.
    EXPECT_EQ(exchanges[0].request, (Bytes{0x01, 0x10, 0x0F, 0xB9, 0x00, 0x04, 0x08, 0x00, 0x50,
                                           0x00, 0x0A, 0x02, 0x76, 0x08, 0x43, 0x92, 0x00}));
    EXPECT_EQ(exchanges[0].reply.size(), 8u);
    EXPECT_EQ(Panel(), (std::array<std::uint32_t, 4>{80, 10, 630, 2115}));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(PendingBytes(link), 0);
}

TEST_F(BrightnessAgainstPanel, LeerShowsWhatThePanelHolds) {
    link.waiter = &realWaiter;
    SetPanel({75, 15, 545, 2230});
    Enter("1", "2", QTime(1, 1, 1), QTime(2, 2, 2));
    Click("SpeedButton2");

    const auto exchanges = sim.line->Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].request, (Bytes{0x01, 0x03, 0x0F, 0xB9, 0x00, 0x04, 0x96, 0xF8}));
    EXPECT_EQ(Cells(), (std::array<std::uint32_t, 4>{75, 15, 545, 2230}));
    EXPECT_EQ(Edit("Edit1")->text(), "75");
    EXPECT_EQ(Edit("Edit2")->text(), "15");
    EXPECT_EQ(Picker("DateTimePicker1")->time(), QTime(5, 45, 0));
    EXPECT_EQ(Picker("DateTimePicker2")->time(), QTime(22, 30, 0));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(BrightnessAgainstPanel, EnviarWithAnInvalidFieldSendsNothing) {
    Enter("101", "10", QTime(6, 30), QTime(21, 15));
    Click("SpeedButton1");
    EXPECT_EQ(messages.shown,
              (std::vector<ShownMessage>{{"Error: Brillo para dia", "Error", MessageIcon::Error}}));
    EXPECT_TRUE(sim.line->Exchanges().empty());
    EXPECT_TRUE(link.portOpen());  // the port is opened before the fields are checked
}

TEST_F(BrightnessAgainstPanel, FailedWritesAreReportedAndLeaveNothingForTheNextRead) {
    // Every bad reply, and the exception a panel gives when it cannot take the values.
    std::vector<test::FaultCase> cases = test::AllBadReplies();
    cases.push_back({"exception 4", {Fault::Kind::Exception, 1, 4}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        sim.line->ClearExchanges();
        SetPanel({75, 15, 545, 2230});
        sim.panel.InjectFault(c.fault);
        Enter("80", "10", QTime(6, 30), QTime(21, 15));
        Click("SpeedButton1");
        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});

        // Whatever came back was taken off the line: the next read is clean.
        messages.shown.clear();
        Click("SpeedButton2");
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(Cells(), Panel());
        EXPECT_EQ(sim.line->Exchanges().size(), 2u);
    }
}

TEST_F(BrightnessAgainstPanel, FailedReadsAreReportedAndKeepTheCellsAndTheFields) {
    const std::array<std::uint32_t, 4> cells{40, 5, 700, 2200};
    // A reply that arrives but is not the panel's good answer is reported as a missing one:
    // the fields keep what the operator typed.
    for (const auto& c : test::AllBadReplies()) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        // A fresh open, so a reply left in the queue by the previous case plays no part.
        ClosePort(link);
        SetCells(cells);
        SetPanel({75, 15, 545, 2230});
        sim.panel.InjectFault(c.fault);
        Enter("edited", "edited", QTime(1, 1, 1), QTime(2, 2, 2));
        Click("SpeedButton2");
        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
        EXPECT_EQ(Cells(), cells);
        EXPECT_EQ(Edit("Edit1")->text(), "edited");
        EXPECT_EQ(Picker("DateTimePicker1")->time(), QTime(1, 1, 1));
    }
}

// A panel slower than the screen's fixed wait: the read fails as it always has, the box says the
// panel answered late, and the late answer is drained: the next read starts on a quiet line and
// shows the panel's own values.
TEST_F(BrightnessAgainstPanel, AnAnswerAfterTheWaitIsNamedLateAndNeverTakenLater) {
    link.waiter = &realWaiter;
    link.answerBudget = std::chrono::milliseconds(1000);
    SetPanel({75, 15, 545, 2230});
    sim.line->SetAnswerDelay(std::chrono::milliseconds(700));
    Enter("edited", "edited", QTime(1, 1, 1), QTime(2, 2, 2));
    Click("SpeedButton2");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Error de Comunicaciones");
    EXPECT_TRUE(messages.shown[0].detail.startsWith("el panel respondió tarde: a los "))
        << messages.shown[0].detail.toStdString();
    EXPECT_TRUE(messages.shown[0].detail.endsWith("; esta pantalla espera 0.5 s"))
        << messages.shown[0].detail.toStdString();
    EXPECT_EQ(Edit("Edit1")->text(), "edited");

    messages.shown.clear();
    sim.line->SetAnswerDelay(std::chrono::milliseconds(0));
    SetPanel({76, 16, 600, 2100});
    Click("SpeedButton2");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Cells(), Panel());
    EXPECT_EQ(sim.line->Exchanges().size(), 2u);
}

TEST_F(BrightnessAgainstPanel, LeerOfATimeThatDoesNotConvertGoesToTheStandardReport) {
    SetPanel({75, 15, 2400, 2230});
    Enter("1", "2", QTime(1, 1, 1), QTime(2, 2, 2));
    Click("SpeedButton2");

    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(StandardReport().shown.size(), 1u);
    EXPECT_EQ(StandardReport().shown[0].caption, "HB27");
    EXPECT_EQ(StandardReport().shown[0].icon, MessageIcon::Error);
    // Stored, but the show stopped at its first step: no control changed.
    EXPECT_EQ(Cells(), (std::array<std::uint32_t, 4>{75, 15, 2400, 2230}));
    EXPECT_EQ(Edit("Edit1")->text(), "1");
    EXPECT_EQ(Edit("Edit2")->text(), "2");
    EXPECT_EQ(Picker("DateTimePicker1")->time(), QTime(1, 1, 1));
    EXPECT_EQ(Picker("DateTimePicker2")->time(), QTime(2, 2, 2));
    EXPECT_TRUE(form.isVisible());
}

}  // namespace
}  // namespace hb27
