// Start-up and the main menu: the start values, the buttons, each screen opened modally, and the
// buttons for finding a panel and saving and loading its configuration.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "app/ConnectionDialog.h"
#include "app/MainWindow.h"
#include "dialogs/FindPanel.h"
#include "link/exchange/Transaction.h"
#include "link/transport/PortNames.h"
#include "screens/BrightnessScreen.h"
#include "screens/CommChangeScreen.h"
#include "screens/DateTimeScreen.h"
#include "screens/DisplayLinesScreen.h"
#include "screens/RecalibrationScreen.h"
#include "screens/SlaveDevicesScreen.h"
#include "screens/StatusScreen.h"
#include "tests/common/RecordingMessages.h"

using namespace hb27;

// Each test gets its own link, recorded messages and main window, so settings or outcomes changed
// in one test do not reach the next. A test reads results directly from the widgets, from
// link.settings and link.image, or from the window that ModalShownBy returns.
class MainMenu : public ::testing::Test {
protected:
    // Runs `action`, which should show a screen modally, and closes whatever modal window appears.
    QWidget* ModalShownBy(const std::function<void()>& action) {
        QWidget* seen = nullptr;
        // Queued before the action runs, because the action does not return while a modal window
        // is up. The zero timer fires inside that window's own event loop, notes the window and
        // closes it, which lets the action finish. If nothing modal is up when it fires, seen
        // stays null and the caller's comparison fails.
        QTimer::singleShot(0, [&] {
            seen = QApplication::activeModalWidget();
            if (seen) seen->close();
        });
        action();
        return seen;
    }

    Link link;
    test::RecordingMessages messages;
    // Declared last because it is built from link and messages. Members are constructed in
    // declaration order and destroyed in reverse, so both outlive the window.
    MainWindow form{link, messages};
};

TEST_F(MainMenu, StartsAtCom1EightN2At9600Address1WithThePortClosed) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("HB-27"));
    EXPECT_EQ(link.settings.portIndex, 0);
    EXPECT_EQ(link.settings.frameFormatIndex, 1);
    EXPECT_EQ(link.settings.baudIndex, 2);
    EXPECT_EQ(link.settings.slaveAddress, 1);
    EXPECT_FALSE(link.portOpen());
    EXPECT_FALSE(link.port.isOpen());
    for (int reg = 4000; reg < 4040; ++reg) {
        // Only the first three registers start non-zero: 4000 and 4001 hold 1, 4002 holds 2. From
        // 4003 on, the chain falls through to 0.
        const std::uint32_t expected = reg == 4000 ? 1 : reg == 4001 ? 1 : reg == 4002 ? 2 : 0;
        EXPECT_EQ(link.image[reg], expected) << reg;
    }
    // The upper bounds are exclusive: this checks 4300 to 4349, the next loop 7500 to 7699.
    for (int reg = 4300; reg < 4350; ++reg)
        EXPECT_EQ(link.image[reg], 0u) << reg;
    for (int reg = 7500; reg < 7700; ++reg)
        EXPECT_EQ(link.image[reg], 0u) << reg;
}

TEST_F(MainMenu, SixButtonsInOrderThenRecalibrationAndAbout) {
    form.show();
    const QPushButton* order[] = {form.connectionButton,    form.displayLinesButton,
                                  form.dateTimeButton,      form.brightnessButton,
                                  form.statusButton,        form.slaveDevicesButton,
                                  form.recalibrationButton, form.aboutButton};
    // The trailing spaces are part of the button texts and are compared exactly, so trimming a
    // caption here or in the window breaks the match.
    const char* captions[] = {"Configurar Comunicaciones      ",
                              "Configurar Visualización            ",
                              "Configurar Fecha/Hora             ",
                              "Brillo                                         ",
                              "Mostrar estado                         ",
                              "Anadir Dispositivos                  "};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(order[i]->text(), QString::fromUtf8(captions[i])) << i;
    // Runs over all eight buttons, while captions are compared for the first six only. The
    // comparison is strict, so two buttons at the same height fail too.
    for (int i = 1; i < 8; ++i)
        EXPECT_LT(order[i - 1]->y(), order[i]->y()) << i;
    for (const QPushButton* b : order)
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
}

