// The about screen: its texts, the title's colour cycle and the web address.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/AboutWindow.h"

using namespace hb27;

namespace {

// Drives the about screen through its public widgets and checks its texts, the cycle of the
// title's colour and which addresses a click opens. The colour is read in two ways: from the
// label's palette, which is what is painted, and from the window's own TitleColour(), which also
// counts the ticks of hidden time. The cycle is mostly stepped by NextTitleColour() or a
// ManualClock, and a UrlRecorder takes the desktop's place when links are clicked.
QColor TitleColour(const AboutWindow& form) {
    return form.titleLabel->palette().color(QPalette::WindowText);
}

// A monotonic clock moved by hand.
struct ManualClock {
    // Shared, not held by value: the function Read() returns has its own copy of this pointer, so
    // an Advance() made after the window was built still reaches it.
    std::shared_ptr<std::chrono::milliseconds> now =
        std::make_shared<std::chrono::milliseconds>(1'000'000);
    AboutWindow::Clock Read() const {
        return [now = now] { return *now; };
    }
    void Advance(std::chrono::milliseconds by) { *now += by; }
};

const QColor kAqua(0, 255, 255), kRed(255, 0, 0);

}  // namespace

TEST(AboutScreen, ShowsNameVersionAndMaker) {
    AboutWindow form;
    EXPECT_EQ(form.titleLabel->text(), QStringLiteral("PX7  QM9 Configuration software"));
    EXPECT_EQ(form.versionLabel->text(), QStringLiteral("Ver.: 1.0.0"));
    EXPECT_EQ(form.addressLabel->text(), form.Settings().makerWebAddress);
    EXPECT_EQ(form.closeButton->text(), QStringLiteral("Close"));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.colourTimer->interval(), 200);
    EXPECT_FALSE(form.colourTimer->isActive()) << "hidden, nothing wakes the program for the title";
    form.show();
    EXPECT_TRUE(form.colourTimer->isActive());
}

// The number form has red in its low byte: 0x00ffff00 is blue ff, green ff and red 00, thus aqua,
// and 0x000000ff is red alone. While the window is shown, palette and number must agree at each
// tick.
TEST(AboutScreen, TitleTurnsAquaAfterOddTicksAndRedAfterEven) {
    AboutWindow form;
    form.show();
    form.colourTimer->stop();  // ticks by hand
    const QColor aqua(0, 255, 255), red(255, 0, 0);
    for (int tick = 1; tick <= 6; ++tick) {
        SCOPED_TRACE(tick);
        form.NextTitleColour();
        EXPECT_EQ(TitleColour(form), tick % 2 ? aqua : red);
        EXPECT_EQ(form.TitleColour(), tick % 2 ? 0x00ffff00u : 0x000000ffu);
    }
}

TEST(AboutScreen, CycleGoesOnWhileHiddenAndAcrossShowings) {
    ManualClock clock;
    AboutWindow form(nullptr, {}, clock.Read());
    form.show();
    form.closeButton->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.colourTimer->isActive());
    // At 200 ms a tick, 399 ms hold one whole tick and 400 ms hold two. The timer is stopped, so
    // the count comes from the clock alone.
    clock.Advance(std::chrono::milliseconds(399));
    EXPECT_EQ(form.TitleColour(), 0x00ffff00u);  // one tick: aqua
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(form.TitleColour(), 0x000000ffu);  // two ticks: red
    form.show();
    EXPECT_EQ(TitleColour(form), kRed);
    EXPECT_TRUE(form.colourTimer->isActive());
    form.NextTitleColour();
    EXPECT_EQ(TitleColour(form), kAqua);

    // Days hidden count as many ticks as they hold: 432,000 a day, and one more.
    form.hide();
    // Ten days hold 4,320,000 ticks, an even number that leaves the colour as it was, and the
    // extra 200 ms add one. The title was aqua before hiding, so it must now be red.
    clock.Advance(std::chrono::hours(24 * 10) + std::chrono::milliseconds(200));
    EXPECT_EQ(form.TitleColour(), 0x000000ffu);
    form.show();
    EXPECT_EQ(TitleColour(form), kRed);
}

TEST(AboutScreen, HiddenOnTheRealClockTheCycleStillMoves) {
    AboutWindow form;
    const std::uint32_t start = form.TitleColour();
    // Runs the event loop for up to ten periods of 200 ms, with the timer off.
    QTRY_VERIFY_WITH_TIMEOUT(form.TitleColour() != start, 2000);
    EXPECT_FALSE(form.colourTimer->isActive());
}

