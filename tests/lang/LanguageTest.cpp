// One language at a time: every translation finished, every window of our own in the language
// of the run (no text of the other one), no accelerator used twice in a window, no caption
// wider than its widget; hb27ctl in English by default and in Spanish when asked.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <map>
#include <set>

#include "app/ConnectionDialog.h"
#include "app/DeviceChooser.h"
#include "app/MainWindow.h"
#include "dialogs/EngineTexts.h"
#include "dialogs/FindPanel.h"
#include "dialogs/LineDoctor.h"
#include "dialogs/LoadConfiguration.h"
#include "dialogs/SaveConfiguration.h"
#include "dialogs/SiteDialog.h"
#include "lang/Language.h"
#include "monitor/Monitor.h"
#include "screens/BrightnessScreen.h"
#include "screens/CommChangeScreen.h"
#include "screens/DateTimeScreen.h"
#include "screens/DisplayLinesScreen.h"
#include "screens/RecalibrationScreen.h"
#include "screens/SlaveDevicesScreen.h"
#include "screens/StatusScreen.h"
#include "tests/common/RecordingMessages.h"
#include "tests/common/SimulatedPanel.h"
#include "ui/FileDialogs.h"
#include "ui/PortTexts.h"

namespace hb27 {
namespace {

// One message element of a translation file. A plain message ends up with a single translation; a
// plural one gets a string for each numerusform it holds. An empty list therefore means that the
// message had no translation at all.
struct Entry {
    QString source;
    QStringList translations;  // one, or the plural forms
};

// Reads the file as a stream of tags, so the message being read is always entries.back(): a
// message tag adds it, and the tags after it fill it in. Problems are reported with EXPECT, since
// ASSERT can't be used in a function that returns a value; the caller still gets whatever was
// read.
std::vector<Entry> ReadTs(const QString& name) {
    QFile file(QStringLiteral(HB27_SOURCE_DIR "/translations/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<Entry> entries;
    // Carried from a message tag to its translation tag, which comes in a later turn of the loop
    // and doesn't itself say whether the message has plural forms.
    bool numerus = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto tag = xml.name();
        if (tag == QLatin1String("message")) {
            entries.push_back({});
            numerus = xml.attributes().value(QStringLiteral("numerus")) == QLatin1String("yes");
        } else if (tag == QLatin1String("source") && !entries.empty()) {
            entries.back().source = xml.readElementText();
        } else if (tag == QLatin1String("translation") && !entries.empty()) {
            // A finished translation has no type attribute. It must be looked at before
            // readElementText(), which moves the reader on to the closing tag, where the
            // attributes are gone.
            EXPECT_TRUE(xml.attributes().value(QStringLiteral("type")).isEmpty())
                << name.toStdString()
                << ": unfinished or obsolete: " << entries.back().source.toStdString();
            // In a plural message the translation tag holds numerusform tags rather than text, and
            // readElementText() raises an error on a child tag. It is left alone here so that the
            // loop reaches each form by itself.
            if (!numerus) entries.back().translations << xml.readElementText();
        } else if (tag == QLatin1String("numerusform") && !entries.empty()) {
            entries.back().translations << xml.readElementText();
        }
    }
    // atEnd() is also true after a parse error, so a broken file ends the loop just as a whole one
    // does; only this check tells them apart.
    EXPECT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
    // Checked once the whole file is read, because a message with no translation tag never enters
    // the branches above that look at translations.
    for (const Entry& e : entries) {
        EXPECT_FALSE(e.translations.isEmpty())
            << name.toStdString() << ": " << e.source.toStdString();
        for (const QString& t : e.translations)
            EXPECT_FALSE(t.isEmpty()) << name.toStdString() << ": " << e.source.toStdString();
    }
    return entries;
}

TEST(Translations, EveryTextOfEveryFileIsTranslated) {
    for (const char* name :
         {"hb27_en.ts", "hb27_es.ts", "hb27_en_plurals.ts", "hb27_es_plurals.ts"}) {
        SCOPED_TRACE(name);
        // A file without messages would pass the checks inside ReadTs, which go message by
        // message, so an empty result has to fail here.
        EXPECT_FALSE(ReadTs(QString::fromLatin1(name)).empty());
    }
}

// A text as a pattern: its numbers (%1, %n) stand for anything.
QRegularExpression Pattern(const QString& text) {
    // Escaped before anything else, so that brackets, dots and question marks in a caption count
    // as plain characters.
    QString p = QRegularExpression::escape(text);
    p.replace(QRegularExpression(QStringLiteral("%(?:\\\\)?[0-9n]")), QStringLiteral(".*"));
    // Anchored at both ends: a text is of the other language only when the whole of it matches,
    // not when a short word of that language turns up inside a longer caption.
    return QRegularExpression(QStringLiteral("^") + p + QStringLiteral("$"),
                              QRegularExpression::DotMatchesEverythingOption);
}

// The windows' texts written in Spanish that English says otherwise, and their English.
struct Foreign {
    std::vector<QRegularExpression> spanishOnly, englishOnly;
};
// One file gives both sides: in hb27_en.ts the sources are the Spanish texts and the translations
// the English ones. The sets drop repeats, and the plural files are not read here.
Foreign ForeignTexts() {
    std::set<QString> spanish, english;
    for (const Entry& e : ReadTs(QStringLiteral("hb27_en.ts"))) {
        spanish.insert(e.source);
        for (const QString& t : e.translations)
            english.insert(t);
    }
    // Words the languages share ("Error", "Monitor", "COM %1") belong to both.
    Foreign f;
    // A text found in both sets, such as "Error", goes into neither list, so it is accepted in
    // both runs. Texts of one or two characters are left out as well, being too short to tell a
    // language by.
    for (const QString& s : spanish)
        if (!english.count(s) && s.size() > 2) f.spanishOnly.push_back(Pattern(s));
    for (const QString& s : english)
        if (!spanish.count(s) && s.size() > 2) f.englishOnly.push_back(Pattern(s));
    return f;
}

// The kind comes last in what, and ExpectAcceleratorsOnce picks texts by that ending; a change to
// the format built in TextsOf has to keep it there.
struct Shown {
    QString what;  // the widget's name and the kind of text
    QString text;
};

// Every text a window shows of its own: captions, titles, tips, list entries, column headings.
std::vector<Shown> TextsOf(QWidget* window) {
    std::vector<Shown> texts;
    auto add = [&](QWidget* w, const char* kind, const QString& text) {
        if (!text.trimmed().isEmpty())
            texts.push_back({window->objectName() + "/" + w->objectName() + " " + kind, text});
    };
    // findChildren() goes through all levels but leaves out the window itself, which is put in
    // front so that its own title and tip are covered.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (w->window() != window) continue;  // a window of its own, walked on its own
        add(w, "title", w->windowTitle());
        add(w, "tip", w->toolTip());
        // Separate tests rather than an else chain, as one widget can give several texts: a button
        // with a tip adds both its tip and its caption.
        if (auto* l = qobject_cast<QLabel*>(w)) add(w, "label", l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, "button", b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, "group", g->title());
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                add(w, "item", c->itemText(i));
        // Only the first column of the top-level entries is taken; nested entries and the tree's
        // own column headings are not.
        if (auto* t = qobject_cast<QTreeWidget*>(w))
            for (int i = 0; i < t->topLevelItemCount(); ++i)
                add(w, "item", t->topLevelItem(i)->text(0));
        if (auto* v = qobject_cast<QTableView*>(w); v && v->model())
            for (int c = 0; c < v->model()->columnCount(); ++c)
                add(w, "heading", v->model()->headerData(c, Qt::Horizontal).toString());
    }
    return texts;
}

// The captions a window shows, each whole within its widget.
void ExpectNothingClipped(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the widget would show if the window did. Hidden widgets, such
        // as those on a page not in front, are skipped, since their size need not have been laid
        // out.
        if (w->window() != window || !w->isVisibleTo(window)) continue;
        // A label that wraps can go on to another line, so its width proves nothing. For the
        // others the minimum size hint is the room that the text needs on one line.
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && !l->text().isEmpty()) {
            EXPECT_LE(l->minimumSizeHint().width(), l->width())
                << window->objectName().toStdString() << "/" << l->objectName().toStdString()
                << ": \"" << l->text().toStdString() << "\" is clipped";
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            // The & is drawn as an underline and takes no room, so "&Guardar" is measured as
            // "Guardar". Only the text is compared with the width: the button's frame and icon are
            // not counted.
            const int textWidth = b->fontMetrics().horizontalAdvance(
                QString(b->text()).remove(QLatin1Char('&')).trimmed());
            EXPECT_LE(textWidth, b->width())
                << window->objectName().toStdString() << "/" << b->objectName().toStdString()
                << ": \"" << b->text().toStdString() << "\" is clipped";
        }
    }
}

