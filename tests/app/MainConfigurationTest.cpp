// The main window's buttons for finding a panel and saving and loading its configuration: after
// the screens' buttons, which keep their order, and reachable by keyboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "FindPanel.h"
#include "Main.h"
#include "RecordingMessages.h"

using namespace hb27;

// Drives the main form through simulated clicks and keystrokes, with a Link and a message recorder
// built anew for each test. ModalShownBy catches the window an action opens modally, closes it and
// returns it, so a test can compare it with the panel the form hands out. Positions and captions
// are read from the form's own buttons.
class MainConfiguration : public ::testing::Test {
protected:
    QWidget* ModalShownBy(const std::function<void()>& action) {
        QWidget* seen = nullptr;
        // Queued before the action because a modal dialog blocks inside it; the dialog's own event
        // loop runs the timer, and closing the window lets the action return.
        QTimer::singleShot(0, [&] {
            seen = QApplication::activeModalWidget();
            if (seen) seen->close();
        });
        action();
        return seen;
    }

    Link link;
    test::RecordingMessages messages;
    TForm1 form{link, messages};
};

TEST_F(MainConfiguration, ThreeButtonsAfterTheScreens) {
    form.show();
    const QPushButton* order[] = {form.SpeedButton4, form.SpeedButton1, form.SpeedButton2,
                                  form.SpeedButton3, form.SpeedButton5, form.SpeedButton6,
                                  form.SpeedButton7, form.SpeedButton8, form.findPanelButton,
                                  form.saveButton,   form.loadButton};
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

TEST_F(MainConfiguration, FindPanelOpensModallyByButtonAndByKeyboard) {
    form.show();
    EXPECT_EQ(ModalShownBy([&] { QTest::mouseClick(form.findPanelButton, Qt::LeftButton); }),
              form.FindPanel());
    // A key shortcut is matched in the active window, so the form takes activation back after the
    // dialog.
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(ModalShownBy([&] { QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier); }),
              form.FindPanel());
    EXPECT_TRUE(form.isEnabled());
}
