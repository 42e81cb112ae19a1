// One thread drives the line at a time: the clock's full-minute write falls between the
// exchanges of a save running on its own thread, the monitor comes and goes under a running job,
// and the status line tells each outcome at the line and address it happened on.

#include <QPushButton>
#include <QSignalSpy>

#include "app/MainWindow.h"
#include "dialogs/SaveConfiguration.h"
#include "link/exchange/FrameDecode.h"
#include "monitor/Monitor.h"
#include "screens/DateTimeScreen.h"
#include "tests/common/ConfigurationTestSupport.h"
#include "tests/common/FastWaiter.h"

using namespace hb27;
using namespace std::chrono_literals;

namespace {

// Time the bytes take on the wire at the simulated panel's 9600 8n2, in whole milliseconds
// rounded down.
std::chrono::milliseconds Wire(std::size_t bytes) {
    return std::chrono::milliseconds(bytes * 11 * 1000 / 9600);
}

class LineShared : public ::testing::Test, protected test::BelievablePanelOnCom1 {
protected:
    LineShared() {
        files.answer = dir.filePath(QStringLiteral("saved.json"));
        link.waiter = &fast;
        // Every answer a little late, so that the save lasts well past the clock's minute.
        sim.line->SetAnswerDelay(60ms);
    }
    ~LineShared() override {
        save.hide();
        ClosePort(link);
    }

    // Starts the save; true once it has ended.
    bool RunSave(const std::function<void()>& meanwhile = {}) {
        save.show();
        QSignalSpy ended(&save, &SaveConfigurationDialog::ended);
        QTest::mouseClick(save.saveButton, Qt::LeftButton);
        if (meanwhile) meanwhile();
        return ended.count() > 0 || ended.wait(30000);
    }

    test::FastWaiter fast;
    DateTimeScreen clock{link, messages};
    SaveConfigurationDialog save{link, messages, files};
};

TEST_F(LineShared, TheClocksWriteGoesOutBetweenTheExchangesOfASave) {
    // At second 59 "Sincronizar" arms the write for one second later; half a second on the save
    // starts, and reads for over a second.
    clock.SetClock([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 20, 59)); });
    clock.FormShow();
    clock.findChild<QPushButton*>(QStringLiteral("SpeedButton3"))->click();
    ASSERT_TRUE(link.portOpen());
    QTest::qWait(500);
    ASSERT_TRUE(sim.line->Exchanges().empty());

    ASSERT_TRUE(RunSave());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(QFile::exists(files.answer)) << "the save did not complete";

    const std::vector<sim::Exchange> exchanges = sim.line->Exchanges();
    std::size_t clockAt = 0;
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        const sim::Bytes& q = exchanges[i].request;
        if (q.size() > 3 && q[1] == 16 && q[2] == 0x0F && q[3] == 0xB6) clockAt = i;
    }
    ASSERT_GT(clockAt, 0u) << "no clock write, or none while the save ran";
    ASSERT_LT(clockAt, exchanges.size() - 1) << "the clock write did not fall within the save";
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        SCOPED_TRACE(i);
        const sim::Exchange& e = exchanges[i];
        EXPECT_FALSE(e.reply.empty()) << "a request the panel did not take as one";
        if (i == 0) continue;
        // Each request starts after the previous request and its reply have both been on the
        // wire.
        const sim::Exchange& before = exchanges[i - 1];
        EXPECT_GE(e.time - before.time, Wire(before.request.size()) + Wire(before.reply.size()));
    }
}

TEST_F(LineShared, TheMonitorComesAndGoesUnderARunningJobAndKeepsTheOrder) {
    MonitorWindow monitor{link, messages};
    int toggles = 0;
    ASSERT_TRUE(RunSave([&] {
        for (; toggles < 40 && save.Working(); ++toggles) {
            monitor.show();
            QTest::qWait(15);
            monitor.hide();
            QTest::qWait(5);
        }
        monitor.show();
    }));
    EXPECT_GE(toggles, 2);
    QTest::qWait(50);
    EXPECT_TRUE(messages.shown.empty());

    // Whatever was seen is whole exchanges, in order: each reply right after its request, the
    // times running forward.
    const QAbstractItemModel* model = monitor.FrameTable->model();
    ASSERT_GT(model->rowCount(), 0);
    QString previousDirection;
    QString previousTime;
    for (int row = 0; row < model->rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QString direction =
            model->index(row, FrameTableModel::DirectionColumn).data().toString();
        const QString time = model->index(row, FrameTableModel::TimeColumn).data().toString();
        if (direction == QStringLiteral("← respuesta")) {
            EXPECT_EQ(previousDirection, QStringLiteral("→ petición"));
        } else {
            EXPECT_EQ(direction, QStringLiteral("→ petición"));
            EXPECT_NE(previousDirection, QStringLiteral("→ petición"));
        }
        EXPECT_GE(time, previousTime);
        previousDirection = direction;
        previousTime = time;
    }
    monitor.close();
}

TEST_F(LineShared, TheStatusLineTellsAJobsOutcomeAtItsOwnLineAndAddress) {
    ASSERT_TRUE(RunSave());
    const QString path = QString::fromStdString(ResolvePortPath(link, 0));
    // The connection changed afterwards: the line shows the connection in use, and the outcome
    // says the line it happened on.
    link.settings.slaveAddress = 7;
    link.settings.baudIndex = 4;
    const QString text = LinkStateText(link);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("COM 1 %1 · 19200 8n2 · dirección 7 · leído ").arg(path)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" ✓ (en COM 1 · 9600 8n2 · dirección 1)")))
        << text.toStdString();

    // A job that fails shows its failure at the settings it ran with, not the earlier success.
    sim.line.reset();
    ASSERT_TRUE(RunSave());
    const QString failed = LinkStateText(link);
    EXPECT_TRUE(failed.contains(QStringLiteral(" · 19200 8n2 · dirección 7 · ")))
        << failed.toStdString();
    EXPECT_TRUE(failed.endsWith(QStringLiteral(" ✗"))) << failed.toStdString();
}

TEST_F(LineShared, WhileTheClockWaitsForAJobTheStatusLineSaysForWhat) {
    link.journal.SetWaiting("Reloj", "Guardar configuración");
    const QString path = QString::fromStdString(ResolvePortPath(link, 0));
    EXPECT_EQ(LinkStateText(link),
              QStringLiteral("COM 1 %1 · 9600 8n2 · dirección 1 · Reloj: esperando a "
                             "«Guardar configuración»")
                  .arg(path));
    // The outcome that follows takes its place.
    link.journal.Record(Outcome::Written);
    EXPECT_TRUE(LinkStateText(link).contains(QStringLiteral("· escrito ")));
}

}  // namespace