// Within one window each accelerator (&x) is used once.
void ExpectAcceleratorsOnce(QWidget* window) {
    // Keyed by the letter in lower case, so &G and &g clash. TextsOf doesn't ask about visibility,
    // so a hidden button's accelerator counts too.
    std::map<QChar, QString> used;
    static const QRegularExpression accel(QStringLiteral("&([^&])"));
    for (const Shown& s : TextsOf(window)) {
        // Titles, tips, list entries and headings are passed over, because an & in them doesn't
        // make an accelerator.
        if (!s.what.endsWith(QLatin1String("label")) && !s.what.endsWith(QLatin1String("button")) &&
            !s.what.endsWith(QLatin1String("group")))
            continue;
        const auto m = accel.match(s.text);
        if (!m.hasMatch()) continue;
        const QChar key = m.captured(1).at(0).toLower();
        // Looked up before it is stored, or each letter would clash with itself. used[key] in the
        // message is evaluated only on a failure, when the entry already exists, so it never adds
        // one.
        EXPECT_FALSE(used.count(key))
            << window->objectName().toStdString() << ": &" << QString(key).toStdString() << " in \""
            << s.text.toStdString() << "\" and \"" << used[key].toStdString() << '"';
        used[key] = s.text;
    }
}

// The language belongs to the application object that all tests of the process share. TearDown
// puts Spanish back even when a test stops early, so the next one starts from a known language.
class WindowLanguage : public ::testing::TestWithParam<Language> {
protected:
    void TearDown() override { InstallLanguage(*QCoreApplication::instance(), Language::Spanish); }
};

