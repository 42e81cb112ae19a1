/*
 * Checks the command line and turns it into an Options, a text to print or a usage error.
 * ParseCommandLine feeds the option table to Qt's parser, deals with language, help and version,
 * and leaves the rest to TakeCommandLine. There the order carries meaning: defaults, values of the
 * common options, the command's argument rule, its own options, its rule on the whole, and last
 * the choice of panels from a site file. Each step returns an empty string or the error line, and
 * the first error ends the work. The parsers for formats, rates and addresses serve the option
 * table as well.
 */
#include "cli/Options.h"

#include "lang/Language.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

#include "cli/CommandTable.h"
#include "cli/Help.h"
#include "cli/OptionTable.h"
#include "link/Version.h"
#include "link/panel/LinkSettings.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct OptionsWords {
    Q_DECLARE_TR_FUNCTIONS(OptionsWords)
};
}  // namespace
namespace {

QString Quoted(const QString& s) {
    return "'" + s + "'";
}

}  // namespace

// Joins two results into one exit code. kAttention gives way to any code but kDone, whatever its
// number, so a real failure is not hidden behind it; in the other cases the larger code wins.
int WorseExit(int a, int b) {
    if (a == kAttention && b != kDone) return b;
    if (b == kAttention && a != kDone) return a;
    return std::max(a, b);
}