TEST_F(MainMenu, EachButtonOpensItsScreenModallyAndTheMenuIsUsableAgain) {
    form.show();
    // The screen pointers are taken once, before the first click, so the second round also shows
    // that a button brings back the same object rather than a new one.
    const std::pair<QPushButton*, QWidget*> cases[] = {
        {form.connectionButton, form.connectionDialog},
        {form.displayLinesButton, form.displayLinesScreen},
        {form.dateTimeButton, form.dateTimeScreen},
        {form.brightnessButton, form.brightnessScreen},
        {form.statusButton, form.statusScreen},
        {form.slaveDevicesButton, form.slaveDevicesScreen},
        {form.recalibrationButton, form.recalibrationScreen},
        {form.aboutButton, form.aboutWindow},
    };
    // The second round shows that closing a screen leaves both the menu and that screen usable: a
    // main window still blocked by the first round would not open anything.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [button, screen] : cases) {
            SCOPED_TRACE(button->objectName().toStdString());
            // The click is delivered synchronously, so this returns only after the screen has been
            // opened and closed again.
            QWidget* shown = ModalShownBy([&] { QTest::mouseClick(button, Qt::LeftButton); });
            EXPECT_EQ(shown, screen);
            EXPECT_FALSE(screen->isVisible());
        }
    }
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(MainMenu, RecalibrationAndAboutAreReachedByKeyboard) {
    form.show();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* screen;
    } cases[] = {{Qt::Key_F1, Qt::NoModifier, form.aboutWindow},
                 {Qt::Key_7, Qt::AltModifier, form.recalibrationScreen},
                 {Qt::Key_1, Qt::AltModifier, form.connectionDialog}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen->objectName().toStdString());
        // Shortcuts are matched against the active window, and the modal window closed in the
        // previous pass may have taken that role, so it is given back before each key.
        QApplication::setActiveWindow(&form);
        EXPECT_EQ(ModalShownBy([&] { QTest::keyClick(&form, c.key, c.modifiers); }), c.screen);
    }
}

TEST_F(MainMenu, ScreensAreCreatedOnceInTheirOrder) {
    EXPECT_EQ(form.connectionDialog->objectName(), QStringLiteral("Form2"));
    EXPECT_EQ(form.aboutWindow->objectName(), QStringLiteral("Form10"));
    // Qt appends a child to this list when it gets its parent, so positions in it stand for the
    // order of creation.
    const QObjectList& children = form.children();
    const QObject* order[] = {
        form.connectionDialog,   form.commChangeScreen,    form.displayLinesScreen,
        form.dateTimeScreen,     form.brightnessScreen,    form.statusScreen,
        form.slaveDevicesScreen, form.recalibrationScreen, form.aboutWindow};
    // Starting at -1 lets the first screen sit at index 0, and still catches one that is not a
    // child: indexOf then gives -1, which is not greater than any earlier position.
    qsizetype last = -1;
    for (const QObject* screen : order) {
        const qsizetype at = children.indexOf(const_cast<QObject*>(screen));
        EXPECT_GT(at, last) << screen->objectName().toStdString();
        last = at;
    }
}

TEST_F(MainMenu, StatusLineShowsTheConnectionAndTheLastExchangeOfAnyScreen) {
    auto* line = form.findChild<QLabel*>(QStringLiteral("StatusLine"));
    ASSERT_NE(line, nullptr);
    const QString path = QString::fromStdString(ResolvePortPath("COM1"));
    EXPECT_EQ(line->text(),
              QStringLiteral("COM 1 %1 · 9600 8n2 · dirección 1 · sin intercambios").arg(path));

    // An exchange recorded by the link (as every screen's are) shows at once, with its time.
    link.settings.baudIndex = 4;
    // Writing the settings directly does not by itself update the label here; the outcome recorded
    // below does. Indexes 4 and 2 must read as 19200 and 8e1.
    link.settings.frameFormatIndex = 2;
    link.settings.slaveAddress = 5;
    link.journal.Record(Outcome::Read);
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm"));
    // The label is read without running the event loop, so it has to be updated within the Record
    // call itself.
    EXPECT_TRUE(line->text().startsWith(
        QStringLiteral("COM 1 %1 · 19200 8e1 · dirección 5 · leído %2").arg(path, time)))
        << line->text().toStdString();
    EXPECT_TRUE(line->text().endsWith(QStringLiteral(" ✓")));

    link.journal.Record(Outcome::Missing);
    EXPECT_TRUE(line->text().contains(QStringLiteral("· sin respuesta ")));
    EXPECT_TRUE(line->text().endsWith(QStringLiteral(" ✗")));
    link.journal.Record(Outcome::NoPort);
    EXPECT_TRUE(line->text().contains(QStringLiteral("· puerto no disponible ")));

    // A screen that changes the connection and closes: the line follows.
    ModalShownBy([&] {
        // The index counts from zero, so 2 is shown as COM 3. It is set before the dialog opens,
        // and the label is checked after the dialog has closed.
        link.settings.portIndex = 2;
        form.OpenConnectionSettings();
    });
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("COM 3 "))) << line->text().toStdString();
}

