// "Diagnóstico de la línea" against the simulated panel on a pty: the findings of a line with a
// fault shown as the window lists them, the one-click fixes (a slow panel's answer budget, an
// adapter's echo, the settings the panel was found at) after which a read works, a cancel, and
// every byte the doctor sends and hears seen by the link's observer (the traffic monitor).

#include <gtest/gtest.h>
#include <algorithm>

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <mutex>

#include "dialogs/LineDoctor.h"
#include "link/exchange/Engine.h"
#include "link/exchange/FrameTrace.h"
#include "tests/common/FrameRecorder.h"
#include "tests/common/SimulatedPanel.h"

using namespace hb27;
using namespace std::chrono_literals;

namespace {

constexpr std::uint8_t k8n2 = 1, k8e1 = 2;
constexpr std::uint8_t k9600 = 2, k19200 = 4;

using Recorder = test::FrameRecorder;

// A run short enough for a test, with room for a busy machine.
jobs::DoctorOptions QuickRun() {
    jobs::DoctorOptions o;
    o.listen = 200ms;
    o.asks = 4;
    o.askTime = 8000ms;
    o.lateListen = 2500ms;
    o.search = false;
    return o;
}

}  // namespace

class LineDoctor : public ::testing::Test {
protected:
    LineDoctor() {
        // As start-up leaves the link: COM1, 8n2, 9600, address 1.
        link.settings.frameFormatIndex = k8n2;
        link.settings.baudIndex = k9600;
        dialog.options = QuickRun();
        dialog.show();
    }
    ~LineDoctor() override {
        dialog.hide();
        ClosePort(link);
    }

    bool Run(std::chrono::milliseconds timeout = 60s) {
        QTest::mouseClick(dialog.diagnoseButton, Qt::LeftButton);
        EXPECT_TRUE(dialog.Diagnosing());
        return QTest::qWaitFor([&] { return !dialog.Diagnosing(); },
                               static_cast<int>(timeout.count()));
    }

    // The row of the finding with this cause's key, or null.
    const LineDoctorDialog::Row* RowOf(const char* key) {
        for (const LineDoctorDialog::Row& row : dialog.Rows())
            if (row.box->objectName() == QStringLiteral("finding_") + QLatin1String(key))
                return &row;
        return nullptr;
    }

    std::string Shown() {
        std::string all;
        for (const LineDoctorDialog::Row& row : dialog.Rows())
            all +=
                row.box->objectName().toStdString() + ": " + row.text->text().toStdString() + "\n";
        return all;
    }

    EngineResult ReadComm() {
        if (!link.portOpen())
            OpenPort(link, link.settings.portIndex, link.settings.frameFormatIndex,
                     link.settings.baudIndex);
        Engine engine(link);
        engine.options.retries = 0;
        return engine.Read({4000, 3});
    }

    test::SimulatedPanel sim;
    Link link;
    LineDoctorDialog dialog{link};
};

TEST_F(LineDoctor, AHealthyLineIsSaidSoWithTheStepsShownAndEveryByteSeenByTheMonitor) {
    Recorder monitor;
    SetObserver(link, &monitor);
    EXPECT_FALSE(dialog.cancelButton->isEnabled());
    QTest::mouseClick(dialog.diagnoseButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.cancelButton->isEnabled());
    EXPECT_FALSE(dialog.diagnoseButton->isEnabled());
    EXPECT_TRUE(dialog.closeButton->isEnabled());  // it cancels the run first
    // The step running, on the progress bar.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dialog.progress->text().startsWith(QStringLiteral("Paso ")); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Diagnosing(); }, 60000));
    SetObserver(link, nullptr);

    EXPECT_EQ(dialog.Verdict(), jobs::DoctorVerdict::Healthy) << Shown();
    EXPECT_NE(RowOf("healthy"), nullptr) << Shown();
    EXPECT_EQ(dialog.progress->value(), dialog.progress->maximum());
    EXPECT_TRUE(dialog.stateLabel->text().startsWith(
        QStringLiteral("El panel responde bien con los ajustes actuales.")))
        << dialog.stateLabel->text().toStdString();
    EXPECT_TRUE(dialog.diagnoseButton->isEnabled());
    // What the panel heard, the monitor saw: each request, and its reply.
    const std::size_t heard = sim.line->ExchangeCount();
    EXPECT_GT(heard, 0u);
    EXPECT_GE(monitor.Requests(), heard);
    EXPECT_TRUE(link.owner.Holder().empty());
}

