// "Guardar configuración": every block read into one file that a restore takes as it is, a
// failed read named with its block and reason, and no partial file unless asked for.

#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include "backup/Backup.h"
#include "dialogs/SaveConfiguration.h"
#include "tests/common/ConfigurationTestSupport.h"
#include "tests/common/Ser2net.h"

using namespace hb27;
using namespace std::chrono_literals;

class SaveConfiguration : public ::testing::Test, protected test::BelievablePanelOnCom1 {
protected:
    SaveConfiguration() {
        files.answer = dir.filePath(QStringLiteral("saved.json"));
        dialog.show();
    }
    ~SaveConfiguration() override { dialog.hide(); }

    bool Run() {
        QSignalSpy ended(&dialog, &SaveConfigurationDialog::ended);
        QTest::mouseClick(dialog.saveButton, Qt::LeftButton);
        return ended.count() > 0 || ended.wait(20000);
    }

    SaveConfigurationDialog dialog{link, messages, files};
};

TEST_F(SaveConfiguration, SavesEveryBlockInAFileARestoreTakesUnchanged) {
    ASSERT_TRUE(Run());
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(dialog.SavedPath(), files.answer);
    ASSERT_EQ(files.proposals.size(), 1u);
    EXPECT_TRUE(files.proposals[0].endsWith(
        QStringLiteral("panel-1-%1.json").arg(QDate::currentDate().toString(Qt::ISODate))))
        << files.proposals[0].toStdString();

    const backup::Loaded loaded = backup::LoadFile(files.answer);
    ASSERT_TRUE(loaded.problems.isEmpty()) << loaded.problems.first().Text().toStdString();
    const backup::Backup& b = *loaded.backup;
    EXPECT_TRUE(backup::CheckForRestore(b, true).isEmpty());
    EXPECT_EQ(b.panel.address, 1);
    EXPECT_EQ(b.panel.format, QStringLiteral("8n2"));
    EXPECT_EQ(b.panel.baud, 9600);
    ASSERT_EQ(b.blocks.size(), PanelBlocks().size());
    // Every register as the panel holds it (the clock runs on, so it is left out).
    for (const BlockInfo& block : PanelBlocks()) {
        if (block.name == "clock") continue;
        for (const auto& [reg, value] : b.blocks.at(QString::fromLatin1(block.name.data())))
            EXPECT_EQ(value, sim.panel.Register(reg)) << reg;
    }
    // A dry run finds nothing to change.
    for (const BlockInfo* block : RestoreOrder()) {
        EXPECT_TRUE(backup::Diff(*block, backup::RegistersOf(*block, link.image),
                                 b.blocks.at(QString::fromLatin1(block->name.data())))
                        .isEmpty());
    }
    EXPECT_TRUE(dialog.stateLabel->text().startsWith(QStringLiteral("Configuración guardada en ")));
}

TEST_F(SaveConfiguration, TheCommandLinesDryRunRestoreTakesTheFileUnchanged) {
    ASSERT_TRUE(Run());
    ASSERT_FALSE(dialog.SavedPath().isEmpty());
    ClosePort(link);  // the port is the command line's now
    QProcess ctl;
    ctl.setProcessChannelMode(QProcess::MergedChannels);
    ctl.start(QStringLiteral(HB27CTL),
              {QStringLiteral("restore"), dialog.SavedPath(), QStringLiteral("--with-comm"),
               QStringLiteral("--dry-run")});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    const QString output = QString::fromUtf8(ctl.readAll());
    EXPECT_EQ(ctl.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("the same as the file"))) << output.toStdString();
}

