// "Buscar panel": the order of the settings tried, a search that finds a panel at another
// address, speed and format and hands its settings to the link, and a cancel that stops at once.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <mutex>
#include <set>

#include "dialogs/FindPanel.h"
#include "link/exchange/FrameTrace.h"
#include "link/exchange/Scan.h"
#include "tests/common/FrameRecorder.h"
#include "tests/common/RecordingMessages.h"
#include "tests/common/SimulatedPanel.h"

using namespace hb27;
using namespace std::chrono_literals;

namespace {

using Recorder = test::FrameRecorder;

constexpr std::uint8_t k8n1 = 0, k8n2 = 1, k8e1 = 2, k8o1 = 3;
constexpr std::uint8_t k2400 = 0, k9600 = 2, k19200 = 4, k57600 = 6, k115200 = 7;

}  // namespace

TEST(ScanOrder, LikelySettingsFirstThenFastestDown) {
    const std::vector<std::uint8_t> allFormats{0, 1, 2, 3}, allBauds{0, 1, 2, 3, 4, 5, 6, 7};
    const auto order = ScanOrder(allFormats, allBauds, {k8o1, k19200});
    ASSERT_EQ(order.size(), 32u);
    const ScanSetting start[] = {{k8o1, k19200},  {k8n2, k9600},   {k8o1, k115200}, {k8n2, k115200},
                                 {k8e1, k115200}, {k8n1, k115200}, {k8o1, k57600}};
    for (std::size_t i = 0; i < std::size(start); ++i)
        EXPECT_EQ(order[i], start[i]) << i;
    EXPECT_EQ(order.back(), (ScanSetting{k8n1, k2400}));
}

TEST(ScanOrder, OnlyWhatWasAskedForEachOnce) {
    const auto order = ScanOrder({k8n2}, {k9600}, {k8n2, k9600});
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], (ScanSetting{k8n2, k9600}));
    // The current settings are not tried when they were not asked for.
    EXPECT_EQ(ScanOrder({k8e1}, {k19200}, {k8n2, k9600}),
              (std::vector<ScanSetting>{{k8e1, k19200}}));
    EXPECT_EQ(AddressOrder(1, 5, 3), (std::vector<int>{3, 1, 2, 4, 5}));
    EXPECT_EQ(AddressOrder(10, 12, 1), (std::vector<int>{10, 11, 12}));
}

class FindPanel : public ::testing::Test {
protected:
    FindPanel() {
        // As start-up leaves the link: COM1, 8n2, 9600, address 1.
        link.settings.frameFormatIndex = k8n2;
        link.settings.baudIndex = k9600;
        dialog.show();
    }
    ~FindPanel() override { dialog.hide(); }

    bool WaitForEnd(std::chrono::milliseconds timeout) {
        return QTest::qWaitFor([&] { return !dialog.Searching(); },
                               static_cast<int>(timeout.count()));
    }

    // Panel at address 37, 19200 baud, 8e1 (speed code 4).
    test::SimulatedPanel sim{1, sim::PanelComm{37, k8e1, 4}};
    Link link;
    test::RecordingMessages messages;
    FindPanelDialog dialog{link, messages};
};

