// The real message boxes: the reason of a failure stands in the box under its text, and the box's
// button speaks the language of the run.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "lang/Language.h"
#include "ui/Messages.h"

using namespace hb27;

namespace {

struct SeenBox {
    QString caption, text, reason, detail, ok;
};

// Shows a box through `show`, reads it as the operator sees it, and closes it.
SeenBox Seen(const std::function<void()>& show) {
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = {box->windowTitle(), box->text(), box->informativeText(), box->detailedText(),
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->text() : QString()};
        box->accept();
    });
    show();
    return seen;
}

}  // namespace

TEST(BoxMessages, AFailuresReasonIsReadInTheBoxAtOnce) {
    const struct {
        Language language;
        const char* ok;
    } cases[] = {{Language::Spanish, "Aceptar"}, {Language::English, "OK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(LanguageCode(c.language).toStdString());
        InstallLanguage(*QCoreApplication::instance(), c.language);
        BoxMessages messages;
        const SeenBox seen = Seen([&] {
            messages.ShowDetailed(QStringLiteral("Error de Comunicaciones"),
                                  QStringLiteral("Error"), MessageIcon::Error,
                                  QStringLiteral("/dev/ttyUSB0: no existe"));
        });
        EXPECT_EQ(seen.caption, QStringLiteral("Error"));
        EXPECT_EQ(seen.text, QStringLiteral("Error de Comunicaciones"));
        EXPECT_EQ(seen.reason, QStringLiteral("/dev/ttyUSB0: no existe"));
        EXPECT_TRUE(seen.detail.isEmpty());  // nothing behind a button
        EXPECT_EQ(QString(seen.ok).remove(QLatin1Char('&')), QString::fromUtf8(c.ok));
    }
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
}

// The box of a failed exchange offers the line doctor with one more button: its caption, text,
// icon and default button stay as they were; OK answers "no", the offer "yes", in both languages.
TEST(BoxMessages, TheOfferIsOneMoreButtonAndOkStaysTheDefault) {
    const struct {
        Language language;
        const char* offer;
    } cases[] = {{Language::Spanish, "Diagnosticar…"}, {Language::English, "Diagnose…"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(LanguageCode(c.language).toStdString());
        InstallLanguage(*QCoreApplication::instance(), c.language);
        EXPECT_EQ(DiagnoseOfferText(), QString::fromUtf8(c.offer));
        for (const bool take : {false, true}) {
            BoxMessages messages;
            QString caption, text, offer;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            bool okIsDefault = false;
            int buttons = 0;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                caption = box->windowTitle();
                text = box->text();
                icon = box->icon();
                buttons = static_cast<int>(box->buttons().size());
                okIsDefault = box->defaultButton() == box->button(QMessageBox::Ok);
                auto* offered = box->findChild<QAbstractButton*>(QStringLiteral("offerButton"));
                if (offered) offer = offered->text();
                (take && offered ? offered : box->button(QMessageBox::Ok))->click();
            });
            const bool taken = messages.ShowOffering(QStringLiteral("Error de Comunicaciones"),
                                                     QStringLiteral("Error"), MessageIcon::Error,
                                                     QString(), DiagnoseOfferText());
            EXPECT_EQ(taken, take);
            EXPECT_EQ(caption, QStringLiteral("Error"));
            EXPECT_EQ(text, QStringLiteral("Error de Comunicaciones"));
            EXPECT_EQ(icon, QMessageBox::Critical);
            EXPECT_EQ(buttons, 2);
            EXPECT_TRUE(okIsDefault);
            EXPECT_EQ(offer, QString::fromUtf8(c.offer));
        }
    }
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
}

// Without a doctor to open, the box of a failed exchange is the plain one; with one, the same
// box offers it and opens it when chosen, after the box.
TEST(CommunicationFailed, OffersTheDoctorOnlyWhenThereIsOne) {
    struct Recording final : Messages {
        void Show(const QString& text, const QString&, MessageIcon) override {
            log << QStringLiteral("show ") + text;
        }
        bool AskOkCancel(const QString&, const QString&, MessageIcon) override { return true; }
        bool ShowOffering(const QString& text, const QString&, MessageIcon, const QString&,
                          const QString& offer) override {
            log << QStringLiteral("offer ") + text + QStringLiteral(" / ") + offer;
            return true;
        }
        QStringList log;
    } messages;
    CommunicationFailed(messages, QStringLiteral("Error de Comunicaciones"));
    messages.lineDoctor = [&] { messages.log << QStringLiteral("doctor"); };
    CommunicationFailed(messages, QStringLiteral("Error de Comunicaciones"));
    EXPECT_EQ(messages.log, (QStringList{QStringLiteral("show Error de Comunicaciones"),
                                         QStringLiteral("offer Error de Comunicaciones / "
                                                        "Diagnosticar…"),
                                         QStringLiteral("doctor")}));
}
