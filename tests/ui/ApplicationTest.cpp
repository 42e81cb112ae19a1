// An error that escapes an event handler reaches the standard report and the program goes on.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "tests/common/RecordingMessages.h"
#include "ui/Application.h"

using namespace hb27;

class EscapedError : public ::testing::Test {
protected:
    void SetUp() override {
        app = static_cast<Application*>(qApp);
        previous = app->reporter();
        app->setReporter(&reports);
    }
    void TearDown() override { app->setReporter(previous); }

    Application* app = nullptr;
    Messages* previous = nullptr;
    test::RecordingMessages reports;
};

TEST_F(EscapedError, IsReportedCaptionedHB27AndTheProgramGoesOn) {
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        if (clicks == 1) throw std::runtime_error("'abc' is not a valid integer value");
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_EQ(reports.shown[0],
              (test::ShownMessage{QStringLiteral("'abc' is not a valid integer value"),
                                  QStringLiteral("HB27"), MessageIcon::Error}));
    QTest::mouseClick(&button, Qt::LeftButton);  // still alive, still handling events
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(reports.shown.size(), 1u);
}

TEST_F(EscapedError, AnythingThrownThatIsNoExceptionIsReportedWithAnEmptyText) {
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { throw 42; });
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_EQ(reports.shown[0].text, QString());
    EXPECT_EQ(reports.shown[0].caption, QStringLiteral("HB27"));
}

// The window system's title bar shows the application display name after every caption, and in
// place of an empty one, unless the display name is empty. The offscreen platform shows no title
// bar, so the rule itself is what is checked here.
TEST(Captions, NothingIsAddedToACaptionInTheTitleBar) {
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString());
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("HB27"));
}
