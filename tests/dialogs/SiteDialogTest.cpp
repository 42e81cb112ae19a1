// The site window against simulated panels on two ptys: every panel's state in one pass, a bad
// site file refused where it is wrong, Cancel, the file dialog's folder remembered, the list
// usable from the keyboard.

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "dialogs/SiteDialog.h"
#include "lang/Language.h"
#include "tests/common/RecordingMessages.h"
#include "tests/common/SiteBuses.h"

namespace hb27 {
namespace {

using Asked = std::vector<std::pair<int, int>>;

// Answers the open dialog with a path of the test's own, and keeps the folder it was opened in.
class AnsweringFiles final : public FileDialogs {
public:
    // The tests here only open files, so a save gets a null name.
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    // The folder is stored before the answer goes back, so a call that ends as a cancel is
    // recorded too.
    QString OpenFileName(QWidget*, const QString&, const QString& folder, const QString&) override {
        folders.push_back(folder);
        return answer;
    }
    // Left empty, it stands for a dialog the user cancelled.
    QString answer;
    std::vector<QString> folders;
};

// The order of the members matters: the settings path is built from the folder in buses, and the
// dialog is built from everything above it. Destruction runs the other way round, so the dialog
// goes first, while what it was given still exists.
class SiteWindow : public ::testing::Test {
protected:
    // The dialog already exists when this runs, but no pass has started. A short budget keeps the
    // silent panel cheap: two tries of 200 ms, about 0.4 s.
    void SetUp() override { link.answerBudget = std::chrono::milliseconds(200); }

    // Waits for the pass to end (each panel within its answer budget and retry).
    void WaitForPass() {
        // Waiting this way keeps the event loop running. A time-out here marks the test as failed
        // but returns only from this helper, so the test body goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Checking(); }, 20000));
    }
    // The cell must hold an item, because its text is read straight from it.
    QString Cell(int row, int column) const { return dialog.model->item(row, column)->text(); }
    // Gives the first row with that panel name, or -1 when there is none.
    int RowNamed(const QString& panel) const {
        for (int r = 0; r < dialog.model->rowCount(); ++r)
            if (Cell(r, SiteDialog::PanelColumn) == panel) return r;
        return -1;
    }

    test::SiteBuses buses;
    Link link;
    test::RecordingMessages messages;
    AnsweringFiles files;
    QString settings = QString::fromStdString(buses.dir / "hb27.conf");
    SiteDialog dialog{link, messages, files, settings};
};

TEST_F(SiteWindow, ListsEveryPanelWithItsStateReadInOnePass) {
    // A true result means that the file was accepted, not that the panels have been read, so the
    // cells are compared only after the wait.
    ASSERT_TRUE(dialog.OpenFile(QString::fromStdString(buses.site)));
    WaitForPass();
    EXPECT_TRUE(messages.shown.empty());
    // This stops the test on a mismatch, since the loop below reads rows 0 to 2 by position. The
    // order of the panels is checked that way too.
    ASSERT_EQ(dialog.model->rowCount(), 3);
    const struct {
        const char* bus;
        const char* panel;
        const char* address;
        const char* notes;
        const char* state;
        const char* faults;
        const char* meters;
    } rows[] = {
        {"norte", "norte-1", "3", "", "responde", "ninguno", "ninguno"},
        {"norte", "norte-mudo", "9", "sin alimentación", "no responde: sin respuesta", "", ""},
        {"sur", "sur-1", "4", "junto a la escalera", "responde; requiere atención", "power", "3"},
    };
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(rows[r].panel);
        EXPECT_EQ(Cell(r, SiteDialog::BusColumn), QString::fromUtf8(rows[r].bus));
        EXPECT_EQ(Cell(r, SiteDialog::PanelColumn), QString::fromUtf8(rows[r].panel));
        EXPECT_EQ(Cell(r, SiteDialog::AddressColumn), QString::fromUtf8(rows[r].address));
        EXPECT_EQ(Cell(r, SiteDialog::NotesColumn), QString::fromUtf8(rows[r].notes));
        EXPECT_EQ(Cell(r, SiteDialog::StateColumn), QString::fromUtf8(rows[r].state));
        EXPECT_EQ(Cell(r, SiteDialog::FaultsColumn), QString::fromUtf8(rows[r].faults));
        EXPECT_EQ(Cell(r, SiteDialog::MetersColumn), QString::fromUtf8(rows[r].meters));
    }
    // The clock an hour ahead (59 minutes when the PC's minute turned between setting and
    // reading it); the panel that does not answer has none.
    const QString clock = Cell(2, SiteDialog::ClockColumn);
    EXPECT_TRUE(clock == "adelanta 60 min" || clock == "adelanta 59 min") << clock.toStdString();
    EXPECT_EQ(Cell(1, SiteDialog::ClockColumn), QString());
    // The silent panel counts among those needing attention: norte-mudo and sur-1 make 2, while
    // norte-1 and sur-1 are the 2 that answer.
    EXPECT_EQ(dialog.stateLabel->text(), "2 de 3 paneles responden; 2 requieren atención.");
    // A panel that gave no answer still moves the progress on, so the bar ends at 3 and not at 2.
    EXPECT_EQ(dialog.progress->value(), 3);

