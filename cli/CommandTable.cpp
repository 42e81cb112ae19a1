/*
 * Ties each command name to its help text, its argument check and the function that carries it
 * out, and looks names up in that one table. CheckArguments finds the row to call its check, and
 * PortJob::Run finds it again to call its run, guided by the row's flags. CommandsHelp walks the
 * same rows, so a new row is picked up by the look-up and the help together. The table is constant
 * and can be read from several port threads without a lock.
 */
#include "cli/CommandTable.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "cli/Exporter.h"
#include "cli/Help.h"
#include "cli/OptionTable.h"
#include "cli/PanelCommands.h"

namespace hb27::cli {
namespace {

// Designated initialisers must follow the order of the fields in Command. A field left out keeps
// its default, null or false: a row without check passes CheckArguments with no error, and one
// without perPort runs once per address. PortJob::Run calls run without testing it for null, so a
// row that has only own, like exporter, must be started elsewhere. QT_TRANSLATE_NOOP only marks
// the text for the translation files; the look-up happens in CommandsHelp and needs the same
// context name, "CommandTableWords".
const Command kCommands[] = {
    {.name = "scan",
     .synopsis = "",
     .about = QT_TRANSLATE_NOOP(
         "CommandTableWords",
         "probe each address (1..247) at each speed and format asked (the current\n"
         "ones unless given); stop at the first panel unless --all"),
     .run = RunScan,
     .perPort = true},
    {.name = "read",
     .synopsis = "[BLOCK...]",
     .about = QT_TRANSLATE_NOOP("CommandTableWords", "show blocks (all when none is named)"),
     .check = CheckRead,
     .run = RunRead},
    {.name = "write",
     .synopsis = "BLOCK FIELD=VALUE...",
     .about =
         QT_TRANSLATE_NOOP("CommandTableWords", "change fields of one block, as named by read"),
     .check = CheckWrite,
     .run = RunWrite},
    {.name = "backup",
     .synopsis = "FILE",
     .about = QT_TRANSLATE_NOOP("CommandTableWords", "every block into one JSON file"),
     .check = CheckBackup,
     .run = RunBackup},
    {.name = "restore",
     .synopsis = "FILE",
     .about =
         QT_TRANSLATE_NOOP("CommandTableWords",
                           "check the whole file, then write bus, lines, brightness, slaves and\n"
                           "recalibration (comm only with --with-comm, and last), read each back"),
     .run = RunRestore,
     .readsFile = true},
    {.name = "diff",
     .synopsis = "FILE",
     .about = QT_TRANSLATE_NOOP("CommandTableWords", "what a restore would change, field by field"),
     .run = RunDiff,
     .readsFile = true},
    {.name = "clock",
     .synopsis = "",
     .about = QT_TRANSLATE_NOOP(
         "CommandTableWords",
         "show the panel's clock, set it at the PC's next full minute, or set it"),
     .check = CheckClock,
     .run = RunClock},
    {.name = "status",
     .synopsis = "",
     .about = QT_TRANSLATE_NOOP("CommandTableWords", "show the status flags, or clear flags"),
     .check = CheckStatus,
     .run = RunStatus},
    {.name = "change-comm",
     .synopsis = "",
     .about = QT_TRANSLATE_NOOP("CommandTableWords",
                                "change the panel's own address, format and speed; the PC follows"),
     .run = RunChangeComm},
    {.name = "watch",
     .synopsis = "",
     .about = QT_TRANSLATE_NOOP(
         "CommandTableWords",
         "read the display lines' setup, then poll the values they show (and the\n"
         "registers of LIST, 7500..7649) every S seconds (0.2..60, 1 by default), one row\n"
         "a poll as the panel shows them, with alarm marks; N polls (until Ctrl+C when\n"
         "not given); --csv writes time,register,value rows"),
     .check = CheckWatch,
     .run = RunWatch},
    {.name = "listen",
     .synopsis = "",
     .about = QT_TRANSLATE_NOOP(
         "CommandTableWords",
         "open the line and send nothing: print each frame that passes, decoded and\n"
         "paired (a line each; --csv a row each), then per address (with --records, per\n"
         "slave record of the backup FILE, values in its type) the polls, answers, no\n"
         "answers, exceptions, damaged frames and answer times; for S seconds, or until\n"
         "Ctrl+C"),
     .check = CheckListen,
     .run = RunListen,
     .perPort = true},
    {.name = "check",
     .synopsis = "",
     .about = QT_TRANSLATE_NOOP(
         "CommandTableWords",
         "one pass: does the panel answer, its fault flags, its meters' errors and its\n"
         "clock's offset; exit code 7 when all answer and one needs attention"),
     .run = RunCheck},
    {.name = "doctor",
     .synopsis = "",
     .about = QT_TRANSLATE_NOOP(
         "CommandTableWords",
         "find out why the panel does not answer, or answers badly: the port, another\n"
         "master on the bus, the answers and their times, an adapter's echo, the search\n"
         "over formats, speeds and addresses; each cause with its evidence and what to do;\n"
         "exit code 0 healthy, 8 a cause found, 9 nothing heard"),
     .run = RunDoctorCommand,
     .diagnosesPort = true},
    {.name = "exporter",
     .synopsis = "[--site FILE]",  // --listen comes from the option table
     .about = QT_TRANSLATE_NOOP(
         "CommandTableWords",
         "serve the panels to Prometheus: /probe?target=PANEL (of the site file) or\n"
         "/probe?port=PORT&address=N, and /metrics; on 127.0.0.1:9727 unless --listen"),
     .own = RunExporter},
    {.name = "report",
     .synopsis = "",
     .about = QT_TRANSLATE_NOOP(
         "CommandTableWords",
         "the commissioning report of each panel: every block in words, the status, what\n"
         "the lines show, the line's health and the differences from a reference file; an\n"
         "A4 PDF (report-{port}-{address}.pdf unless told), or HTML; of a backup file too,\n"
         "with no panel; --doctor runs the line doctor first and adds its findings"),
     .check = CheckReport,
     .run = RunReport},
    {.name = "meter",
     .synopsis = "read N",
     .about = QT_TRANSLATE_NOOP(
         "CommandTableWords",
         "read slave meter N (1..10) as the panel reads it: record N and the measurement\n"
         "bus from the panel, then the meter at its address, register, count and kind, at\n"
         "the bus's format, speed and time-out, with the PC's adapter on the bus (the\n"
         "--port moved there, or --bus-port); its values in every kind and with the words\n"
         "swapped, the plausible ones marked; nothing is written"),
     .check = CheckMeter,
     .run = RunMeter},
};

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const Command> Commands() {
    return kCommands;
}

// The match is exact and case-sensitive: "scan" is found, "Scan" is not. The first match wins, so
// names must be unique. The pointer leads into the static table and needs no owner.
const Command* FindCommand(const QString& name) {
    for (const Command& command : kCommands)
        if (name == QLatin1String(command.name)) return &command;
    // An unknown name is an ordinary result here, not an error; callers have to test for null
    // before they use the row.
    return nullptr;
}

// Gives the names in table order, as strings of their own that do not refer back to the rows.
QStringList CommandNames() {
    QStringList names;
    for (const Command& command : kCommands)
        names << QString::fromLatin1(command.name);
    return names;
}

// Builds one help item per row: a tag of name, arguments and options, followed by the description.
// Translation happens at each call, so the text follows the translator installed at that moment.
QString CommandsHelp() {
    QString text;
    for (const Command& command : kCommands) {
        // Its arguments, then its options from their table.
        QStringList synopsis{QString::fromLatin1(command.synopsis), OptionsSynopsis(command.name)};
        // A row may have no arguments or no options, and an empty entry would leave a stray space
        // in the join. With "FILE" and no options the list shrinks to one entry, and the tag for
        // diff reads "  diff FILE".
        synopsis.removeAll(QString());
        const QString tag = "  " + QString::fromLatin1(command.name) + " " + synopsis.join(' ');
        // The description is translated whole, line breaks included, because that is the key it
        // was marked under; split first, its pieces would not be found. Only then is it cut at
        // white space, so the '\n' in the table and in a translation vanish and HelpItem receives
        // plain words.
        text += HelpItem(tag,
                         QCoreApplication::translate("CommandTableWords", command.about)
                             .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
                         false);
    }
    return text;
}

}  // namespace hb27::cli