TEST_P(WindowLanguage, EveryWindowSpeaksOnlyTheLanguageOfTheRun) {
    const Language language = GetParam();
    EXPECT_TRUE(InstallLanguage(*QCoreApplication::instance(), language).isEmpty());
    const Foreign foreign = ForeignTexts();
    const auto& wrong = language == Language::English ? foreign.spanishOnly : foreign.englishOnly;

    test::RecordingMessages messages;
    Link link;
    MainWindow form1(link, messages);
    QWidget* const windows[] = {&form1,
                                form1.connectionDialog,
                                form1.commChangeScreen,
                                form1.displayLinesScreen,
                                form1.dateTimeScreen,
                                form1.brightnessScreen,
                                form1.statusScreen,
                                form1.slaveDevicesScreen,
                                form1.recalibrationScreen,
                                form1.aboutWindow,
                                form1.connectionDialog->Chooser(),
                                form1.FindPanel(),
                                form1.SaveConfiguration(),
                                form1.LoadConfiguration(),
                                form1.Monitor(),
                                form1.Site(),
                                form1.LineDoctor()};
    int checked = 0;
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        QCoreApplication::processEvents();
        for (const Shown& s : TextsOf(window)) {
            ++checked;
            for (const QRegularExpression& p : wrong)
                EXPECT_FALSE(p.match(s.text).hasMatch())
                    << s.what.toStdString() << ": \"" << s.text.toStdString()
                    << "\" is of the other language (" << p.pattern().toStdString() << ")";
        }
        ExpectAcceleratorsOnce(window);
        ExpectNothingClipped(window);
        window->hide();
    }
    EXPECT_GT(checked, 150);

    // Qt's own words: its buttons speak the language too.
    QMessageBox box(QMessageBox::Information, QStringLiteral("x"), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    const QString ok = box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&'));
    const QString cancel = box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&'));
    if (language == Language::English) {
        EXPECT_EQ(ok, QStringLiteral("OK"));
        EXPECT_EQ(cancel, QStringLiteral("Cancel"));
    } else {
        EXPECT_EQ(ok, QStringLiteral("Aceptar"));
        EXPECT_EQ(cancel, QStringLiteral("Cancelar"));
    }
}