// The result is a position in FrameFormats, so the order of that table gives the stored index its
// meaning.
std::optional<std::uint8_t> FormatIndexOf(const QString& text) {
    for (std::size_t i = 0; i < FrameFormats.size(); ++i)
        if (text.compare(QString::fromLatin1(FrameFormats[i].text), Qt::CaseInsensitive) == 0)
            return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

// Compares with the rate written out in digits, so 9600 matches but 09600 does not.
std::optional<std::uint8_t> BaudIndexOf(const QString& text) {
    for (std::size_t i = 0; i < BaudRates.size(); ++i)
        if (text == QString::number(BaudRates[i])) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

// Reads numbers and ranges, keeping the order given and dropping repeats: "1-3,2,5" gives 1, 2, 3,
// 5. On a refusal it returns an empty list and sets `error`; on success `error` is left alone.
std::vector<int> ParseAddressList(const QString& text, QString& error) {
    std::vector<int> out;
    // Three digits at most keep toInt() far from overflow. An empty part, as in "1,,2", does not
    // match and refuses the whole list.
    static const QRegularExpression range(QStringLiteral("^([0-9]{1,3})(?:-([0-9]{1,3}))?$"));
    for (const QString& part : text.split(',')) {
        const auto m = range.match(part.trimmed());
        if (!m.hasMatch()) {
            error =
                OptionsWords::tr("%1 is no address list (e.g. 1,2,5 or 1-10)").arg(Quoted(text));
            return {};
        }
        const int from = m.captured(1).toInt();
        // A single number is treated as a range of one.
        const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
        // Testing the lower end from below and the upper end from above covers both, because from
        // > to is refused as well; 10-1 is an error, not a range read backwards.
        if (from < 1 || to > 247 || from > to) {
            error = OptionsWords::tr("%1: addresses go from 1 to 247").arg(Quoted(part.trimmed()));
            return {};
        }
        for (int a = from; a <= to; ++a)
            if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
    }
    return out;
}

// Reads the raw arguments without the parser, so a language can be found even on a command line
// that ParseCommandLine will refuse. The first known code wins; English is the fallback.
Language LanguageAsked(const QStringList& arguments) {
    // Starts at 1 because the first entry is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // After "--" the rest are plain arguments, even if one looks like --lang.
        if (a == QLatin1String("--")) break;
        QString code;
        // The form with one dash counts too, in step with the parser mode set in AddOptions.
        if (a == QLatin1String("--lang") || a == QLatin1String("-lang")) {
            if (i + 1 < arguments.size()) code = arguments[i + 1];
        } else if (a.startsWith(QLatin1String("--lang=")) ||
                   a.startsWith(QLatin1String("-lang="))) {
            code = a.mid(a.indexOf(QLatin1Char('=')) + 1);
        }
        if (const auto language = LanguageOfCode(code)) return *language;
    }
    return Language::English;
}

namespace {

// What a command asks of its arguments, before its options' values are taken, and of the whole
// after them: empty, or the line for standard error. `given` names the options given.
struct CommandRules {
    // `arguments` may change Options, which lets it set defaults before the command's own options
    // are taken; `whole` gets it const, once all values are in. Either may be null.
    const char* command;
    QString (*arguments)(Options& o, const QStringList& given) = nullptr;
    QString (*whole)(const Options& o, const QStringList& given) = nullptr;
};

QString ScanArguments(Options& o, const QStringList& given) {
    if (!o.arguments.isEmpty()) return OptionsWords::tr("scan takes no arguments, only options");
    // Asks `given` because o.addresses cannot tell: it holds address 1 even without the option.
    if (given.contains("address"))
        return OptionsWords::tr("scan: give the addresses to probe with --addresses");
    // Defaults for a scan: every address, at the one rate and format of --baud and --format, whose
    // values are already taken. --addresses, --bauds and --formats replace them afterwards.
    for (int a = 1; a <= 247; ++a)
        o.scanAddresses.push_back(a);
    o.scanBauds = {o.baudIndex};
    o.scanFormats = {o.formatIndex};
    return {};
}

QString WriteArguments(Options& o, const QStringList&) {
    if (o.arguments.size() < 2)
        return OptionsWords::tr("write: give a block and at least one FIELD=VALUE");
    // The first argument is the block, so the search for '=' starts at the second.
    for (const QString& a : o.arguments.mid(1))
        if (!a.contains('='))
            return OptionsWords::tr("write: %1 is not FIELD=VALUE").arg(Quoted(a));
    return {};
}

QString OneFile(Options& o, const QStringList&) {
    if (o.arguments.size() != 1)
        return OptionsWords::tr("%1: give exactly one FILE").arg(o.command);
    return {};
}

QString ClockArguments(Options& o, const QStringList&) {
    if (o.arguments.isEmpty()) return {};
    return OptionsWords::tr("clock takes no arguments; --sync or --set YYYY-MM-DDTHH:MM");
}

QString ClockWhole(const Options& o, const QStringList& given) {
    // --sync has left a flag in Options, while --set is looked up among the options given,
    // whatever its value.
    if (o.sync && given.contains("set"))
        return OptionsWords::tr("clock: --sync or --set, not both");
    return {};
}

QString StatusWhole(const Options& o, const QStringList&) {
    // Must run after the options are taken, since it needs o.ack. The flags themselves are plain
    // arguments: --ack is a switch and takes no value.
    if (o.ack && o.arguments.isEmpty())
        return OptionsWords::tr("status --ack: name the flags to clear");
    if (!o.ack && !o.arguments.isEmpty())
        return OptionsWords::tr("status: flags are cleared with --ack FLAG...");
    return {};
}

QString ChangeCommArguments(Options& o, const QStringList&) {
    return o.arguments.isEmpty() ? QString() : OptionsWords::tr("change-comm takes only options");
}

QString ChangeCommWhole(const Options& o, const QStringList&) {
    // One of the three is enough; those left empty were not asked for.
    if (o.toAddress || o.toFormat || o.toBaud) return {};
    return OptionsWords::tr("change-comm: give --to-address, --to-format or --to-baud");
}

QString WatchArguments(Options& o, const QStringList&) {
    return o.arguments.isEmpty() ? QString() : OptionsWords::tr("watch takes only options");
}

QString OnlyOptions(Options& o, const QStringList&) {
    return o.arguments.isEmpty() ? QString()
                                 : OptionsWords::tr("%1 takes only options").arg(o.command);
}

// A command without a row gets no check of its arguments here.
const CommandRules kRules[] = {
    {"check", OnlyOptions},
    {"exporter", OnlyOptions},
    {"scan", ScanArguments},
    {"write", WriteArguments},
    {"backup", OneFile},
    {"restore", OneFile},
    {"diff", OneFile},
    {"clock", ClockArguments, ClockWhole},
    {"status", nullptr, StatusWhole},
    {"change-comm", ChangeCommArguments, ChangeCommWhole},
    {"watch", WatchArguments},
    {"report", OnlyOptions},
};

const CommandRules* RulesOf(const QString& command) {
    for (const CommandRules& r : kRules)
        if (command == QLatin1String(r.command)) return &r;
    return nullptr;
}

// The parser with every option of the table.
void AddOptions(QCommandLineParser& parser) {
    // Makes "-port" mean "--port". In Qt's default mode it would be read as the short options p,
    // o, r and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionInfo& o : OptionTable()) {
        QStringList names{QString::fromLatin1(o.name)};
        // The short name goes in front so that names.last() below stays the long name.
        if (o.shortName) names.prepend(QString::fromLatin1(o.shortName));
        // Passing a value name is what makes Qt expect a value; without it the option is a switch.
        parser.addOption(o.value ? QCommandLineOption(names, names.last(), QStringLiteral("VALUE"))
                                 : QCommandLineOption(names, names.last()));
    }
}

// The first refusal of an option: given twice, or to a command it does not belong to.
QString MisplacedOption(const QCommandLineParser& parser, const QString& command) {
    // Needs no command, so ParseCommandLine can run this part first by passing an empty one.
    // Switches are passed over, as repeating them is harmless.
    for (const OptionInfo& o : OptionTable()) {
        if (o.value && o.once && parser.values(o.name).size() > 1)
            return OptionsWords::tr("--%1 given more than once").arg(o.name);
    }
    if (command.isEmpty()) return {};
    for (const OptionInfo& o : OptionTable()) {
        // With a site file --all chooses every panel, whatever the command.
        if (qstrcmp(o.name, "all") == 0 && parser.isSet("site")) continue;
        if (o.command && parser.isSet(o.name) && command != QLatin1String(o.command))
            return OptionsWords::tr("--%1 belongs to %2, not to %3")
                .arg(QString::fromLatin1(o.name), QString::fromLatin1(o.command), command);
    }
    return {};
}

// Takes the values of the options given that belong to `command` (null: to all commands).
QString TakeOptions(const QCommandLineParser& parser, const char* command, Options& o) {
    for (const OptionInfo& info : OptionTable()) {
        // qstrcmp treats two nulls as equal and a null as different from any text, so a null
        // `command` picks exactly the rows without one.
        if (!info.take || qstrcmp(info.command, command) != 0 || !parser.isSet(info.name)) continue;
        // Values are taken in table order, not in the order typed, so with two bad values the
        // error names the one whose row comes first.
        const QString error = info.take(parser.values(info.name), o);
        if (!error.isEmpty()) return error;
    }
    return {};
}

// --site FILE with --panel, --bus or --all, instead of --port and --address: empty, or the line
// for standard error.
QString SiteChoice(const QCommandLineParser& parser, Options& o) {
    if (!parser.isSet("site")) {
        if (parser.isSet("panel") || parser.isSet("bus"))
            return OptionsWords::tr("--panel and --bus choose panels of a --site FILE");
        return {};
    }
    // Asks the parser, since o.ports and o.addresses hold defaults even when neither option was
    // given.
    if (parser.isSet("port") || parser.isSet("address"))
        return OptionsWords::tr(
            "--site names the ports and addresses: choose panels with "
            "--panel, --bus or --all");
    if (o.command == "write" || o.command == "change-comm")
        return OptionsWords::tr(
                   "%1 works on one panel given by --port and --address, not on a "
                   "site")
            .arg(o.command);
    // Read from the parser because the row of --all belongs to scan and its take function sets
    // scanAll only.
    o.siteAll = parser.isSet("all");
    if (o.command == "scan") o.scanAll = true;  // every panel on the bus
    if (o.command == "exporter") return {};     // it serves every panel of the site
    // `check` may go without a choice of panels; the exporter has already returned above.
    if (o.command != "check" && !o.siteAll && o.sitePanels.isEmpty() && o.siteBuses.isEmpty())
        return OptionsWords::tr("--site: choose panels with --panel NAME, --bus NAME or --all");
    return {};
}

// The options and arguments of the command line, checked: empty, or the line for standard error.
QString TakeCommandLine(const QCommandLineParser& parser, Options& o) {
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) return OptionsWords::tr("no command given (see hb27ctl --help)");
    o.command = positional.first();
    if (!FindCommand(o.command))
        return OptionsWords::tr("unknown command %1 (commands: %2)")
            .arg(Quoted(o.command), CommandNames().join(", "));
    o.arguments = positional.mid(1);
    // Defaults go in before any value is taken. The take functions replace these lists whole, so
    // --port COM3 leaves only COM3.
    o.ports = {"COM1"};
    o.addresses = {1};
    QString error = TakeOptions(parser, nullptr, o);
    if (error.isEmpty()) error = MisplacedOption(parser, o.command);
    if (!error.isEmpty()) return error;

    // Long names of the options set, for rules that must tell a given option from a default.
    QStringList given;
    for (const OptionInfo& info : OptionTable())
        if (parser.isSet(info.name)) given << QString::fromLatin1(info.name);
    const CommandRules* rules = RulesOf(o.command);
    if (rules && rules->arguments) error = rules->arguments(o, given);
    // Follows the argument rule so that given values override the defaults set there: "scan --baud
    // 19200 --bauds all" first gets one rate, then all of them.
    if (error.isEmpty()) error = TakeOptions(parser, o.command.toLatin1().constData(), o);
    if (error.isEmpty() && rules && rules->whole) error = rules->whole(o, given);
    if (error.isEmpty()) error = SiteChoice(parser, o);
    if (!error.isEmpty()) return error;

    // A new address for several panels at once would give them all the same one.
    const bool changesComm =
        o.command == "change-comm" || (o.command == "restore" && o.withComm && !o.dryRun);
    // Several ports are refused too, even with a single address. A restore counts only with
    // --with-comm and without --dry-run.
    if (changesComm && (o.addresses.size() > 1 || o.ports.size() > 1))
        return OptionsWords::tr(
                   "%1: one panel at a time (it changes the panel's address "
                   "and speed)")
            .arg(o.command + (o.command == "restore" ? " --with-comm" : ""));
    return {};
}

}  // namespace

