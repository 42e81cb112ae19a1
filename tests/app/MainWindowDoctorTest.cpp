// The line doctor from the main window: its button beside the other tools, its offer on the box
// of a failed exchange (the box otherwise as it was), and the echo fix reaching the connection
// settings, after which a screen reads through the echoing line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/ConnectionDialog.h"
#include "app/MainWindow.h"
#include "dialogs/LineDoctor.h"
#include "screens/StatusScreen.h"
#include "tests/common/FastWaiter.h"
#include "tests/common/RecordingMessages.h"
#include "tests/common/SimulatedPanel.h"

using namespace hb27;
using namespace std::chrono_literals;

namespace {

jobs::DoctorOptions QuickRun() {
    jobs::DoctorOptions o;
    o.listen = 200ms;
    o.asks = 4;
    o.lateListen = 2500ms;
    o.search = false;
    return o;
}

const test::ShownMessage kStatusReadFailed{QStringLiteral("Error de Comunicaciones"),
                                           QStringLiteral("Error"), MessageIcon::Information};

}  // namespace

class MainWindowDoctor : public ::testing::Test {
protected:
    MainWindowDoctor() { link.waiter = &waiter; }
    ~MainWindowDoctor() override {
        form.hide();
        ClosePort(link);
    }

    bool WaitForRun(LineDoctorDialog* doctor) {
        return QTest::qWaitFor([&] { return doctor->Diagnosing(); }, 10000) &&
               QTest::qWaitFor([&] { return !doctor->Diagnosing(); }, 60000);
    }

    test::SimulatedPanel sim;
    test::FastWaiter waiter;
    Link link;
    test::RecordingMessages messages;
    MainWindow form{link, messages};
};

TEST_F(MainWindowDoctor, ItsButtonStandsBesideTheOtherToolsAndOpensTheWindowIdle) {
    form.show();
    ASSERT_NE(form.doctorButton, nullptr);
    EXPECT_EQ(form.doctorButton->objectName(), QStringLiteral("doctorButton"));
    EXPECT_EQ(form.doctorButton->text(), QStringLiteral("Diagnóstico de la línea"));
    auto* report = form.findChild<QPushButton*>(QStringLiteral("reportButton"));
    ASSERT_NE(report, nullptr);
    EXPECT_GT(form.doctorButton->y(), report->y());
    EXPECT_LT(form.doctorButton->y(), form.languageButton->y());

    QTest::mouseClick(form.doctorButton, Qt::LeftButton);
    LineDoctorDialog* doctor = form.LineDoctor();
    EXPECT_TRUE(doctor->isVisible());
    EXPECT_EQ(doctor->windowTitle(), QStringLiteral("Diagnóstico de la línea"));
    EXPECT_EQ(doctor->windowModality(), Qt::WindowModal);
    QCoreApplication::processEvents();
    EXPECT_FALSE(doctor->Diagnosing());  // it waits for «Diagnosticar»
    doctor->reject();
}

TEST_F(MainWindowDoctor, TheErrorBoxOffersTheDoctorWithoutChangingTheBox) {
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, -1});
    form.show();
    // Not taken: the box as before, and nothing else.
    form.statusScreen->Read();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], kStatusReadFailed);
    ASSERT_EQ(messages.offers.size(), 1u);
    EXPECT_EQ(messages.offers[0].box, 0u);
    EXPECT_EQ(messages.offers[0].button, QStringLiteral("Diagnosticar…"));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.findChild<LineDoctorDialog*>(), nullptr);

    // Taken: the same box, then the doctor's window, which starts once the failed read is over.
    messages.offerAnswers = {true};
    form.LineDoctor()->options = QuickRun();
    form.statusScreen->Read();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1], kStatusReadFailed);
    LineDoctorDialog* doctor = form.LineDoctor();
    EXPECT_TRUE(doctor->isVisible());
    EXPECT_FALSE(doctor->Diagnosing());
    ASSERT_TRUE(WaitForRun(doctor));
    EXPECT_FALSE(doctor->Findings().empty());
    EXPECT_NE(doctor->Verdict(), jobs::DoctorVerdict::Healthy);
    doctor->reject();
    // The main window has stopped offering once it is gone.
    {
        Link other;
        test::RecordingMessages more;
        { MainWindow gone(other, more); }
        EXPECT_FALSE(more.lineDoctor);
    }
}

TEST_F(MainWindowDoctor, TheEchoFixIsTickedInTheConnectionSettingsAndTheScreensReadAgain) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hb27.conf"));
    form.settingsFile = file;
    form.connectionDialog->SetSettingsFile(file);
    sim.panel.InjectFault({sim::Fault::Kind::Echo, -1});
    form.show();
    form.statusScreen->Read();  // the echo taken for the reply
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], kStatusReadFailed);

    LineDoctorDialog* doctor = form.LineDoctor();
    doctor->options = QuickRun();
    form.OpenLineDoctor(true);
    ASSERT_TRUE(WaitForRun(doctor));
    QPushButton* fix = nullptr;
    for (const LineDoctorDialog::Row& row : doctor->Rows())
        if (row.box->objectName() == QStringLiteral("finding_echo")) fix = row.fix;
    ASSERT_NE(fix, nullptr);
    QTest::mouseClick(fix, Qt::LeftButton);
    EXPECT_TRUE(link.settings.dropEcho);
    doctor->reject();

    // Remembered for the device, and ticked on the connection settings screen.
    EXPECT_TRUE(QSettings(file, QSettings::IniFormat)
                    .value(EchoChoices::Key(QString::fromStdString(sim.path())))
                    .toBool());
    form.connectionDialog->show();
    EXPECT_TRUE(form.connectionDialog->dropEchoBox->isChecked());
    form.connectionDialog->hide();

    // A screen's read through the echoing line now works.
    form.statusScreen->Read();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(link.journal.Last().outcome, Outcome::Read);
}

// Closing the main window while the doctor runs stops the run first: the line is free at once.
TEST_F(MainWindowDoctor, ClosingTheMainWindowStopsARun) {
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, -1});
    jobs::DoctorOptions o = QuickRun();
    o.search = true;
    o.lastAddress = 247;
    o.searchTime = 120000ms;
    form.show();
    LineDoctorDialog* doctor = form.LineDoctor();
    doctor->options = o;
    form.OpenLineDoctor(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doctor->Diagnosing(); }, 10000));
    form.close();
    EXPECT_FALSE(doctor->isVisible());
    EXPECT_TRUE(link.owner.Holder().empty());
}