// The line doctor's window after a run against an echoing line: its findings (the doctor's words,
// written in Spanish below the windows) and their fix in the language of the run, the holder's
// name too, and nothing of the other language in the window.
TEST_P(WindowLanguage, TheLineDoctorAndItsFindingsSpeakTheLanguageOfTheRun) {
    using namespace std::chrono_literals;
    const Language language = GetParam();
    const bool english = language == Language::English;
    EXPECT_TRUE(InstallLanguage(*QCoreApplication::instance(), language).isEmpty());
    const Foreign foreign = ForeignTexts();
    const auto& wrong = english ? foreign.spanishOnly : foreign.englishOnly;

    test::SimulatedPanel sim;
    sim.panel.InjectFault({sim::Fault::Kind::Echo, -1});
    Link link;
    link.settings.baudIndex = 2;  // 9600, as start-up leaves it and the panel listens
    LineDoctorDialog doctor(link);
    doctor.options.listen = 200ms;
    doctor.options.asks = 3;
    doctor.options.search = false;
    doctor.show();
    doctor.Diagnose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !doctor.Diagnosing(); }, 60000));
    ASSERT_FALSE(doctor.Rows().empty());

    for (const Shown& s : TextsOf(&doctor))
        for (const QRegularExpression& p : wrong)
            EXPECT_FALSE(p.match(s.text).hasMatch())
                << s.what.toStdString() << ": \"" << s.text.toStdString()
                << "\" is of the other language (" << p.pattern().toStdString() << ")";
    ExpectAcceleratorsOnce(&doctor);
    ExpectNothingClipped(&doctor);
    EXPECT_EQ(doctor.windowTitle(), english ? QStringLiteral("Line diagnosis")
                                            : QStringLiteral("Diagnóstico de la línea"));
    EXPECT_EQ(HolderText(kLineDoctorHolder), doctor.windowTitle());

    // Each finding's words as the doctor writes them (Spanish) in Spanish, and not in English.
    for (std::size_t i = 0; i < doctor.Findings().size(); ++i) {
        const jobs::DoctorFinding& f = doctor.Findings()[i];
        const QString written = QString::fromStdString(jobs::DoctorWords(f.line)).toHtmlEscaped();
        SCOPED_TRACE(written.toStdString());
        EXPECT_EQ(doctor.Rows()[i].text->text().contains(written), !english);
    }
    QPushButton* fix = doctor.findChild<QPushButton*>(QStringLiteral("fix_echo"));
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text(), english ? QStringLiteral("Drop the adapter's echo")
                                   : QStringLiteral("Suprimir el eco del adaptador"));
    fix->click();
    auto* fixed = doctor.findChild<QLabel*>(QStringLiteral("fixed_echo"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(
        fixed->text().startsWith(english ? QStringLiteral("Done: ") : QStringLiteral("Hecho: ")),
        true)
        << fixed->text().toStdString();
    doctor.hide();
}

// Names the runs in the test report, which end in /Spanish and /English instead of the default /0
// and /1.
std::string LanguageName(const ::testing::TestParamInfo<Language>& param) {
    return param.param == Language::English ? "English" : "Spanish";
}
INSTANTIATE_TEST_SUITE_P(Languages, WindowLanguage,
                         ::testing::Values(Language::Spanish, Language::English), LanguageName);

// The calendar names months and days in the run's language, whatever the desktop's: a C locale
// (English names), a German desktop, or one of the other language.
TEST_P(WindowLanguage, TheCalendarSpeaksTheLanguageOfTheRunWhateverTheDesktops) {
    const Language language = GetParam();
    const bool english = language == Language::English;
    InstallLanguage(*QCoreApplication::instance(), language);
    const QLocale desktop;
    for (const QLocale& other : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                 english ? QLocale(QLocale::Spanish, QLocale::Spain)
                                         : QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(other.name().toStdString());
        QLocale::setDefault(other);
        test::RecordingMessages messages;
        Link link;
        DateTimeScreen form(link, messages);
        auto* calendar = form.findChild<QCalendarWidget*>(QStringLiteral("MonthCalendar1"));
        ASSERT_NE(calendar, nullptr);
        calendar->setCurrentPage(2025, 5);
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text(), english ? QStringLiteral("May") : QStringLiteral("mayo"));
        EXPECT_EQ(calendar->locale().language(), english ? QLocale::English : QLocale::Spanish);
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
        // The day names of the heading, Monday first.
        auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        const QString monday = days->model()->data(days->model()->index(0, 0)).toString();
        EXPECT_EQ(monday.toLower().left(3), english ? QStringLiteral("mon") : QStringLiteral("lun"))
            << monday.toStdString();
    }
    QLocale::setDefault(desktop);
}

