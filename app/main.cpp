// hb27: configures PX7 and QM9 display panels over Modbus RTU.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "app/ConnectionDialog.h"
#include "app/MainWindow.h"
#include "lang/Language.h"
#include "link/Version.h"
#include "ports/PortDirectory.h"
#include "ui/Application.h"
#include "ui/BusyWaiter.h"
#include "ui/Widgets.h"

namespace {
// This file's words, for the translations: hb27's --help.
struct StartWords {
    Q_DECLARE_TR_FUNCTIONS(StartWords)
};

// The settings file's key of the engine's answer budget, in milliseconds.
const QString kAnswerBudgetKey = QStringLiteral("link/answerBudgetMs");

// The program's own options; Qt's (-platform, -style, ...) are taken by the application object.
// The texts are in the language installed when this is called.
void DescribeOptions(QCommandLineParser& parser) {
    const QStringList paragraphs{
        StartWords::tr(
            "Configura los paneles LED PX7 y QM9 por Modbus RTU en una línea serie RS-485.\n"
            "La herramienta abre su menú principal; los ajustes del panel están en el panel."),
        StartWords::tr(
            "COMn (n = 1..8) abre, en este orden: el dispositivo de la variable de entorno\n"
            "HB27_COMn; el dispositivo elegido para COMn en el selector de dispositivos; para\n"
            "COM1 sin nada elegido, el único adaptador serie USB o ACM conectado; si no,\n"
            "/dev/ttyS<n-1>."),
        StartWords::tr(
            "El dispositivo puede ser también un puerto en la red, en HB27_COMn o en el\n"
            "selector de dispositivos: socket://HOST:PUERTO (el puerto TCP en bruto de un\n"
            "servidor de puertos serie), rfc2217://HOST:PUERTO (lo mismo por RFC 2217: el PC\n"
            "ajusta la velocidad y el formato del servidor) o modbus-tcp://HOST[:PUERTO]\n"
            "(una pasarela Modbus TCP, puerto 502 si no se indica; la unidad es la dirección\n"
            "del panel). Un host IPv6 va entre corchetes: socket://[fd00::5]:4001."),
        StartWords::tr(
            "~/.config/hb27/hb27.conf guarda entre ejecuciones el dispositivo elegido para\n"
            "cada COMn, si se suprime el eco de cada dispositivo (\"Suprimir eco del\n"
            "adaptador\") y la \"Espera de respuesta\"."),
        StartWords::tr(
            "Las ventanas hablan español salvo que se pida otra cosa: --lang en, o el idioma\n"
            "elegido con \"Idioma / Language\" en la ventana principal (guardado en\n"
            "hb27.conf). Esta ayuda está en inglés salvo con --lang es."),
    };
    parser.setApplicationDescription(paragraphs.join(QStringLiteral("\n\n")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("lang"),
        StartWords::tr("El idioma de las ventanas en esta ejecución: %1 (por defecto: el elegido "
                       "en la ventana principal; si no hay ninguno, es).")
            .arg(hb27::LanguageCodes().join(StartWords::tr(" o "))),
        StartWords::tr("código")));
    parser.addHelpOption();
    parser.addVersionOption();
}

// The language of --help and --help-all: --lang's, else English, as the man page has it.
hb27::Language HelpLanguage(const QStringList& args) {
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("lang"), QString(), QStringLiteral("code")));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.parse(args);
    return hb27::LanguageOfCode(parser.value(QStringLiteral("lang")))
        .value_or(hb27::Language::English);
}

// --help and --version answer on the terminal without a display, so they are served by a plain
// core application; its first argument is the program's name, which the usage line shows.
// (--help-all also lists the window system's options, so it needs the full application.)
void AnswerHelpOrVersion(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    {
        QCommandLineParser parser;
        DescribeOptions(parser);
        parser.parse(args);  // only to see whether help or version is asked for
        if (!parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("version")))
            return;
    }
    char name[] = "hb27";
    std::vector<char*> coreArgv(argv, argv + argc);
    coreArgv[0] = name;
    int coreArgc = argc;
    QCoreApplication core(coreArgc, coreArgv.data());
    QCoreApplication::setApplicationName(QStringLiteral("hb27"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HB27_VERSION));
    hb27::InstallLanguage(core, HelpLanguage(args));
    QCommandLineParser parser;
    DescribeOptions(parser);
    parser.process(core);  // prints help, the version or what is wrong, and exits
}

}  // namespace