// Each fault of the line, named in the window with its evidence and what to do.
TEST_F(LineDoctor, EachFaultOfTheLineIsListedWithItsCauseEvidenceAndWhatToDo) {
    const struct {
        const char* name;
        std::function<void()> fault;
        const char* cause;
        bool fix;
    } cases[] = {
        {"echo",
         [&] {
             sim.panel.InjectFault({sim::Fault::Kind::Echo, -1});
         },
         "echo", true},
        {"slow",
         [&] {
             sim.panel.InjectFault({sim::Fault::Kind::Delay, -1, 1500});
         },
         "slow", true},
        {"noise",
         [&] {
             sim.panel.InjectFault({sim::Fault::Kind::Damage, -1, 50});
         },
         "noisy", false},
        // Another master polls addresses 5 and 6 on the same bus.
        {"other master",
         [&] {
             sim.line->SetOtherMaster({{5, 6}, 50ms});
         },
         "other-master", false},
    };
    link.answerBudget = 600ms;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.panel.ClearFaults();
        sim.line->SetOtherMaster({});
        c.fault();
        ASSERT_TRUE(Run());
        const LineDoctorDialog::Row* row = RowOf(c.cause);
        ASSERT_NE(row, nullptr) << Shown();
        EXPECT_EQ(dialog.Verdict(), jobs::DoctorVerdict::FoundCause);
        // Its cause in bold, then the evidence and what to do.
        EXPECT_TRUE(row->text->text().startsWith(QStringLiteral("<b>")));
        EXPECT_TRUE(row->text->text().contains(QStringLiteral("Qué hacer: ")))
            << row->text->text().toStdString();
        EXPECT_EQ(row->fix != nullptr, c.fix);
        if (row->fix) {
            EXPECT_TRUE(row->fix->isEnabled());
        }
    }
    sim.line->SetOtherMaster({});
}

TEST_F(LineDoctor, ASlowPanelsFixRaisesTheAnswerBudgetAndTheNextReadWorks) {
    link.answerBudget = 300ms;
    sim.line->SetAnswerDelay(900ms);
    const EngineResult before = ReadComm();
    EXPECT_FALSE(before.Ok() && !before.late);
    ClosePort(link);

    ASSERT_TRUE(Run());
    const LineDoctorDialog::Row* row = RowOf("slow");
    ASSERT_NE(row, nullptr) << Shown();
    ASSERT_NE(row->fix, nullptr);
    EXPECT_TRUE(row->fix->text().startsWith(QStringLiteral("Subir «Espera de respuesta» a ")))
        << row->fix->text().toStdString();
    EXPECT_TRUE(row->fixed->isHidden());
    // The commissioning report lists the same findings in the same words.
    const QList<report::DoctorNote> notes = dialog.FindingsInWords();
    ASSERT_EQ(notes.size(), static_cast<qsizetype>(dialog.Findings().size()));
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const report::DoctorNote& n) {
        return Shown().find(n.finding.toStdString()) != std::string::npos &&
               !n.evidence.isEmpty() && !n.action.isEmpty();
    })) << Shown();

    QSignalSpy applied(&dialog, &LineDoctorDialog::fixApplied);
    QTest::mouseClick(row->fix, Qt::LeftButton);
    EXPECT_EQ(applied.count(), 1);
    EXPECT_GT(link.answerBudget, 900ms);
    // The window says what it did, and the button has done its work.
    EXPECT_FALSE(row->fixed->isHidden());
    EXPECT_EQ(row->fixed->text(), QStringLiteral("Hecho: «Espera de respuesta» es ahora %1 ms.")
                                      .arg(link.answerBudget.count()));
    EXPECT_FALSE(row->fix->isEnabled());
    EXPECT_TRUE(dialog.connectionLabel->text().contains(
        QStringLiteral("«Espera de respuesta» %1 ms").arg(link.answerBudget.count())));

    const EngineResult after = ReadComm();
    EXPECT_TRUE(after.Ok());
    EXPECT_FALSE(after.late);
}

