#pragma once
// The language the program speaks in this run: hb27's own texts (from the translations built
// into the program) and Qt's own (its dialogs' buttons, context menus), one language throughout.
// The windows' own texts are written in Spanish and hb27ctl's in English; each language loads the
// translation of the texts written in the other one.

#include <QString>
#include <QStringList>
#include <optional>

#include "link/exchange/Engine.h"
#include "link/exchange/FrameDecode.h"
#include "link/transport/PortDiagnosis.h"

class QCoreApplication;

namespace hb27 {

enum class Language { Spanish, English };

// "es" and "en", as --lang and the settings file write them.
QString LanguageCode(Language language);
std::optional<Language> LanguageOfCode(const QString& code);
// The codes known, for help texts: "en", "es".
QStringList LanguageCodes();

// The settings file's key of the language chosen in the main window.
inline constexpr char kLanguageKey[] = "ui/language";

// Loads the program's translations for `language` and Qt's own translations into `app` (the
// translators are the application's children). Loading again replaces what the last call loaded.
// Returns what could not be found (Qt's own translations are not installed, for instance); the
// program then goes on with the texts it has.
QStringList InstallLanguage(QCoreApplication& app, Language language);

// The language installed last (Spanish, or `before`, before any is).
Language InstalledLanguage();
Language InstalledLanguage(Language before);

// The words of frames (the monitor, hb27ctl --trace) in the language installed.
FrameWords InstalledFrameWords();

// An engine's outcome in the language installed: "sin respuesta" / "no answer", ...
QString ResultText(const EngineResult& result);

// Why a port will not open, or was lost, in the language installed, without the path: "no existe
// (¿adaptador desconectado?)" / "no such device (is the adapter plugged in?)"; empty for
// Kind::None. The windows and hb27ctl each put the path before it. In `language` when given,
// whether or not it is the one installed (hb27ctl speaks English before any is).
QString PortText(const PortDiagnosis& diagnosis);
QString PortText(const PortDiagnosis& diagnosis, Language language);

// The name the line is held under (link/exchange/LineOwner.h: the program's own holders, a job's
// window title, "hb27ctl") in the language installed; a name without a translation as it is.
QString HolderText(const std::string& holder);

}  // namespace hb27