// The connection settings changed after an exchange: the line shows the connection in use at
// once, not the previous one until the next exchange, and the outcome says where it happened.
TEST_F(MainMenu, StatusLineShowsTheConnectionInUseAsSoonAsTheSettingsChange) {
    auto* line = form.findChild<QLabel*>(QStringLiteral("StatusLine"));
    ASSERT_NE(line, nullptr);
    RecordOutcome(link, Outcome::Read);  // at COM 1, 9600 8n2, address 1
    // Queued first because OpenConnectionSettings blocks until the dialog closes. The frame format
    // is left alone, so index 1 still shows as 8n2 beside the new port, speed and address.
    QTimer::singleShot(0, [&] {
        form.connectionDialog->portList->setCurrentIndex(2);
        form.connectionDialog->speedList->setCurrentIndex(4);
        form.connectionDialog->addressEdit->setText(QStringLiteral("9"));
        form.connectionDialog->closeButton->click();
    });
    form.OpenConnectionSettings();
    // Stops here if closing the dialog did not apply the edits, since the texts below would then
    // fail for a different reason.
    ASSERT_EQ(link.settings.slaveAddress, 9);
    const QString path = QString::fromStdString(ResolvePortPath(link, 2));
    EXPECT_TRUE(line->text().startsWith(
        QStringLiteral("COM 3 %1 · 19200 8n2 · dirección 9 · leído ").arg(path)))
        << line->text().toStdString();
    // The suffix gives the port, line and address in use when the outcome was recorded, not the
    // ones just chosen.
    EXPECT_TRUE(line->text().endsWith(QStringLiteral(" ✓ (en COM 1 · 9600 8n2 · dirección 1)")))
        << line->text().toStdString();

    // The next exchange is on the connection in use: nothing more to say.
    RecordOutcome(link, Outcome::Missing);
    EXPECT_TRUE(line->text().startsWith(
        QStringLiteral("COM 3 %1 · 19200 8n2 · dirección 9 · sin respuesta ").arg(path)))
        << line->text().toStdString();
    // Ending on the mark proves the suffix is gone, as it would come after it.
    EXPECT_TRUE(line->text().endsWith(QStringLiteral(" ✗"))) << line->text().toStdString();
}

// Below the screens' buttons: finding a panel, saving and loading its configuration.
TEST_F(MainMenu, FindSaveAndLoadButtonsAfterTheScreens) {
    form.show();
    const QPushButton* order[] = {
        form.connectionButton,    form.displayLinesButton, form.dateTimeButton,
        form.brightnessButton,    form.statusButton,       form.slaveDevicesButton,
        form.recalibrationButton, form.aboutButton,        form.findPanelButton,
        form.saveButton,          form.loadButton};
    // Each button is compared with the one before it, so the three new ones must come below
    // aboutButton in this order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1]->y(), order[i]->y()) << i;
    EXPECT_EQ(form.findPanelButton->text(), QStringLiteral("Buscar panel"));
    EXPECT_EQ(form.saveButton->text(), QStringLiteral("Guardar configuración"));
    EXPECT_EQ(form.loadButton->text(), QStringLiteral("Cargar configuración"));
    // The start-up state is untouched.
    EXPECT_FALSE(link.portOpen());
    EXPECT_EQ(link.settings.baudIndex, 2);
    EXPECT_EQ(link.image[4002], 2u);
}

TEST_F(MainMenu, FindPanelOpensModallyByButtonAndByKeyboard) {
    form.show();
    EXPECT_EQ(ModalShownBy([&] { QTest::mouseClick(form.findPanelButton, Qt::LeftButton); }),
              form.FindPanel());
    QApplication::setActiveWindow(&form);
    // FindPanel() must return the same window that the shortcut opened, as it did for the button.
    EXPECT_EQ(ModalShownBy([&] { QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier); }),
              form.FindPanel());
    EXPECT_TRUE(form.isEnabled());
}
