#include "lang/Language.h"

#include "link/exchange/LineOwner.h"
#include "link/words/PortWords.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace hb27 {
namespace {

// Which translations a language needs: ours, built into the program, and Qt's own, from the
// system's Qt (Debian: qt6-translations-l10n). Qt's texts are written in English.
struct LanguageFiles {
    Language language;
    const char* code;
    bool qtOwn;
};
constexpr LanguageFiles kLanguages[] = {
    {Language::English, "en", false},
    {Language::Spanish, "es", true},
};

const LanguageFiles& FilesOf(Language language) {
    for (const LanguageFiles& l : kLanguages)
        if (l.language == language) return l;
    // A value outside the table falls back to the first row, English, so the reference is valid
    // for whatever enum value comes in.
    return kLanguages[0];
}

// The translators installed by InstallLanguage, named so the next call finds and replaces them.
const char kTranslatorName[] = "hb27-translator";

// Words written in Spanish, in `language`: through the translations installed when they are that
// language's, else through a translation of its own (the English of a run that installed none).
QString SpanishWordsIn(Language language, const char* context, const char* written) {
    if (QCoreApplication::instance() && language == InstalledLanguage())
        return QCoreApplication::translate(context, written);
    if (language == Language::Spanish) return QString::fromUtf8(written);
    static const QTranslator* const english = [] {
        auto* translator = new QTranslator;  // for the life of the program
        if (!translator->load(QStringLiteral("hb27_en"), QStringLiteral(":/i18n")))
            return translator;  // empty: the words stay as written
        return translator;
    }();
    const QString text = english->translate(context, written);
    return text.isEmpty() ? QString::fromUtf8(written) : text;
}

}  // namespace

QString LanguageCode(Language language) {
    return QString::fromLatin1(FilesOf(language).code);
}

std::optional<Language> LanguageOfCode(const QString& code) {
    for (const LanguageFiles& l : kLanguages)
        if (code == QLatin1String(l.code)) return l.language;
    return std::nullopt;
}

QStringList LanguageCodes() {
    QStringList codes;
    for (const LanguageFiles& l : kLanguages)
        codes << QString::fromLatin1(l.code);
    // Sorted here so that the help text does not depend on the order of the table's rows.
    codes.sort();
    return codes;
}

QStringList InstallLanguage(QCoreApplication& app, Language language) {
    // Only direct children with this object name are taken, so a translator installed elsewhere
    // under another name stays. findChildren returns a list of its own, which deleting the
    // children does not disturb.
    for (QTranslator* old : app.findChildren<QTranslator*>(QString::fromLatin1(kTranslatorName),
                                                           Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    const LanguageFiles& files = FilesOf(language);
    const QString code = QString::fromLatin1(files.code);
    QStringList missing;
    auto load = [&](const QString& name, const QString& folder) {
        auto* translator = new QTranslator(&app);
        translator->setObjectName(QString::fromLatin1(kTranslatorName));
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            missing << folder + QLatin1Char('/') + name + QStringLiteral(".qm");
            delete translator;
        }
    };
    load(QStringLiteral("hb27_") + code, QStringLiteral(":/i18n"));
    if (files.qtOwn)
        load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Set even when a file was missing: the property tells the language asked for, not what could
    // be loaded.
    app.setProperty("hb27Language", code);
    return missing;
}

FrameWords InstalledFrameWords() {
    return {[](const char* written) {
        return QCoreApplication::translate("hb27::FrameWords", written).toStdString();
    }};
}

QString ResultText(const EngineResult& result) {
    return QString::fromStdString(Describe(result, InstalledFrameWords()));
}

QString PortText(const PortDiagnosis& diagnosis) {
    return PortText(diagnosis, InstalledLanguage());
}

QString PortText(const PortDiagnosis& diagnosis, Language language) {
    const FrameWords words{[language](const char* written) {
        return SpanishWordsIn(language, kPortWordsContext, written).toStdString();
    }};
    return QString::fromStdString(PortProblemWords(diagnosis, words));
}

QString HolderText(const std::string& holder) {
    return QCoreApplication::translate(kHolderContext, holder.c_str());
}

Language InstalledLanguage() {
    return InstalledLanguage(Language::Spanish);
}

Language InstalledLanguage(Language before) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app) return before;
    return LanguageOfCode(app->property("hb27Language").toString()).value_or(before);
}

}  // namespace hb27