// Words whose English says what the Spanish means; the Spanish stays as the screens write it.
TEST_P(WindowLanguage, WordsSayWhatTheScreenMeans) {
    const Language language = GetParam();
    InstallLanguage(*QCoreApplication::instance(), language);
    const struct {
        const char* context;
        const char* spanish;
        const char* english;
    } words[] = {
        // The slave's poll state: "on" while it has an address, and the panel polls it.
        {"SlaveDevicesScreenWindowWords", "Sin lectura", "Polling"},
        {"SlaveDevicesScreenWords", "Sin lectura on", "Polling on"},
        {"SlaveDevicesScreenWords", "Sin lectura off", "Polling off"},
        // A brightness the panel refuses: the range it takes.
        {"BrightnessScreenWords", "Error: Brillo para dia",
         "Error: day brightness must be a whole number from 0 to 100"},
        {"BrightnessScreenWords", "Error: Brillo para noche",
         "Error: night brightness must be a whole number from 0 to 100"},
    };
    for (const auto& w : words) {
        EXPECT_EQ(QCoreApplication::translate(w.context, w.spanish),
                  QString::fromUtf8(language == Language::English ? w.english : w.spanish));
    }
}

// A plain TEST has no part in the fixture's TearDown, so this one and those below put Spanish back
// themselves where they switch to English.
TEST(WindowLanguage, PluralsFollowTheNumber) {
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
    const char* text = "%n tramas";
    // The last argument picks the form and replaces %n. Spanish needs a translation of its own
    // here although the source is Spanish: the source text alone would give "1 tramas".
    EXPECT_EQ(QCoreApplication::translate("MonitorWords", text, nullptr, 1), "1 trama");
    EXPECT_EQ(QCoreApplication::translate("MonitorWords", text, nullptr, 3), "3 tramas");
    InstallLanguage(*QCoreApplication::instance(), Language::English);
    EXPECT_EQ(QCoreApplication::translate("MonitorWords", text, nullptr, 1), "1 frame");
    EXPECT_EQ(QCoreApplication::translate("MonitorWords", text, nullptr, 3), "3 frames");
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
}

TEST(WindowLanguage, TheChoiceInTheMainWindowIsKeptForTheNextStart) {
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
    test::RecordingMessages messages;
    Link link;
    MainWindow form1(link, messages);
    std::vector<Language> chosen;
    QObject::connect(&form1, &MainWindow::languageChosen, [&](Language l) { chosen.push_back(l); });
    QMenu* menu = form1.languageButton->menu();
    ASSERT_NE(menu, nullptr);
    auto* english = menu->findChild<QAction*>(QStringLiteral("language_en"));
    auto* spanish = menu->findChild<QAction*>(QStringLiteral("language_es"));
    ASSERT_TRUE(english && spanish);
    EXPECT_TRUE(spanish->isChecked());
    english->trigger();
    // Said in the language chosen first, for whoever chose it, then in the run's, whose button
    // the box has; the windows change at the next start.
    ASSERT_EQ(chosen, std::vector<Language>{Language::English});
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(spanish->isChecked());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("HB27 will speak English from its next start.\n"
                             "HB27 hablará inglés a partir del próximo inicio."));
    EXPECT_EQ(form1.brightnessButton->text().trimmed(), QStringLiteral("Brillo"));
    // Choosing the language of the run again says nothing more.
    spanish->trigger();
    EXPECT_EQ(chosen.back(), Language::Spanish);
    EXPECT_EQ(messages.shown.size(), 1u);
}

