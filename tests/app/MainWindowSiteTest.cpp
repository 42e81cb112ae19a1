// "Sitio…" in the main window: the site file comes through the file dialog, and the panel picked
// in the site window becomes the connection of every screen, named on the status line until the
// connection is changed by hand.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/ConnectionDialog.h"
#include "app/MainWindow.h"
#include "dialogs/SiteDialog.h"
#include "link/transport/PortNames.h"
#include "screens/BrightnessScreen.h"
#include "tests/common/FastWaiter.h"
#include "tests/common/RecordingMessages.h"
#include "tests/common/SiteBuses.h"

namespace hb27 {
namespace {

class OneFile final : public FileDialogs {
public:
    explicit OneFile(QString path) : path_(std::move(path)) {}
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return path_;
    }

private:
    QString path_;
};

class SiteInMainWindow : public ::testing::Test {
protected:
    SiteInMainWindow() {
        link.answerBudget = std::chrono::milliseconds(200);
        link.waiter = &fast;
        form.SetFileDialogs(std::make_unique<OneFile>(QString::fromStdString(buses.site)));
    }
    ~SiteInMainWindow() override { ClosePort(link); }

    // Picks `panel` in the site window once its pass has ended, by a double click on its row.
    void Pick(SiteDialog* dialog, const QString& panel) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Checking(); }, 20000));
        for (int r = 0; r < dialog->model->rowCount(); ++r) {
            if (dialog->model->item(r, SiteDialog::PanelColumn)->text() != panel) continue;
            const QRect cell = dialog->panelList->visualRect(dialog->model->index(r, 1));
            QTest::mouseClick(dialog->panelList->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(dialog->panelList->viewport(), Qt::LeftButton, {}, cell.center());
            return;
        }
        FAIL() << panel.toStdString();
    }

    // The brightness screen's read, as the operator starts it; the day brightness it shows.
    QString ReadBrightness() {
        QTimer::singleShot(0, [&] {
            QTest::mouseClick(form.brightnessScreen->findChild<QPushButton*>("SpeedButton2"),
                              Qt::LeftButton);
            form.brightnessScreen->close();
        });
        form.OpenBrightness();
        return form.brightnessScreen->findChild<QLineEdit*>("Edit1")->text();
    }

    test::SiteBuses buses;
    test::FastWaiter fast;
    Link link;
    test::RecordingMessages messages;
    MainWindow form{link, messages};
};

TEST_F(SiteInMainWindow, ThePanelPickedBecomesTheConnectionOfEveryScreen) {
    EXPECT_EQ(form.siteButton->objectName(), "siteButton");
    EXPECT_EQ(form.siteButton->text(), "Sitio…");
    // "Sitio…" asks for the file and shows its panels; a double click on "sur-1" picks it.
    QTimer::singleShot(0, [&] {
        SiteDialog* dialog = form.Site();
        EXPECT_TRUE(dialog->isVisible());
        Pick(dialog, "sur-1");
    });
    QTest::mouseClick(form.siteButton, Qt::LeftButton);
    EXPECT_FALSE(form.Site()->isVisible());
    EXPECT_TRUE(messages.shown.empty());

    // As the connection settings would set them: COM 1 leads to the bus's port, at its line, at
    // the panel's address.
    EXPECT_EQ(link.settings.portIndex, 0);
    EXPECT_EQ(ResolvePortPath(link, 0), buses.south->Path());
    EXPECT_EQ(link.settings.frameFormatIndex, 0);  // 8n1
    EXPECT_EQ(link.settings.baudIndex, 4);         // 19200
    EXPECT_EQ(link.settings.slaveAddress, 4);
    EXPECT_TRUE(form.StatusLine->text().startsWith(QString::fromStdString(
        "Prueba · sur-1 · COM 1 " + buses.south->Path() + " · 19200 8n1 · dirección 4 · ")))
        << form.StatusLine->text().toStdString();

    // A screen now reads that panel.
    buses.south->ClearExchanges();
    buses.north->ClearExchanges();
    EXPECT_EQ(ReadBrightness(), "44");
    EXPECT_EQ(test::SiteBuses::Asked(*buses.south, 4).front(), (std::pair<int, int>{4025, 4}));
    EXPECT_EQ(buses.north->ExchangeCount(), 0u);
    EXPECT_TRUE(form.StatusLine->text().startsWith("Prueba · sur-1 · "));

    // The next panel of the site, on the other bus: no address typed.
    form.Site()->show();
    form.Site()->Check();
    Pick(form.Site(), "norte-1");
    EXPECT_EQ(ResolvePortPath(link, 0), buses.north->Path());
    EXPECT_EQ(link.settings.slaveAddress, 3);
    EXPECT_EQ(link.settings.frameFormatIndex, 1);  // 8n2
    EXPECT_EQ(link.settings.baudIndex, 2);         // 9600
    EXPECT_TRUE(form.StatusLine->text().startsWith("Prueba · norte-1 · COM 1 "))
        << form.StatusLine->text().toStdString();
    buses.south->ClearExchanges();
    EXPECT_EQ(ReadBrightness(), "11");
    EXPECT_EQ(buses.south->ExchangeCount(), 0u);
    EXPECT_TRUE(messages.shown.empty());

    // The address changed by hand: the status line no longer names the site's panel.
    QTimer::singleShot(0, [&] {
        form.connectionDialog->addressEdit->setText("9");
        QTest::mouseClick(form.connectionDialog->closeButton, Qt::LeftButton);
    });
    form.OpenConnectionSettings();
    EXPECT_EQ(link.settings.slaveAddress, 9);
    EXPECT_FALSE(form.StatusLine->text().contains("Prueba"))
        << form.StatusLine->text().toStdString();
    EXPECT_TRUE(form.StatusLine->text().contains("dirección 9"));
}

TEST_F(SiteInMainWindow, ABadSiteFileIsRefusedAndNoWindowShows) {
    const std::string bad = buses.Write("bad.toml", "name = \"x\"\n[[bus]]\nname = \"b\"\n");
    form.SetFileDialogs(std::make_unique<OneFile>(QString::fromStdString(bad)));
    QTest::mouseClick(form.siteButton, Qt::LeftButton);
    EXPECT_FALSE(form.Site()->isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QString::fromStdString("El archivo de sitio no se puede usar:\n" + bad +
                                     ":2:1: bus 'b' has no 'port'"));
    EXPECT_EQ(link.settings.slaveAddress, 1);
}

}  // namespace
}  // namespace hb27