TEST_F(LineDoctor, AnEchosFixDropsItAndAReadThroughTheEchoingLineWorks) {
    sim.panel.InjectFault({sim::Fault::Kind::Echo, -1});
    EXPECT_FALSE(ReadComm().Ok());  // the request's own bytes taken for the reply
    ClosePort(link);

    ASSERT_TRUE(Run());
    const LineDoctorDialog::Row* row = RowOf("echo");
    ASSERT_NE(row, nullptr) << Shown();
    ASSERT_NE(row->fix, nullptr);
    EXPECT_EQ(row->fix->text(), QStringLiteral("Suprimir el eco del adaptador"));
    EXPECT_FALSE(link.settings.dropEcho);  // the doctor changes nothing by itself
    QTest::mouseClick(row->fix, Qt::LeftButton);
    EXPECT_TRUE(link.settings.dropEcho);
    EXPECT_TRUE(row->fixed->text().startsWith(QStringLiteral("Hecho: se suprime el eco")));
    EXPECT_TRUE(ReadComm().Ok());
    EXPECT_EQ(link.image[4000], 1u);
}

TEST_F(LineDoctor, APanelFoundAtOtherSettingsIsUsedInOneClick) {
    // The panel answers at address 9, 8e1, 19200 (speed code 4); the PC asks at 1, 8n2, 9600.
    test::SimulatedPanel elsewhere{2, sim::PanelComm{9, k8e1, 4}};
    link.settings.portIndex = 1;
    link.answerBudget = 300ms;
    jobs::DoctorOptions o = QuickRun();
    o.search = true;
    o.asks = 2;
    o.lateListen = 500ms;  // nothing answers at the current settings: no need to wait long
    // Room for a busy machine: a probe's reply at 8e1 that came after its budget would leave the
    // panel to be found at 8n1, which a pty cannot tell from 8e1.
    o.probeBudget = 150ms;
    o.firstAddress = 9;
    o.lastAddress = 9;
    o.searchTime = 60000ms;
    dialog.options = o;

    ASSERT_TRUE(Run(120s));
    const LineDoctorDialog::Row* row = RowOf("panel-elsewhere");
    ASSERT_NE(row, nullptr) << Shown();
    ASSERT_NE(row->fix, nullptr);
    EXPECT_EQ(row->fix->text(), QStringLiteral("Usar dirección 9, 8e1, 19200"));
    QTest::mouseClick(row->fix, Qt::LeftButton);
    EXPECT_EQ(link.settings.slaveAddress, 9);
    EXPECT_EQ(link.settings.frameFormatIndex, k8e1);
    EXPECT_EQ(link.settings.baudIndex, k19200);
    EXPECT_EQ(link.settings.portIndex, 1);
    EXPECT_TRUE(row->fixed->text().contains(QStringLiteral("dirección 9, 19200 8e1")))
        << row->fixed->text().toStdString();
    const EngineResult read = ReadComm();
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(link.image[4000], 9u);
}

TEST_F(LineDoctor, CancelEndsTheRunWithWhatWasFoundSoFar) {
    // Nothing answers: the search over every setting would take a while.
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, -1});
    jobs::DoctorOptions o = QuickRun();
    o.search = true;
    o.lastAddress = 247;
    o.searchTime = 120000ms;
    o.lateListen = 300ms;
    link.answerBudget = 200ms;
    dialog.options = o;
    QSignalSpy ended(&dialog, &LineDoctorDialog::ended);
    QTest::mouseClick(dialog.diagnoseButton, Qt::LeftButton);
    // In the middle of the search, the longest step.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dialog.progress->text().startsWith(QStringLiteral("Paso 4 de 4")); }, 30000))
        << dialog.progress->text().toStdString();
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Diagnosing(); }, 30000));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(dialog.Verdict(), jobs::DoctorVerdict::Cancelled);
    EXPECT_TRUE(dialog.stateLabel->text().startsWith(
        QStringLiteral("Diagnóstico cancelado: lo encontrado hasta aquí.")))
        << dialog.stateLabel->text().toStdString();
    EXPECT_TRUE(dialog.diagnoseButton->isEnabled());
    EXPECT_FALSE(dialog.cancelButton->isEnabled());
    EXPECT_TRUE(link.owner.Holder().empty());
    EXPECT_EQ(link.settings.slaveAddress, 1);
}

TEST_F(LineDoctor, ClosingTheWindowDuringARunCancelsItFirst) {
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, -1});
    jobs::DoctorOptions o = QuickRun();
    o.search = true;
    o.lastAddress = 247;
    o.searchTime = 120000ms;
    dialog.options = o;
    QTest::mouseClick(dialog.diagnoseButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.progress->value() > 0; }, 10000));
    QTest::mouseClick(dialog.closeButton, Qt::LeftButton);
    // The run has stopped by the time the window is gone: the line is free.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(link.owner.Holder().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Diagnosing(); }, 10000));
    EXPECT_EQ(dialog.Verdict(), jobs::DoctorVerdict::Cancelled);
}