    // One pass: each panel asked for its status and clock once, at its own address on its own
    // bus; the silent one for its status only, once and its retry.
    EXPECT_EQ(test::SiteBuses::Asked(*buses.north, 3), (Asked{{4029, 2}, {4022, 3}}));
    // The same request appears twice, first try and retry, and no clock request {4022, 3} follows
    // once the status has failed.
    EXPECT_EQ(test::SiteBuses::Asked(*buses.north, 9), (Asked{{4029, 2}, {4029, 2}}));
    EXPECT_EQ(test::SiteBuses::Asked(*buses.south, 4), (Asked{{4029, 2}, {4022, 3}}));
    // Two requests for each of the three panels. The total would also reveal an exchange with an
    // address not looked at above.
    EXPECT_EQ(buses.north->ExchangeCount() + buses.south->ExchangeCount(), 6u);
    // The program's own link was left alone.
    EXPECT_FALSE(link.portOpen());
    // The pass used addresses 3, 9 and 4; none of them may end up in the settings of this link.
    EXPECT_EQ(link.settings.slaveAddress, 1);
}

TEST_F(SiteWindow, ABadSiteFileIsRefusedWithItsLineAndColumn) {
    // A good site is loaded first, so that there is a list for the refused file to leave intact.
    ASSERT_TRUE(dialog.OpenFile(QString::fromStdString(buses.site)));
    WaitForPass();
    // The address is on the seventh line of this text, and in "address = 300" the value starts at
    // column 11, hence the 7:11 in the message.
    const std::string bad =
        buses.Write("bad.toml",
                    "name = \"x\"\n[[bus]]\nname = \"b\"\nport = \"/dev/null\"\n"
                    "[[bus.panel]]\nname = \"p\"\naddress = 300\n");
    // Taken after the first pass has ended, so that only the refused file could change it.
    const std::size_t before = buses.north->ExchangeCount();
    EXPECT_FALSE(dialog.OpenFile(QString::fromStdString(bad)));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QString::fromStdString("El archivo de sitio no se puede usar:\n" + bad +
                                     ":7:11: the address must be 1..247"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    // The list keeps the site it had; nothing was asked.
    EXPECT_FALSE(dialog.Checking());
    EXPECT_EQ(dialog.model->rowCount(), 3);
    EXPECT_EQ(dialog.Site().name, "Prueba");
    EXPECT_EQ(buses.north->ExchangeCount(), before);
}

TEST_F(SiteWindow, CancelStopsThePassAndLeavesTheRestUnread) {
    // A bus whose first panel is silent and slow to give up on, then one that would answer.
    link.answerBudget = std::chrono::milliseconds(20000);
    const std::string site =
        buses.Write("slow.toml", "name = \"Lento\"\n[[bus]]\nname = \"norte\"\nport = \"" +
                                     buses.north->Path() +
                                     "\"\n[[bus.panel]]\nname = \"mudo\"\naddress = 9\n"
                                     "[[bus.panel]]\nname = \"norte-1\"\naddress = 3\n");
    ASSERT_TRUE(dialog.OpenFile(QString::fromStdString(site)));
    // Cancel has to arrive while the first panel is being waited for, not before the pass has
    // reached it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(0, SiteDialog::StateColumn) == "leyendo…"; }));
    EXPECT_TRUE(dialog.cancelButton->isEnabled());
    EXPECT_FALSE(dialog.useButton->isEnabled());
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    // The wait allows 20 s, as long as a single try at the silent panel. Sitting out the budget
    // and then the retry would take 40 s, so the pass must be cut short to end in time.
    WaitForPass();
    EXPECT_EQ(Cell(0, SiteDialog::StateColumn), "sin leer: cancelado");
    // The panel that was interrupted and the one never reached end in the same state, which is why
    // the summary counts 0 of 2.
    EXPECT_EQ(Cell(1, SiteDialog::StateColumn), "sin leer: cancelado");
    EXPECT_EQ(dialog.stateLabel->text(), "Lectura cancelada: 0 de 2 paneles leídos.");
    EXPECT_TRUE(test::SiteBuses::Asked(*buses.north, 3).empty());
    EXPECT_TRUE(dialog.useButton->isEnabled());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SiteWindow, TheFileComesThroughTheFileDialogFromTheFolderOfTheLastOne) {
    files.answer = QString::fromStdString(buses.site);
    ASSERT_TRUE(dialog.ChooseFile());
    WaitForPass();
    // Joining the folder with an empty name leaves a slash at the end; chopping one character
    // gives the form in which the folder is stored.
    EXPECT_EQ(QSettings(settings, QSettings::IniFormat).value("site/folder").toString(),
              QString::fromStdString(buses.dir / "").chopped(1));
    // The next window, another run: the dialog opens where the last file came from.
    SiteDialog again{link, messages, files, settings};
    files.answer.clear();
    EXPECT_FALSE(again.ChooseFile());  // cancelled: nothing opened, nothing said
    // Both windows share the same answering object: entry 0 comes from the first window, entry 1
    // from the second.
    ASSERT_EQ(files.folders.size(), 2u);
    EXPECT_EQ(files.folders[1], QString::fromStdString(buses.dir / "").chopped(1));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SiteWindow, APanelIsChosenFromTheKeyboardOrByDoubleClick) {
    ASSERT_TRUE(dialog.OpenFile(QString::fromStdString(buses.site)));
    WaitForPass();
    const auto* label = dialog.findChild<QLabel*>("panelListLabel");
    ASSERT_TRUE(label);
    // The buddy is what lets the label's shortcut key move the focus to the list.
    EXPECT_EQ(label->buddy(), dialog.panelList);
    qRegisterMetaType<SitePanelChoice>();
    std::vector<SitePanelChoice> chosen;
    QObject::connect(&dialog, &SiteDialog::panelChosen,
                     [&](const SitePanelChoice& c) { chosen.push_back(c); });
    dialog.show();
    dialog.panelList->setFocus();
    // From norte-1 in row 0, two presses of Down pass norte-mudo and reach sur-1 in row 2.
    dialog.panelList->setCurrentIndex(dialog.model->index(RowNamed("norte-1"), 0));
    QTest::keyClick(dialog.panelList, Qt::Key_Down);
    QTest::keyClick(dialog.panelList, Qt::Key_Down);
    QTest::keyClick(dialog.panelList, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].site, "Prueba");
    EXPECT_EQ(chosen[0].panel, "sur-1");
    EXPECT_EQ(chosen[0].port, QString::fromStdString(buses.south->Path()));
    EXPECT_EQ(chosen[0].formatIndex, 0);  // 8n1
    EXPECT_EQ(chosen[0].baudIndex, 4);    // 19200
    EXPECT_EQ(chosen[0].address, 4);
    // Choosing a panel also closes the window, so it has to be shown again for the mouse part.
    EXPECT_FALSE(dialog.isVisible());

    dialog.show();
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // list itself.
    const QRect row = dialog.panelList->visualRect(dialog.model->index(RowNamed("norte-mudo"), 1));
    QTest::mouseClick(dialog.panelList->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(dialog.panelList->viewport(), Qt::LeftButton, {}, row.center());
    // One more choice after a click and a double click: the single click only selects.
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[1].panel, "norte-mudo");
    EXPECT_EQ(chosen[1].address, 9);
    // The speed index is 2 here and 4 for sur-1, so the choice carries the settings of the panel's
    // own bus.
    EXPECT_EQ(chosen[1].baudIndex, 2);
}

TEST_F(SiteWindow, SpeaksEnglishWhenTheRunDoes) {
    // The language goes in before the window below is built; the fixture's own dialog was created
    // earlier, which is why this test makes another.
    ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), Language::English).isEmpty());
    {
        SiteDialog english{link, messages, files, {}};
        ASSERT_TRUE(english.OpenFile(QString::fromStdString(buses.site)));
        // WaitForPass watches the fixture's dialog, so this window needs a wait of its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !english.Checking(); }, 20000));
        const auto cell = [&](int row, int column) {
            return english.model->item(row, column)->text();
        };
        EXPECT_EQ(english.windowTitle(), "Site: Prueba");
        EXPECT_EQ(english.model->headerData(SiteDialog::MetersColumn, Qt::Horizontal).toString(),
                  "Meter errors");
        EXPECT_EQ(cell(0, SiteDialog::StateColumn), "answers");
        EXPECT_EQ(cell(0, SiteDialog::FaultsColumn), "none");
        EXPECT_EQ(cell(1, SiteDialog::StateColumn), "does not answer: no answer");
        EXPECT_EQ(cell(2, SiteDialog::StateColumn), "answers; needs attention");
        // Only the ending is compared, because the number may be 60 or 59.
        EXPECT_TRUE(cell(2, SiteDialog::ClockColumn).endsWith(" min ahead"))
            << cell(2, SiteDialog::ClockColumn).toStdString();
        EXPECT_EQ(english.stateLabel->text(), "2 of 3 panels answer; 2 need attention.");
        EXPECT_EQ(english.useButton->text(), "&Use this panel");
    }
    // The other tests compare Spanish texts and may run later in the same process. The English
    // window is already gone by now.
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
}

}  // namespace
}  // namespace hb27