// Ends in one of three ways: `output` to print, `options` to run, or `error` with exit code
// kUsage. The order of the branches decides which one wins: an unknown language is reported even
// beside --help, and --help needs no command.
Parsed ParseCommandLine(const QStringList& arguments) {
    Parsed result;
    QCommandLineParser parser;
    AddOptions(parser);
    QString error;
    if (!parser.parse(arguments)) {
        error = OptionsWords::tr("%1 (see hb27ctl --help)").arg(parser.errorText());
    } else if (parser.isSet("lang") && !LanguageOfCode(parser.value("lang"))) {
        error = OptionsWords::tr("--lang %1: one of %2")
                    .arg(parser.value("lang"), LanguageCodes().join(QStringLiteral(", ")));
    } else if (parser.isSet("help")) {
        result.output = HelpText();
        return result;
    } else if (parser.isSet("version")) {
        result.output = QStringLiteral("hb27ctl %1\n").arg(QStringLiteral(HB27_VERSION));
        return result;
    } else if (error = MisplacedOption(parser, {}); error.isEmpty()) {
        // Filled locally and moved out only without an error, so a half-filled Options never
        // reaches the caller.
        Options o;
        error = TakeCommandLine(parser, o);
        if (error.isEmpty()) result.options = std::move(o);
    }
    if (!error.isEmpty()) {
        result.exitCode = kUsage;
        result.error = error;
    }
    return result;
}

}  // namespace hb27::cli