// A panel slower than "Espera de respuesta": every block is its own reply, heard late and taken
// for its own request (never a reply of one block stored as the next of the same shape), the file
// holds the panel's values, and the dialog says the panel is slow and what to raise.
TEST_F(SaveConfiguration, ASlowPanelIsSavedRightAndNamedSlow) {
    link.answerBudget = 400ms;
    sim.line->SetAnswerDelay(600ms);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(messages.shown.empty());
    const backup::Loaded loaded = backup::LoadFile(files.answer);
    ASSERT_TRUE(loaded.problems.isEmpty()) << loaded.problems.first().Text().toStdString();
    for (const BlockInfo& block : PanelBlocks()) {
        if (block.name == "clock") continue;
        for (const auto& [reg, value] :
             loaded.backup->blocks.at(QString::fromLatin1(block.name.data())))
            EXPECT_EQ(value, sim.panel.Register(reg)) << reg;
    }
    const QString state = dialog.stateLabel->text();
    EXPECT_TRUE(state.startsWith(QStringLiteral("Configuración guardada en ")))
        << state.toStdString();
    // The slowest answer: 600 ms and the reply's time on the wire.
    EXPECT_TRUE(state.contains(QStringLiteral(" El panel responde a los 0.")))
        << state.toStdString();
    EXPECT_TRUE(state.endsWith(QStringLiteral(" s; sube «Espera de respuesta» (ahora 400 ms).")))
        << state.toStdString();
}

TEST_F(SaveConfiguration, AFailedReadNamesTheBlockAndSavesNothingUnlessAsked) {
    for (const bool saveAnyway : {false, true}) {
        SCOPED_TRACE(saveAnyway);
        messages.shown.clear();
        messages.answers = {saveAnyway};
        sim.panel.ClearFaults();
        // The panel stops answering after the first three requests (comm, bus, lines' first half).
        sim.panel.InjectFault({sim::Fault::Kind::NoReply, -1, 0, 3});
        const bool ended = Run();
        ASSERT_TRUE(ended);
        ASSERT_EQ(messages.shown.size(), 1u);
        const QString text = messages.shown[0].text;
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("No se pudo leer el bloque «lines» (registros ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("sin respuesta"))) << text.toStdString();
        EXPECT_EQ(QFile::exists(files.answer), saveAnyway);
        if (saveAnyway) {
            const backup::Loaded loaded = backup::LoadFile(files.answer);
            ASSERT_TRUE(loaded.problems.isEmpty());
            EXPECT_EQ(loaded.backup->blocks.size(), 2u);  // comm and bus
        } else {
            EXPECT_TRUE(
                dialog.stateLabel->text().endsWith(QStringLiteral("No se ha guardado nada.")));
        }
    }
}

TEST_F(SaveConfiguration, NoFileChosenSavesNothing) {
    files.answer.clear();
    ASSERT_TRUE(Run());
    EXPECT_TRUE(dialog.SavedPath().isEmpty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(dir.isValid());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// The same job sends the same frames whichever way it reaches the panel: the window and hb27ctl,
// on the serial line and through a serial device server (raw and RFC 2217).
TEST_F(SaveConfiguration, EveryPathSendsTheSameFrames) {
    if (!test::Ser2net::Installed()) GTEST_SKIP() << "ser2net is not installed";
    test::Ser2net server(sim.path());
    auto requests = [this] {
        std::vector<sim::Bytes> seen;
        for (const sim::Exchange& e : sim.line->Exchanges())
            seen.push_back(e.request);
        sim.line->ClearExchanges();
        return seen;
    };
    auto saveWithTheCommandLine = [&](const std::string& port) {
        QProcess ctl;
        ctl.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args;
        if (!port.empty()) args << QStringLiteral("--port") << QString::fromStdString(port);
        args << QStringLiteral("backup") << dir.filePath(QStringLiteral("ctl.json"));
        ctl.start(QStringLiteral(HB27CTL), args);
        EXPECT_TRUE(ctl.waitForFinished(20000));
        EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAll().toStdString();
    };

    sim.line->ClearExchanges();
    ASSERT_TRUE(Run());
    ASSERT_FALSE(dialog.SavedPath().isEmpty());
    ClosePort(link);
    const std::vector<sim::Bytes> window = requests();
    ASSERT_GE(window.size(), PanelBlocks().size());  // a read at least for every block

    {
        // The window again, with COM1 leading to the server's raw port.
        test::ScopedEnv com1("HB27_COM1", server.RawName());
        ASSERT_TRUE(Run());
        ClosePort(link);
        EXPECT_EQ(requests(), window) << "the window through " << server.RawName();
    }
    saveWithTheCommandLine("");
    EXPECT_EQ(requests(), window) << "hb27ctl on COM1";
    saveWithTheCommandLine(server.TelnetName());
    EXPECT_EQ(requests(), window) << "hb27ctl through " << server.TelnetName();
}
