#pragma once
// The screenshot programs' language (--lang en|es, Spanish unless given) and their check of
// captions wider than their widgets.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTextStream>
#include <cstring>

#include "lang/Language.h"

namespace hb27::tools {

// Takes "--lang CODE" out of the command line and loads that language into the application.
inline bool TakeLanguage(int& argc, char** argv, QCoreApplication& app, QTextStream& log) {
    Language language = Language::Spanish;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") != 0) continue;
        const auto asked = LanguageOfCode(QString::fromLocal8Bit(argv[i + 1]));
        if (!asked) {
            log << "unknown language " << argv[i + 1] << Qt::endl;
            return false;
        }
        language = *asked;
        for (int j = i; j + 2 <= argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    for (const QString& missing : InstallLanguage(app, language))
        log << "no translations in " << missing << Qt::endl;
    return true;
}

// Says which labels and buttons of a shown window do not show their whole caption; returns how
// many.
inline int ReportClipped(QWidget* window, QTextStream& log) {
    int clipped = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        QString text;
        int needed = 0;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && !l->text().isEmpty()) {
            text = l->text();
            needed = l->minimumSizeHint().width();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            text = b->text();
            needed = b->fontMetrics().horizontalAdvance(
                QString(text).remove(QLatin1Char('&')).trimmed());
        }
        if (needed > w->width()) {
            log << "clipped: " << window->objectName() << "/" << w->objectName() << " \"" << text
                << "\" needs " << needed << " px, has " << w->width() << Qt::endl;
            ++clipped;
        }
    }
    return clipped;
}

}  // namespace hb27::tools
