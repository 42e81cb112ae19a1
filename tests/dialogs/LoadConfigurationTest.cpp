// "Cargar configuración": a file checked before anything is written, the fields that differ
// shown, only the ticked blocks written (comm only when ticked), the result read back, and the
// register image left holding what was written.

#include <QFile>
#include <QSignalSpy>

#include "backup/Backup.h"
#include "dialogs/LoadConfiguration.h"
#include "link/exchange/Engine.h"
#include "tests/common/ConfigurationTestSupport.h"

using namespace hb27;
using namespace std::chrono_literals;

namespace {

// The believable panel's configuration as a file, with `change` applied to its registers.
QByteArray FileOf(sim::Panel& panel, const std::function<void(backup::Backup&)>& change = {}) {
    backup::Backup b;
    b.savedAt = QDateTime::currentDateTime();
    for (const BlockInfo& block : PanelBlocks()) {
        backup::Registers regs;
        for (const RegisterRange& r : block.read)
            for (int reg = r.first; reg < r.first + r.count; ++reg)
                regs[reg] = panel.Register(reg);
        b.blocks[QString::fromLatin1(block.name.data())] = regs;
    }
    if (change) change(b);
    return backup::ToJson(b);
}

}  // namespace

class LoadConfiguration : public ::testing::Test, protected test::BelievablePanelOnCom1 {
protected:
    LoadConfiguration() { dialog.show(); }
    ~LoadConfiguration() override { dialog.hide(); }

    QString Write(const QByteArray& content) {
        const QString path = dir.filePath(QStringLiteral("panel.json"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }
    bool OpenAndWait(const QString& path) {
        QSignalSpy ended(&dialog, &LoadConfigurationDialog::ended);
        files.answer = path;
        QTest::mouseClick(dialog.openButton, Qt::LeftButton);
        return ended.count() > 0 || ended.wait(20000);
    }
    bool SendAndWait() {
        QSignalSpy ended(&dialog, &LoadConfigurationDialog::ended);
        QTest::mouseClick(dialog.sendButton, Qt::LeftButton);
        return ended.count() > 0 || ended.wait(20000);
    }
    std::vector<QStringList> Rows() {
        std::vector<QStringList> rows;
        for (int r = 0; r < dialog.table->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < 4; ++c)
                row << dialog.table->item(r, c)->text();
            rows.push_back(row);
        }
        return rows;
    }
    // The first registers of the write requests the panel received, in order.
    std::vector<int> WritesSeen() {
        std::vector<int> firsts;
        for (const sim::Exchange& e : sim.line->Exchanges())
            if (e.request.size() > 4 && e.request[1] == 16)
                firsts.push_back(e.request[2] << 8 | e.request[3]);
        return firsts;
    }

    LoadConfigurationDialog dialog{link, messages, files};
};

TEST_F(LoadConfiguration, ShowsExactlyTheChangedFieldsAndWritesOnlyTheTickedBlocks) {
    // Since the file was saved, day brightness, line 1's digits and the panel's address were
    // changed.
    sim.panel.SetRegister(4025, 55);
    sim.panel.SetRegister(4006, 3);
    sim.panel.SetRegister(4014, 2);  // line 3's digits
    const QString path = Write(FileOf(sim.panel, [](backup::Backup& b) {
        b.blocks["lines"][4006] = 5;
        b.blocks["lines"][4014] = 6;
        b.blocks["brightness"][4025] = 80;
        b.blocks["comm"][4000] = 9;
    }));

    ASSERT_TRUE(OpenAndWait(path));
    EXPECT_TRUE(messages.shown.empty());
    const std::vector<QStringList> expected = {
        {"lines", "line1.digits", "3", "5"},
        {"lines", "line3.digits", "2", "6"},
        {"brightness", "day", "55 %", "80 %"},
        {"comm", "address", "1", "9"},
    };
    EXPECT_EQ(Rows(), expected);
    // Ticked: the blocks that differ, but not comm; nothing written yet.
    EXPECT_TRUE(dialog.blockBoxes["lines"]->isChecked());
    EXPECT_TRUE(dialog.blockBoxes["brightness"]->isChecked());
    EXPECT_FALSE(dialog.blockBoxes["comm"]->isChecked());
    EXPECT_FALSE(dialog.blockBoxes["slaves"]->isChecked());
    EXPECT_TRUE(WritesSeen().empty());

    dialog.blockBoxes["lines"]->setChecked(false);
    sim.line->ClearExchanges();
    ASSERT_TRUE(SendAndWait());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(WritesSeen(), std::vector<int>{4025});
    EXPECT_EQ(sim.panel.Register(4025), 80u);
    EXPECT_EQ(sim.panel.Register(4006), 3u);
    EXPECT_EQ(sim.panel.Register(4000), 1u);
    // Brightness reads back as the file has it; the blocks left unsent still differ.
    const std::vector<QStringList> unsent = {
        {"lines", "line1.digits", "3", "5"},
        {"lines", "line3.digits", "2", "6"},
        {"comm", "address", "1", "9"},
    };
    EXPECT_EQ(Rows(), unsent);
    EXPECT_EQ(dialog.stateLabel->text(),
              QStringLiteral("Enviado: brightness. Releído: igual que el archivo. Sin enviar, "
                             "distintos del archivo: lines, comm."));
    // A screen opened now shows what was written.
    EXPECT_EQ(link.image[4025], 80u);
}

// As the communication change screen: a question naming the new settings first; the first write
// at the old line, the second at the new line still to the old address; the PC follows to the
// new line, and takes the new address only when the user says so.
// Either answer, against a panel that moves at once and one that waits for the second write.
class LoadConfigurationComm
    : public LoadConfiguration,
      public ::testing::WithParamInterface<std::tuple<bool, sim::CommChange>> {};

TEST_P(LoadConfigurationComm, GoesLastAfterAQuestionAndThePcFollows) {
    const bool useNewAddress = std::get<0>(GetParam());
    sim.panel.SetCommChange(std::get<1>(GetParam()));
    const QString path = Write(FileOf(sim.panel, [](backup::Backup& b) {
        b.blocks["comm"] = {{4000, 37}, {4001, 2}, {4002, 4}};  // 37, 8e1, 19200
        b.blocks["bus"][4003] = 20;
    }));
    messages.yesNoAnswers = {useNewAddress};
    ASSERT_TRUE(OpenAndWait(path));
    dialog.blockBoxes["comm"]->setChecked(true);
    sim.line->ClearExchanges();
    ASSERT_TRUE(SendAndWait());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Enviar configuración?.\n\nEl panel pasará a la dirección 37, "
                             "19200 8e1; el PC le seguirá a 19200 8e1."));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question);
    EXPECT_TRUE(messages.shown[1].text.startsWith(
        QStringLiteral("El panel responde ahora en la dirección 37.")));
    EXPECT_EQ(WritesSeen(), (std::vector<int>{4003, 4000, 4000}));
    std::vector<int> commWritesTo;
    for (const sim::Exchange& e : sim.line->Exchanges())
        if (e.request.size() > 4 && e.request[1] == 16 && e.request[3] == 0xA0)
            commWritesTo.push_back(e.request[0]);
    EXPECT_EQ(commWritesTo, (std::vector<int>{1, 1}));  // both to the old address
    EXPECT_EQ(sim.panel.Comm().address, 37);
    EXPECT_EQ(link.settings.slaveAddress, useNewAddress ? 37 : 1);
    EXPECT_EQ(link.settings.frameFormatIndex, 2);
    EXPECT_EQ(link.settings.baudIndex, 4);
    EXPECT_TRUE(Rows().empty());
}