// Words written once, below the windows (the engine's outcomes, the names the line is held
// under), are said in the language of the run wherever they are shown.
TEST(WindowLanguage, OutcomesAndLineHoldersFollowTheLanguage) {
    const struct {
        Language language;
        const char* noAnswer;
        const char* refused;
        const char* gateway;
        const char* waiting;
        const char* live;
    } cases[] = {
        {Language::Spanish, "sin respuesta",
         "rechazado por el panel (excepción 2: dirección de registro no válida)",
         "sin respuesta (la pasarela no encuentra ruta al panel)",
         "Reloj: esperando a «Buscar panel»", "Valores en vivo"},
        {Language::English, "no answer", "refused by the panel (exception 2, illegal data address)",
         "no answer (the gateway finds no path to the panel)", "Clock: waiting for “Find panel”",
         "Live values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(LanguageCode(c.language).toStdString());
        InstallLanguage(*QCoreApplication::instance(), c.language);
        EXPECT_EQ(ResultText({EngineStatus::NoAnswer}), QString::fromUtf8(c.noAnswer));
        EXPECT_EQ(ResultText({EngineStatus::Exception, 2}), QString::fromUtf8(c.refused));
        EXPECT_EQ(ResultText({EngineStatus::NoAnswer, 0, 0x0A}), QString::fromUtf8(c.gateway));
        // A job's failure carries the outcome inside its own sentence.
        jobs::Failure failure;
        failure.block = QStringLiteral("clock");
        failure.range = {4022, 3};
        failure.result = {EngineStatus::NoAnswer};
        EXPECT_TRUE(JobFailureText(failure).contains(QString::fromUtf8(c.noAnswer)));

        // The clock waits for the search: the status line names both in the run's language.
        test::RecordingMessages messages;
        Link link;
        MainWindow form1(link, messages);
        link.journal.SetWaiting(kClockHolder, kFindPanelHolder);
        EXPECT_TRUE(LinkStateText(link).endsWith(QString::fromUtf8(c.waiting)))
            << LinkStateText(link).toStdString();
        // The live values' polls, as a job that waits for them names them.
        EXPECT_EQ(HolderText(kLiveValuesHolder), QString::fromUtf8(c.live));
        // A job's own name (its window's title) is already in the run's language.
        EXPECT_EQ(HolderText("Save configuration"), QStringLiteral("Save configuration"));
    }
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
}

// The file dialogs are Qt's own, not the desktop's, so they speak the language of the run
// whatever the desktop speaks: their buttons, labels and our file types.
TEST(WindowLanguage, TheFileDialogsSpeakTheLanguageOfTheRun) {
    const struct {
        Language language;
        const char* save;
        const char* filter;
    } cases[] = {
        {Language::Spanish, "Guardar", "Configuración de panel (*.json)"},
        {Language::English, "Save", "Panel configuration (*.json)"},
    };
    // Kept from both passes and compared after the loop, so that the test needs no fixed wording
    // for a label that belongs to Qt.
    QString fileNameLabel[2];
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(LanguageCode(c.language).toStdString());
        InstallLanguage(*QCoreApplication::instance(), c.language);
        QString save, label;
        QStringList filters;
        bool seen = false;
        // Has to be set up before SaveFileName(), which blocks in the dialog's own event loop. The
        // timer fires inside that loop, reads the texts and closes the dialog; without it the call
        // would wait for a user. The captured locals are still alive then, since the call hasn't
        // returned.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            filters = dialog->nameFilters();
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                if (QAbstractButton* b = buttons->button(QDialogButtonBox::Save))
                    save = b->text().remove(QLatin1Char('&'));
            // The object name that Qt gives this label inside its own file dialog.
            if (auto* l = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel")))
                label = l->text().remove(QLatin1Char('&'));
            // Ends the dialog's event loop as Cancel would, which is why the path returned below
            // is empty.
            dialog->reject();
        });
        const QString chosen = StandardFileDialogs().SaveFileName(
            nullptr, QStringLiteral("x"), QStringLiteral("panel.json"), ConfigurationFilter());
        EXPECT_TRUE(chosen.isEmpty());
        // Stops here if the timer found no QFileDialog in front, as the texts compared below would
        // then never have been filled in.
        ASSERT_TRUE(seen) << "no file dialog of Qt's own";
        EXPECT_EQ(save, QString::fromUtf8(c.save));
        ASSERT_FALSE(filters.isEmpty());
        EXPECT_EQ(filters.first(), QString::fromUtf8(c.filter));
        fileNameLabel[i] = label;
    }
    EXPECT_FALSE(fileNameLabel[0].isEmpty());
    EXPECT_NE(fileNameLabel[0], fileNameLabel[1]) << fileNameLabel[0].toStdString();
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
}

