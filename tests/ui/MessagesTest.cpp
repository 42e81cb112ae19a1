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