INSTANTIATE_TEST_SUITE_P(TakingTheNewAddressOrNot, LoadConfigurationComm,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(sim::CommChange::AtOnce,
                                                              sim::CommChange::OnConfirm)));

TEST_F(LoadConfiguration, CancelInTheCommQuestionSendsNothing) {
    const QString path = Write(FileOf(sim.panel, [](backup::Backup& b) {
        b.blocks["comm"] = {{4000, 37}, {4001, 2}, {4002, 4}};
        b.blocks["bus"][4003] = 20;
    }));
    ASSERT_TRUE(OpenAndWait(path));
    dialog.blockBoxes["comm"]->setChecked(true);
    sim.line->ClearExchanges();
    messages.answers = {false};
    QTest::mouseClick(dialog.sendButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(WritesSeen().empty());
    EXPECT_EQ(sim.panel.Register(4003), 10u);
    EXPECT_EQ(link.settings.baudIndex, 2);
    EXPECT_EQ(dialog.stateLabel->text(), QStringLiteral("No se ha enviado nada."));
}

// "Releído: igual que el archivo" speaks of the blocks sent; the ones left unsent that still
// differ are named.
TEST_F(LoadConfiguration, AfterSendingTheDifferingBlocksLeftUnsentAreNamed) {
    const QString path = Write(FileOf(sim.panel, [](backup::Backup& b) {
        b.blocks["comm"][4000] = 9;
        b.blocks["brightness"][4025] = 65;
        b.blocks["bus"][4003] = 20;
    }));
    ASSERT_TRUE(OpenAndWait(path));
    dialog.blockBoxes["bus"]->setChecked(false);
    ASSERT_TRUE(SendAndWait());
    EXPECT_EQ(dialog.stateLabel->text(),
              QStringLiteral("Enviado: brightness. Releído: igual que el archivo. Sin enviar, "
                             "distintos del archivo: bus, comm."));
    EXPECT_EQ(Rows().size(), 2u);  // bus and comm still differ
}

TEST_F(LoadConfiguration, AnInterruptedWriteSaysWhichBlocksWereWritten) {
    const QString path = Write(FileOf(sim.panel, [](backup::Backup& b) {
        b.blocks["bus"][4003] = 20;
        b.blocks["brightness"][4026] = 30;
        b.blocks["slaves"][4304] = 30;
    }));
    ASSERT_TRUE(OpenAndWait(path));
    sim.panel.InjectFault({sim::Fault::Kind::Exception, 1, 4});
    // The first request (bus) is refused.
    ASSERT_TRUE(SendAndWait());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Envío interrumpido. No se pudo escribir el bloque «bus» (registros "
                             "4003 x3): rechazado por el panel (excepción 4: fallo del esclavo).\n"
                             "Bloques escritos: ninguno.\nSin escribir: bus, brightness, slaves."));
}