// hb27ctl: what it says in each language, and what never changes with it.
struct CtlRun {
    int exitCode;
    QString out, err;
};
// Runs the tool to its end and keeps its two output streams apart, so that the JSON test can look
// at standard output alone.
CtlRun Ctl(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral(HB27CTL), arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(CtlLanguage, EnglishUnlessSpanishIsAsked) {
    const struct {
        QStringList arguments;
        const char* english;
        const char* spanish;
    } cases[] = {
        {{QStringLiteral("--help")}, "Usage: hb27ctl", "Uso: hb27ctl"},
        {{QStringLiteral("frobnicate")}, "unknown command", "orden desconocida"},
        {{QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("/dev/hb27-none")},
         "/dev/hb27-none: no such device",
         "/dev/hb27-none: no existe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CtlRun english = Ctl(c.arguments);
        const CtlRun spanish =
            Ctl(QStringList{QStringLiteral("--lang"), QStringLiteral("es")} + c.arguments);
        // The option is given in its other spelling, --lang=en in one word, so both forms are
        // covered.
        const CtlRun askedEnglish = Ctl(QStringList{QStringLiteral("--lang=en")} + c.arguments);
        // The streams are joined because help and error messages need not come out on the same
        // one.
        EXPECT_TRUE((english.out + english.err).contains(QString::fromUtf8(c.english)))
            << (english.out + english.err).toStdString();
        EXPECT_TRUE((spanish.out + spanish.err).contains(QString::fromUtf8(c.spanish)))
            << (spanish.out + spanish.err).toStdString();
        EXPECT_EQ(askedEnglish.out + askedEnglish.err, english.out + english.err);
        EXPECT_EQ(spanish.exitCode, english.exitCode);
    }
    // The JSON document keeps its keys, and the exit code stays, whatever the language.
    const QStringList json = {QStringLiteral("--json"), QStringLiteral("read"),
                              QStringLiteral("--port"), QStringLiteral("/dev/hb27-none")};
    const CtlRun english = Ctl(json);
    const CtlRun spanish = Ctl(QStringList{QStringLiteral("--lang"), QStringLiteral("es")} + json);
    EXPECT_EQ(spanish.exitCode, english.exitCode);
    // Matches a quoted word of letters directly followed by a colon, so translated values without
    // that shape are ignored.
    static const QRegularExpression key(QStringLiteral("\"([A-Za-z]+)\":"));
    auto keys = [](const QString& text) {
        QStringList k;
        for (auto it = key.globalMatch(text); it.hasNext();)
            k << it.next().captured(1);
        return k;
    };
    // The device doesn't exist, yet the failed read must still print its JSON document. Without
    // this check two empty lists would compare as equal.
    EXPECT_FALSE(keys(english.out).isEmpty()) << english.out.toStdString();
    // Lists, not sets: the keys must be the same, in the same order and as often.
    EXPECT_EQ(keys(spanish.out), keys(english.out));
    // An unknown language is refused as any other wrong value.
    EXPECT_EQ(
        Ctl({QStringLiteral("--lang"), QStringLiteral("fr"), QStringLiteral("--help")}).exitCode,
        1);
}

// The words of a port's failure are written once: the window says them as a sentence in the
// language installed, and each language has them for every kind of failure.
TEST(PortWords, OneSetOfWordsInEachLanguage) {
    using K = PortDiagnosis::Kind;
    for (int k = static_cast<int>(K::Missing); k <= static_cast<int>(K::GatewayNoAnswer); ++k) {
        PortDiagnosis d;
        d.kind = static_cast<K>(k);
        d.path = "/dev/ttyUSB0";
        d.error = EINVAL;
        d.group = "dialout";
        d.holderPid = 42;
        SCOPED_TRACE(k);
        const QString spanish = PortText(d, Language::Spanish);
        const QString english = PortText(d, Language::English);
        EXPECT_FALSE(spanish.isEmpty());
        EXPECT_FALSE(english.isEmpty());
        EXPECT_NE(spanish, english);
        for (const auto& [language, words] :
             {std::pair{Language::Spanish, spanish}, std::pair{Language::English, english}}) {
            InstallLanguage(*QCoreApplication::instance(), language);
            EXPECT_EQ(QString::fromStdString(PortDiagnosisText(d)), "/dev/ttyUSB0: " + words + ".");
        }
    }
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
}

}  // namespace
}  // namespace hb27