TEST_F(FindPanel, FindsAPanelAtAnotherAddressSpeedAndFormatAndSetsTheConnection) {
    EXPECT_TRUE(dialog.baudBoxes[k9600]->isChecked());  // the current ones by default
    EXPECT_FALSE(dialog.baudBoxes[k19200]->isChecked());
    EXPECT_TRUE(dialog.formatBoxes[k8n2]->isChecked());
    QTest::mouseClick(dialog.allBaudsButton, Qt::LeftButton);
    QTest::mouseClick(dialog.allFormatsButton, Qt::LeftButton);
    dialog.firstAddress->setValue(30);
    dialog.lastAddress->setValue(40);
    // Room for a busy machine: a reply to the probe at 8e1 that came after the budget would
    // leave the panel to be found at 8n1, which a pty cannot tell from 8e1.
    dialog.answerBudget = 60ms;
    Recorder monitor;  // as the traffic monitor watches the link
    SetObserver(link, &monitor);

    // The window answers while the search runs: the progress bar moves and says where it is.
    QTest::mouseClick(dialog.searchButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.Searching());
    EXPECT_TRUE(dialog.cancelButton->isEnabled());
    EXPECT_FALSE(dialog.searchButton->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.progress->value() > 0; }, 5000));
    EXPECT_TRUE(dialog.progress->text().startsWith(QStringLiteral("Dirección ")))
        << dialog.progress->text().toStdString();
    EXPECT_TRUE(dialog.progress->text().contains(QStringLiteral("quedan")));

    ASSERT_TRUE(WaitForEnd(60s));
    ASSERT_EQ(dialog.FoundPanels().size(), 1u);
    EXPECT_EQ(dialog.foundList->item(0)->text(),
              QStringLiteral("Dirección 37 · 19200 8e1 · COM 1"));
    EXPECT_EQ(link.settings.slaveAddress, 1);  // nothing changes until a panel is picked
    EXPECT_EQ(link.settings.baudIndex, k9600);
    EXPECT_FALSE(link.port.isOpen());
    EXPECT_TRUE(messages.shown.empty());
    // The monitor saw the probes, at every setting tried, ending with the panel's answer.
    SetObserver(link, nullptr);
    std::set<std::uint32_t> bauds;
    int requests = 0;
    for (const FrameRecord& r : monitor.records) {
        if (r.direction != FrameDirection::Request) continue;
        ++requests;
        bauds.insert(r.baud);
    }
    EXPECT_GT(requests, 11);
    EXPECT_GT(bauds.size(), 1u);
    ASSERT_FALSE(monitor.records.empty());
    EXPECT_EQ(monitor.records.back().direction, FrameDirection::Reply);
    EXPECT_EQ(monitor.records.back().bytes.at(0), 37);

    dialog.foundList->setCurrentRow(0);
    QTest::mouseClick(dialog.useButton, Qt::LeftButton);
    EXPECT_EQ(link.settings.portIndex, 0);
    EXPECT_EQ(link.settings.slaveAddress, 37);
    EXPECT_EQ(link.settings.baudIndex, k19200);
    EXPECT_EQ(link.settings.frameFormatIndex, k8e1);
    EXPECT_FALSE(link.portOpen());  // it was closed, and stays so
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Comunicaciones ajustadas al panel encontrado: COM 1, 19200 8e1, "
                             "dirección 37."));
    EXPECT_FALSE(dialog.isVisible());
    // The status line speaks of the panel found, at its address and line.
    const JournalEntry last = link.journal.Last();
    EXPECT_EQ(last.outcome, Outcome::Read);
    EXPECT_EQ(last.slaveAddress, 37);
    EXPECT_EQ(last.baudIndex, k19200);
    EXPECT_EQ(last.frameFormatIndex, k8e1);

    // The link now reaches the panel.
    ASSERT_EQ(OpenPort(link, 0, link.settings.frameFormatIndex, link.settings.baudIndex), 1);
    Engine engine(link);
    EXPECT_TRUE(engine.Read({4000, 3}).Ok());
    EXPECT_EQ(link.image[4000], 37u);
}

TEST_F(FindPanel, AnOpenPortIsLentToTheSearchAndReopenedWithThePanelsSettings) {
    ASSERT_EQ(OpenPort(link, 0, k8n2, k9600), 1);
    dialog.baudBoxes[k19200]->setChecked(true);
    dialog.formatBoxes[k8e1]->setChecked(true);
    dialog.firstAddress->setValue(36);
    dialog.lastAddress->setValue(38);
    QTest::mouseClick(dialog.searchButton, Qt::LeftButton);
    EXPECT_FALSE(link.portOpen());
    ASSERT_TRUE(WaitForEnd(30s));
    ASSERT_EQ(dialog.FoundPanels().size(), 1u);
    EXPECT_TRUE(link.portOpen());  // given back as it was
    QTest::keyClick(dialog.foundList, Qt::Key_Return);
    EXPECT_EQ(link.settings.slaveAddress, 37);
    EXPECT_TRUE(link.portOpen());
    Engine engine(link);
    EXPECT_TRUE(engine.Read({4000, 3}).Ok());
}

TEST_F(FindPanel, CancelStopsWithinOneProbe) {
    // Nobody answers at 9600 8n2; a long budget makes each probe take a while.
    dialog.answerBudget = 400ms;
    QSignalSpy ended(&dialog, &FindPanelDialog::ended);
    QTest::mouseClick(dialog.searchButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.progress->value() >= 2; }, 5000));
    QTest::qWait(100);  // in the middle of a probe
    const auto at = std::chrono::steady_clock::now();
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(2s));
    const auto took = std::chrono::steady_clock::now() - at;
    EXPECT_LT(took, 400ms);  // less than one unanswered probe
    EXPECT_EQ(ended.count(), 1);
    EXPECT_LT(dialog.progress->value(), 10);
    EXPECT_TRUE(dialog.stateLabel->text().startsWith(QStringLiteral("Búsqueda cancelada.")))
        << dialog.stateLabel->text().toStdString();
    EXPECT_TRUE(dialog.FoundPanels().empty());
    EXPECT_TRUE(dialog.searchButton->isEnabled());
    EXPECT_FALSE(dialog.cancelButton->isEnabled());
    EXPECT_EQ(link.settings.slaveAddress, 1);
}

TEST_F(FindPanel, APortThatCannotBeOpenedIsSaidAndNothingChanges) {
    dialog.portList->setCurrentIndex(7);
    qputenv("HB27_COM8", "/nonexistent/hb27-port");
    QTest::mouseClick(dialog.searchButton, Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(5s));
    qunsetenv("HB27_COM8");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(
        messages.shown[0].text.startsWith(QStringLiteral("No se puede abrir el puerto COM 8: ")))
        << messages.shown[0].text.toStdString();
    EXPECT_EQ(link.settings.portIndex, 0);
}

TEST_F(FindPanel, EveryFieldHasItsLabel) {
    for (const char* name : {"portLabel", "firstAddressLabel", "lastAddressLabel", "foundLabel",
                             "answerBudgetLabel"}) {
        auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_NE(label->buddy(), nullptr) << name;
    }
}