TEST_F(LoadConfiguration, APanelThatStopsAnsweringMidWayLeavesTheWrittenBlocksNamed) {
    const QString path = Write(FileOf(sim.panel, [](backup::Backup& b) {
        b.blocks["bus"][4003] = 20;
        b.blocks["brightness"][4026] = 30;
        b.blocks["slaves"][4304] = 30;
    }));
    ASSERT_TRUE(OpenAndWait(path));
    // Bus is written and read back, then the panel falls silent.
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, -1, 0, 2});
    const bool ended = SendAndWait();
    ASSERT_TRUE(ended);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Envío interrumpido. No se pudo escribir el bloque «brightness» "
                             "(registros 4025 x4): sin respuesta.\nBloques escritos: bus.\n"
                             "Sin escribir: brightness, slaves."));
    EXPECT_EQ(sim.panel.Register(4003), 20u);
    EXPECT_EQ(sim.panel.Register(4304), 5u);  // slaves never sent
    // The screens show what the panel confirmed: bus as written, brightness as last read (the
    // unanswered write may or may not have reached it).
    EXPECT_EQ(link.image[4003], 20u);
    EXPECT_EQ(link.image[4026], 20u);
    EXPECT_EQ(link.image[4304], 5u);
}

TEST_F(LoadConfiguration, ABlockCutShortSaysWhichPartWentOut) {
    const QString path = Write(FileOf(sim.panel, [](backup::Backup& b) {
        b.blocks["lines"][4006] = 9;
        b.blocks["lines"][7610] = 0x41400000;  // 12.0
    }));
    ASSERT_TRUE(OpenAndWait(path));
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, -1, 0, 1});  // once 4006 x16 is in
    const bool ended = SendAndWait();
    ASSERT_TRUE(ended);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Envío interrumpido. No se pudo escribir el bloque «lines» "
                             "(registros 7610 x8): sin respuesta.\nBloques escritos: lines (solo "
                             "4006 x16).\nSin escribir: lines."));
    EXPECT_EQ(sim.panel.Register(4006), 9u);
}

TEST_F(LoadConfiguration, ABadFileIsRefusedWithWhereAndWhyAndNothingIsSentOrRead) {
    const QByteArray good = FileOf(sim.panel);
    const struct {
        const char* what;
        QByteArray content;
        const char* says;
    } cases[] = {
        {"malformed", "{\"format\": \"hb27-backup\", ", ""},
        {"truncated", good.left(good.size() / 2), ""},
        {"wrong format", QByteArray(good).replace("hb27-backup", "other-thing"), "format"},
        {"wrong version", QByteArray(good).replace("\"version\": 1", "\"version\": 7"), "version"},
        {"unknown block", QByteArray(good).replace("\"brightness\"", "\"lights\""), "lights"},
        {"out of range",
         FileOf(sim.panel, [](backup::Backup& b) { b.blocks["brightness"][4025] = 101; }), "4025"},
        {"digits 0 on line 1",
         FileOf(sim.panel, [](backup::Backup& b) { b.blocks["lines"][4006] = 0; }), "4006"},
        {"not finite",
         FileOf(sim.panel, [](backup::Backup& b) { b.blocks["recalibration"][7643] = 0x7F800000; }),
         "7643"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        sim.line->ClearExchanges();
        EXPECT_FALSE(dialog.Open(Write(c.content)));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Error"));
        EXPECT_TRUE(messages.shown[0].text.contains(
            QStringLiteral("no se puede cargar; no se ha enviado nada")));
        EXPECT_TRUE(messages.shown[0].text.contains(QString::fromLatin1(c.says)))
            << messages.shown[0].text.toStdString();
        EXPECT_EQ(dialog.table->rowCount(), 0);
        EXPECT_FALSE(dialog.sendButton->isEnabled());
        EXPECT_TRUE(sim.line->Exchanges().empty());
    }
}