int main(int argc, char** argv) {
    AnswerHelpOrVersion(argc, argv);

    hb27::Application app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(HB27_VERSION));
    // The language: --lang, else the one chosen in the main window, else Spanish; never the
    // desktop's, so a panel tool stays Spanish on an English desktop unless asked.
    QSettings remembered(hb27::PortBindings::DefaultFile(), QSettings::IniFormat);
    hb27::Language language =
        hb27::LanguageOfCode(remembered.value(QLatin1String(hb27::kLanguageKey)).toString())
            .value_or(hb27::Language::Spanish);
    {
        QCommandLineParser parser;
        DescribeOptions(parser);
        const bool parsed = parser.parse(QCoreApplication::arguments());
        if (parsed && parser.isSet(QStringLiteral("help-all"))) {
            hb27::InstallLanguage(app, HelpLanguage(QCoreApplication::arguments()));
            QCommandLineParser help;
            DescribeOptions(help);
            help.process(app);  // exits
        }
        QString error;
        if (!parsed) {
            error = parser.errorText();
        } else if (!parser.positionalArguments().isEmpty()) {
            error = QStringLiteral("Unexpected argument '%1'.")
                        .arg(parser.positionalArguments().constFirst());
        }
        if (error.isEmpty() && parser.isSet(QStringLiteral("lang"))) {
            const QString code = parser.value(QStringLiteral("lang"));
            if (const auto asked = hb27::LanguageOfCode(code)) {
                language = *asked;
            } else {
                error = QStringLiteral("Unknown language '%1' for --lang (known: %2).")
                            .arg(code, hb27::LanguageCodes().join(QStringLiteral(", ")));
            }
        }
        if (!error.isEmpty()) {
            std::fprintf(stderr, "hb27: %s\nTry 'hb27 --help'.\n", qPrintable(error));
            return 1;
        }
    }

    for (const QString& missing : hb27::InstallLanguage(app, language))
        std::fprintf(stderr, "hb27: no translations in %s\n", qPrintable(missing));

    hb27::BoxMessages messages;
    app.setReporter(&messages);
    // The style chosen (-style, or the platform's), with its standard pictures looked up only when
    // drawn.
    app.setStyle(new hb27::DeferredIconStyle(app.style()));  // the proxy takes the style over
    try {
        // The devices present and the ones the operator chose, for the link to open.
        hb27::SystemDevices devices;
        hb27::PortBindings bindings(hb27::PortBindings::DefaultFile());
        hb27::PortDirectory directory(devices, bindings);
        // The fixed waits keep the windows painting and drop the operator's input.
        hb27::BusyWaiter waiter;
        hb27::Link link;
        link.waiter = &waiter;
        // What a panel may take to answer the find, save and load jobs, as the user last set it.
        const int answerMs = remembered.value(kAnswerBudgetKey, 1000).toInt();
        if (answerMs >= 20 && answerMs <= 60000)
            link.answerBudget = std::chrono::milliseconds(answerMs);
        hb27::MainWindow form1(link, messages);
        form1.settingsFile = hb27::PortBindings::DefaultFile();
        form1.connectionDialog->SetPortDirectory(&directory);
        // Whether the adapter's echo is dropped, as chosen for the device COM n opens.
        form1.connectionDialog->SetSettingsFile(form1.settingsFile);
        waiter.KeepRunningDuringWaits(
            form1.aboutWindow->colourTimer);  // the about screen's colours
        form1.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form1.sizeHint(),
                                              app.primaryScreen()->availableGeometry()));
        QObject::connect(&form1, &hb27::MainWindow::closed, &app, &QCoreApplication::quit);
        // The language chosen in the main window, for the next start.
        QObject::connect(
            &form1, &hb27::MainWindow::languageChosen, &app, [&remembered](hb27::Language chosen) {
                remembered.setValue(QLatin1String(hb27::kLanguageKey), hb27::LanguageCode(chosen));
                remembered.sync();
            });
        form1.show();
        // The program's own picture, built in, for its windows and the task bar: given once the
        // main window is up, as decoding the first image of the run takes a few milliseconds.
        QTimer::singleShot(0, &app, [&app] {
            QIcon icon;
            for (const int size : {16, 24, 32, 48, 64, 128})
                icon.addFile(QStringLiteral(":/icons/hb27-%1.png").arg(size), QSize(size, size));
            app.setWindowIcon(icon);
        });
        app.exec();
        if (link.answerBudget.count() != answerMs)
            remembered.setValue(kAnswerBudgetKey, static_cast<int>(link.answerBudget.count()));
    } catch (...) {
        // An error escaping start-up or the loop itself: reported, then the program ends.
        app.reportCurrentException();
    }
    return 0;
}