TEST(AboutScreen, HiddenTheCycleCountsOnWithoutTouchingTheTitle) {
    ManualClock clock;
    AboutWindow form(nullptr, {}, clock.Read());
    form.colourTimer->stop();
    // The manual clock stands still here, so the three steps are the only ticks. The count moves
    // on while the label keeps its palette, until show() paints the current colour.
    const QPalette before = form.titleLabel->palette();
    form.NextTitleColour();  // aqua
    form.NextTitleColour();  // red
    form.NextTitleColour();  // aqua
    EXPECT_EQ(form.TitleColour(), 0x00ffff00u);
    EXPECT_EQ(form.titleLabel->palette(), before);
    form.show();
    EXPECT_EQ(TitleColour(form), kAqua);
    form.hide();
    form.NextTitleColour();
    EXPECT_EQ(TitleColour(form), kAqua);
    form.show();
    EXPECT_EQ(TitleColour(form), kRed);
}

// Stands in for the desktop's handler of a URL scheme. setUrlHandler() finds the slot by its name,
// so the class needs Q_OBJECT and open() must stay a slot.
class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened.push_back(url); }

public:
    std::vector<QUrl> opened;
};

TEST(AboutScreen, AClickOpensOnlyAWebAddressThroughTheDesktop) {
    UrlRecorder recorder;
    // The schemes to be refused are caught too: a file or mail address passed on would be recorded
    // and fail the count instead of starting a program.
    for (const char* scheme : {"https", "http", "file", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");

    AboutWindow web(nullptr,
                    {QStringLiteral("Maker"), QStringLiteral("https://example.org/panels")});
    web.show();
    QTest::mouseClick(web.addressLabel, Qt::LeftButton);
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened[0], QUrl(QStringLiteral("https://example.org/panels")));

    for (const char* address : {"file:///etc/passwd", "mailto:x@example.org", "; rm -rf /", ""}) {
        SCOPED_TRACE(address);
        AboutWindow other(nullptr, {QStringLiteral("Maker"), QString::fromLatin1(address)});
        other.show();
        QTest::mouseClick(other.addressLabel, Qt::LeftButton);
        EXPECT_EQ(recorder.opened.size(), 1u);
        EXPECT_TRUE(other.isVisible());
    }
    // Handlers are set for the whole process, so they are taken back before the recorder goes out
    // of scope.
    for (const char* scheme : {"https", "http", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

// The documentation installed next to the program (<prefix>/share/doc/hb27 for <prefix>/bin),
// written for one test and removed after it.
class InstalledDocumentation : public ::testing::Test {
protected:
    void SetUp() override {
        QDir folder(DocumentationFolder());
        // Noted before mkpath() makes the folder, since TearDown() may remove all of it only if
        // this test made it.
        created = !folder.exists();
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        QFile readme(folder.filePath(QStringLiteral("README.md")));
        ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
        readme.write("# HB27\n");
    }
    void TearDown() override {
        QDir folder(DocumentationFolder());
        if (created) {
            folder.removeRecursively();
        } else {
            folder.remove(QStringLiteral("README.md"));
        }
    }
    bool created = false;
};

TEST_F(InstalledDocumentation, TheAddressIsTheInstalledReadmeAndAClickOpensItOnly) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const QUrl readme = QUrl::fromLocalFile(DocumentationFolder() + QStringLiteral("/README.md"));
    EXPECT_EQ(DocumentationAddress(), readme.toString());

    AboutWindow form;
    form.show();
    EXPECT_EQ(form.addressLabel->text(), readme.toString());
    EXPECT_TRUE(form.addressLabel->isVisible());
    EXPECT_FALSE(form.addressLabel->text().contains(QStringLiteral("example.")));
    QTest::mouseClick(form.addressLabel, Qt::LeftButton);
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened[0], readme);

    // Only files of that folder: not one beside it, above it or missing.
    for (const QString& path :
         {DocumentationFolder() + QStringLiteral("/../README.md"),
          DocumentationFolder() + QStringLiteral("/missing.md"), QStringLiteral("/etc/hostname")}) {
        // The first path begins with the folder's own name and leaves it by "..", so comparing the
        // start of the text would not be enough to refuse it.
        SCOPED_TRACE(path.toStdString());
        AboutWindow other(nullptr, {QStringLiteral("Maker"), QUrl::fromLocalFile(path).toString()});
        other.show();
        QTest::mouseClick(other.addressLabel, Qt::LeftButton);
        EXPECT_EQ(recorder.opened.size(), 1u);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // Not installed: no address (one test only, as the folder is shared by every test process).
    QFile::remove(DocumentationFolder() + QStringLiteral("/README.md"));
    EXPECT_EQ(DocumentationAddress(), QString());
}

TEST(AboutScreen, WithoutAnAddressThereIsNoLink) {
    AboutWindow form(nullptr, {QStringLiteral("Maker"), QString()});
    form.show();
    EXPECT_FALSE(form.addressLabel->isVisible());
    EXPECT_TRUE(form.titleLabel->isVisible());
}

#include "AboutWindowTest.moc"
